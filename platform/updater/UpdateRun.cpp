/*
 * Carries one update from the parsed command line to a restarted program. RunUpdate drives the
 * steps in order: it waits for the old process, fetches the description, has PlacePackage
 * download, check and place the files, then starts the result. The MD5 and address in the
 * description decide which package is accepted, so nothing is downloaded before both have been
 * checked. One CFileReplacement lives through the whole run and holds the old files until the new
 * program's start has been judged. Each step logs to the same CUpdaterLog, and a false result
 * leads to restarting whatever program is then in the folder.
 */
#include "platform/updater/UpdateRun.h"

#include <algorithm>
#include <map>

#include "foundation/cmdline/CmdLineParse.h"
#include "foundation/crypto/Md5.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/json/JsonCpp.h"
#include "foundation/net/CurlHttpBase.h"
#include "foundation/net/CurlHttpFile.h"
#include "foundation/net/WebUrl.h"
#include "foundation/text/FormatString.h"
#include "foundation/text/StringConvert.h"
#include "foundation/text/UrlCoding.h"
#include "platform/updater/PackageInstall.h"
#include "platform/updater/ProgramStart.h"
#include "platform/updater/UpdaterLog.h"

namespace {

constexpr DWORD kProgramEndWaitMs = 60000;
constexpr int32_t kConnectTimeoutMs = 15000;
constexpr int32_t kDescriptionTimeoutMs = 30000;
constexpr int32_t kPackageTimeoutMs = 30 * 60 * 1000;
// 512 MiB, or 536870912 bytes. The downloaded file's size is held against this before it is read
// into memory.
constexpr uint64_t kMaxPackageBytes = uint64_t(512) << 20;
// A program that shows no window in this time did not come up (a cold Wine
// start of the program takes a few seconds).
constexpr DWORD kProgramWindowWaitMs = 60000;

// Keeps the trailing separator, which Place needs because it joins folder and name directly:
// "C:\App\x.exe" gives "C:\App\". Without a separator npos + 1 is 0 and the result is empty.
std::u16string FolderOf(const std::u16string& path) { return path.substr(0, path.find_last_of(u"\\/") + 1); }

// The cast matters: isxdigit is undefined for the negative values a plain char can hold.
bool IsMd5Text(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) { return isxdigit((unsigned char)c); });
}

// Brings the description's MD5 to one case, since it is later compared with the computed digest as
// text.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(tolower(c)); });
  return text;
}

struct UpdateDescription {
  std::u16string version;
  std::u16string package_url;
  std::string md5;
};

// The description and the package come over https only: the MD5 that
// checks the package is in the description, so a network in the middle that
// could swap one could swap both.
bool Refused(const std::u16string& what, const std::u16string& url, CUpdaterLog& log) {
  if (IsSecureWebUrl(url)) return false;
  log.Write(u"refused: " + what + u" is not an https address: " + url);
  return true;
}

// Fills out field by field, so after a false return it may be partly set and must not be used.
bool FetchDescription(const UpdateRequest& request, const std::string& ca_file, UpdateDescription& out,
                      CUpdaterLog& log) {
  CCurlHttpBase query(Unicode2Utf8Str(UpdateDescriptionUrl(request)), ca_file, kConnectTimeoutMs,
                      kDescriptionTimeoutMs, false);
  // The status is tested as well as the transfer, so that the body of an error page, such as a
  // 404, is never parsed as a description.
  if (!query.request() || query.getStatusCode() != 200) {
    log.Write(FormatString(u"the update description could not be fetched (status %d): %s", int(query.getStatusCode()),
                           std::u16string(query.GetErrorText())));
    return false;
  }
  std::map<std::string, std::string> values;
  CJsonCppReader reader;
  std::string body;
  query.copyResponse(body);
  if (!reader.ParseFlatObject(body, values)) {
    log.Write(u"the update description is not a JSON object");
    return false;
  }
  // A key the description lacks reads as an empty string here. An empty md5 then fails the
  // 32-digit test, while an empty version only shows in the log.
  out.version = Utf82UnicodeStr(values["version"]);
  out.package_url = Utf82UnicodeStr(values["url"]);
  out.md5 = Lower(values["md5"]);
  if (!IsMd5Text(out.md5)) {
    log.Write(u"the update description gives no MD5 of the package");
    return false;
  }
  return !Refused(u"the package", out.package_url, log);
}

bool WaitForProgramEnd(DWORD pid, CUpdaterLog& log) {
  // SYNCHRONIZE is the one right that waiting on the handle needs.
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!process) return true;  // already gone
  DWORD waited = WaitForSingleObject(process, kProgramEndWaitMs);
  CloseHandle(process);
  if (waited != WAIT_OBJECT_0) log.Write(FormatString(u"the program (process %u) did not end", unsigned(pid)));
  return waited == WAIT_OBJECT_0;
}

// Downloads and checks the package and puts its files in place, the old
// ones kept; the download is removed after.
bool PlacePackage(const UpdateRequest& request, const std::string& ca_file, const UpdateDescription& description,
                  CFileReplacement& replacement, size_t& count, CUpdaterLog& log) {
  char16_t temp[MAX_PATH] = {};
  DWORD n = GetTempPathW(MAX_PATH, temp);
  // On success GetTempPathW returns the length without the terminator; a larger value is the size
  // it would have needed, and temp then holds no usable path.
  if (n == 0 || n >= MAX_PATH) return false;
  // The process id in the name keeps two updaters running at once from writing to the same
  // download.
  std::u16string package = std::u16string(temp, n) + FormatString(u"zavro-update-%u.zip", unsigned(GetCurrentProcessId()));
  CCurlHttpFile download(package, Unicode2Utf8Str(description.package_url), ca_file, kConnectTimeoutMs,
                         kPackageTimeoutMs, false);
  bool fetched = download.request() && download.getStatusCode() == 200 && FileExists(package);
  if (!fetched) {
    log.Write(u"the package could not be downloaded from " + description.package_url + u": " +
              download.GetErrorText());
    DeleteFileW(package.c_str());
    return false;
  }
  Md5Bytes digest{};
  // The digest is compared before the zip reader sees a byte, so a damaged download stops here.
  bool same = Md5FileDigest(package, digest) && Md5DigestToHex(digest, true) == description.md5;
  std::string bytes;
  // Evaluated left to right: a file with the wrong digest or above the limit is never loaded into
  // memory.
  bool read = same && GetFileSize64(package) <= kMaxPackageBytes && ReadFileToString(package, bytes);
  // The contents are in bytes by now if they are wanted, so this one call covers each outcome
  // below.
  DeleteFileW(package.c_str());
  if (!same) {
    log.Write(u"the package's MD5 does not match the description; nothing was changed");
    return false;
  }
  std::vector<PackageFile> files;
  std::u16string reason;
  // reason is filled only when ReadPackage ran, which is why the message below picks its text by
  // read.
  if (!read || !ReadPackage(bytes, files, reason)) {
    log.Write(u"the package is unusable: " + (read ? reason : u"too large or unreadable"));
    return false;
  }
  count = files.size();
  // The replacement belongs to the caller, so the old copies outlast this function and can still
  // be put back.
  return replacement.Place(FolderOf(request.app_file), files);
}

// which: "the program", or "the old program" once its files were put back.
void StartProgram(const std::u16string& app_file, const std::u16string& which, CUpdaterLog& log) {
  // Going out of scope closes only the handles; the started program runs on.
  CStartedProgram program;
  DWORD error = 0;
  if (!program.Start(app_file, error)) {
    log.Write(FormatString(u"%s could not be started again (error %u)", which, unsigned(error)));
    return;
  }
  log.Write(which + u" was started again");
}

// Starts the new program; true once it came up. One that did not is ended,
// so that its files can be put back.
bool NewProgramCameUp(const std::u16string& app_file, CUpdaterLog& log) {
  CStartedProgram program;
  DWORD error = 0;
  ProgramStart seen = program.Start(app_file, error) ? program.WatchStart(kProgramWindowWaitMs)
                                                     : ProgramStart::kNotStarted;
  switch (seen) {
    case ProgramStart::kCameUp:
      log.Write(u"the new program came up");
      return true;
    case ProgramStart::kNotStarted:
      log.Write(FormatString(u"the new program could not be started (error %u)", unsigned(error)));
      break;
    case ProgramStart::kEnded:
      log.Write(FormatString(u"the new program ended (code %u) before it showed a window", unsigned(program.ExitCode())));
      break;
    case ProgramStart::kNoWindow:
      log.Write(FormatString(u"the new program showed no window within %u s; it was ended",
                             unsigned(kProgramWindowWaitMs / 1000)));
      program.End();
      break;
  }
  return false;
}

}  // namespace

// Works on a local copy, so request is untouched unless everything was accepted.
bool ParseUpdateRequest(std::u16string_view command_line, UpdateRequest& request, std::u16string& reason) {
  CCmdLineParse parse;
  UpdateRequest out;
  std::u16string ppid;
  if (!parse.ParseCmdLine(command_line) || !parse.GetValue(u"/urlbasemain", out.base_url) ||
      !parse.GetValue(u"/appfile", out.app_file) || !parse.GetValue(u"/ppid", ppid)) {
    reason = u"the command line lacks /urlbasemain, /appfile or /ppid";
    return false;
  }
  // Unlike the three keys above, this one may be absent; version_form is then empty and the update
  // goes on.
  parse.GetValue(u"/verinfo", out.version_form);
  if (ppid.empty() || ppid.size() > 10 || !std::all_of(ppid.begin(), ppid.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    reason = u"/ppid is no process id";
    return false;
  }
  out.ppid = DWORD(std::stoul(Unicode2Utf8Str(ppid)));
  DWORD attributes = GetFileAttributesW(out.app_file.c_str());
  // The length is tested first so that index 1 exists. A bare name such as "app.exe" or a network
  // path fails the colon test.
  if (out.app_file.size() < 3 || out.app_file[1] != u':' || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    reason = u"/appfile is no program file: " + out.app_file;
    return false;
  }
  request = std::move(out);
  return true;
}

std::u16string UpdateDescriptionUrl(const UpdateRequest& request) {
  std::u16string url = request.base_url;
  // A base ending in "/up" and one ending in "/up/" both give "/up/update.json?verinfo=" and the
  // encoded version.
  if (url.back() != u'/') url.push_back(u'/');
  return url + u"update.json?verinfo=" + Utf82UnicodeStr(UrlEncode(Unicode2Utf8Str(request.version_form), false));
}

UpdateOutcome RunUpdate(const UpdateRequest& request, const std::string& ca_file, CUpdaterLog& log) {
  log.Write(FormatString(u"update of %s (process %u, version %s) from %s", request.app_file, unsigned(request.ppid),
                         request.version_form, request.base_url));
  // Decided and logged now but acted on later: returning here would leave the closing program
  // without its restart.
  const bool refused = Refused(u"the update service", request.base_url, log);
  // On a timeout the old program still runs, so its files are left alone and no second copy is
  // started.
  if (!WaitForProgramEnd(request.ppid, log)) return UpdateOutcome::kFailed;
  UpdateDescription description;
  CFileReplacement replacement(log);
  size_t count = 0;
  bool put_back = false;
  if (!refused && FetchDescription(request, ca_file, description, log) &&
      PlacePackage(request, ca_file, description, replacement, count, log)) {
    log.Write(FormatString(u"%u files replaced, version %s", unsigned(count), description.version));
    // The old files stay until the new program has come up.
    if (NewProgramCameUp(request.app_file, log)) {
      replacement.Keep();
      return UpdateOutcome::kApplied;
    }
    // Called outright rather than left to the destructor, which would run only after StartProgram
    // below and so after the wrong files had been started.
    replacement.PutBack();
    put_back = true;
  }
  // The program closed itself for the update: it comes back either way.
  StartProgram(request.app_file, put_back ? u"the old program" : u"the program", log);
  return refused ? UpdateOutcome::kBadRequest : UpdateOutcome::kFailed;
}
