/*
 * Runs one HTTP transfer through libcurl and puts its body on disk or, with an empty local path,
 * leaves it to the base class. perform learns the remote size with a separate request, checks the
 * disk and sets the callbacks; libcurl then drives onHeader, onWrite and onProgress. The first
 * body bytes make localFileInit choose between appending to the target and filling a side file,
 * and checkResult compares sizes before commitOutput renames that file. Other threads reach a
 * running transfer through the atomic stop and pause flags, which onProgress polls.
 */
#include "foundation/net/CurlHttpFile.h"

#include "foundation/files/PathHelpers.h"
#include "foundation/net/CurlInclude.h"
#include "foundation/net/UrlEscape.h"
#include "foundation/text/Ascii.h"
#include "foundation/text/UrlCoding.h"
#include "foundation/system/SysInfo.h"
#include "foundation/text/FormatString.h"
#include "foundation/text/StringConvert.h"

namespace {

CURL* Handle(void* handle) { return static_cast<CURL*>(handle); }

std::string Lower(std::string_view text) { return AsciiLowerCopy(text); }

// The value of a header in a block of header lines (the last one wins, as
// with redirects the last answer counts).
std::string HeaderValue(std::string_view headers, std::string_view name) {
  std::string value;
  const std::string lower = Lower(headers);
  // The line feed, also put in front of the text, ties the key to the start of a line, so the name
  // is not found inside another header's value or at the end of a longer name.
  const std::string key = "\n" + Lower(name) + ":";
  const std::string text = "\n" + std::string(headers);
  const std::string lowered = "\n" + lower;
  // The search runs on the lowercased copy and the value is cut from the original at the same
  // offset, which keeps its case.
  for (size_t at = lowered.find(key); at != std::string::npos; at = lowered.find(key, at + 1)) {
    size_t start = at + key.size();
    const size_t end = text.find_first_of("\r\n", start);
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  return value;
}

// libcurl is C code, so no exception may pass through it. A return that differs from the byte
// count delivered makes it abort the transfer.
size_t HeaderTrampoline(char* data, size_t size, size_t count, void* user) {
  try {
    return static_cast<CCurlHttpFile*>(user)->onHeader(data, size * count);
  } catch (...) {
    return 0;
  }
}

size_t AppendTrampoline(char* data, size_t size, size_t count, void* user) {
  try {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
  } catch (...) {
    return 0;
  }
}

// Here a non-zero return aborts, unlike in the two callbacks above.
int ProgressTrampoline(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  try {
    return static_cast<CCurlHttpFile*>(user)->onProgress(total, now);
  } catch (...) {
    return 1;
  }
}

bool FileSize(const std::u16string& path, int64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // Windows gives the size in two 32-bit halves: high 1 and low 5 make 4294967301.
  size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

// A bare file name has no separator and yields ".", the current directory.
std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string(u".") : path.substr(0, slash);
}

}  // namespace

CCurlHttpFile::CCurlHttpFile() { CCurlHttpFile::Init(); }

CCurlHttpFile::CCurlHttpFile(const std::u16string& local_path, const std::string& url, const std::string& ca_file,
                             int32_t connect_timeout_ms, int32_t timeout_ms, bool debug)
    : CCurlHttpBase(url, ca_file, connect_timeout_ms, timeout_ms, debug) {
  // Init clears local_path_, so the path can be stored only after it.
  CCurlHttpFile::Init();
  local_path_ = local_path;
}

CCurlHttpFile::~CCurlHttpFile() {
  // The stop flag makes the next onProgress call abort the transfer. The wait must come before
  // closeOutput, because a running request still writes through file_.
  stop_ = true;
  pause_wanted_ = false;
  while (in_request_) Sleep(200);
  closeOutput();
}

// Goes further than resetState: it also drops the stop and resume flags, the sink, the user data
// and the target path, so callers must set these again afterwards.
void CCurlHttpFile::Init() {
  downloaded_ = 0;
  remote_size_ = -1;
  stop_ = false;
  resume_start_ = 0;
  complete_ = false;
  resume_ = false;
  pause_wanted_ = false;
  paused_ = false;
  sink_ = nullptr;
  user_data_ = 0;
  local_path_.clear();
  clearResponse();
}

// Clears what belongs to a single request. stop_, resume_, local_path_ and sink_ are left as they
// are, so they still hold when the same object is requested again.
bool CCurlHttpFile::resetState() {
  CCurlHttpBase::resetState();
  closeOutput();
  downloaded_ = 0;
  remote_size_ = -1;
  resume_start_ = 0;
  complete_ = false;
  header_text_.clear();
  pause_wanted_ = false;
  paused_ = false;
  output_opened_ = false;
  write_path_.clear();
  return true;
}

// The offset stays 0 without resume or without a local file. downloaded_ starts at the offset, so
// that progress and the final size check include the bytes already on disk.
bool CCurlHttpFile::localFileSize() {
  resume_start_ = 0;
  int64_t size = 0;
  if (resume_ && !local_path_.empty() && FileSize(local_path_, size)) resume_start_ = size;
  downloaded_ = resume_start_;
  return true;
}

bool CCurlHttpFile::probe(const std::string& url, std::string* headers, int64_t* length) {
  if (url.empty()) return false;
  // A handle of its own keeps the probe's options and results apart from those of handle_.
  CURL* handle = curl_easy_init();
  if (!handle) return false;
  bool ok = applyConnectionOptions(handle);
  const std::string escaped = urlescape::ForTransfer(url);
  std::string received;
  // CURLOPT_NOBODY keeps libcurl from reading a body, while the custom request sends GET as the
  // verb instead of HEAD. The header callback appends to received through its address, so that
  // string must outlive the transfer.
  ok = ok && curl_easy_setopt(handle, CURLOPT_URL, escaped.c_str()) == CURLE_OK &&
       curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "GET") == CURLE_OK &&
       curl_easy_setopt(handle, CURLOPT_NOBODY, 1L) == CURLE_OK &&
       curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &AppendTrampoline) == CURLE_OK &&
       curl_easy_setopt(handle, CURLOPT_HEADERDATA, &received) == CURLE_OK;
  long status = 0;
  if (ok) ok = curl_easy_perform(handle) == CURLE_OK;
  if (ok) {
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // An answer outside 200 to 299 fails the probe, and the outputs are then left untouched.
    ok = status >= 200 && status < 300;
  }
  if (ok && length) {
    curl_off_t value = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &value);
    *length = value;
  }
  if (ok && headers) *headers = received;
  curl_easy_cleanup(handle);
  return ok;
}

int64_t CCurlHttpFile::GetRemoteFileSize(const std::string& url) {
  int64_t length = -1;
  return probe(url, nullptr, &length) ? length : -1;
}

// Prefers the extended parameter: filename*=UTF-8''a%20b.txt gives "a b.txt". If that is absent or
// has no pair of quotes, the plain filename= is read. The result can still hold path separators,
// which is why GetRemoteFileName passes it through SafeFileName.
std::u16string CCurlHttpFile::NameFromDisposition(std::string_view headers) {
  const std::string value = HeaderValue(headers, "Content-Disposition");
  const std::string lower = Lower(value);
  size_t at = lower.find("filename*=");
  if (at != std::string::npos) {
    // RFC 5987: charset'language'percent-encoded.
    std::string encoded = value.substr(at + 10);
    encoded = encoded.substr(0, encoded.find(';'));
    const size_t quote = encoded.find("''");
    if (quote != std::string::npos) {
      const std::string charset = Lower(encoded.substr(0, quote));
      const std::string bytes = urlescape::DecodePercent(encoded.substr(quote + 2));
      return charset == "utf-8" ? Utf82W(bytes) : Acsi2W(bytes);
    }
  }
  at = lower.find("filename=");
  if (at == std::string::npos) return u"";
  std::string name = value.substr(at + 9);
  if (!name.empty() && name[0] == '"') {
    // For "a.txt" in quotes the closing quote is at index 6, so 5 characters are taken from index
    // 1. Without a closing quote the whole rest is the name.
    name = name.substr(1, name.find('"', 1) == std::string::npos ? std::string::npos : name.find('"', 1) - 1);
  } else {
    name = name.substr(0, name.find_first_of("; \t"));
  }
  // The plain form names no charset, so the bytes themselves decide how they are converted.
  return IsUtf8(name) ? Utf82W(name) : Acsi2W(name);
}

bool CCurlHttpFile::GetRemoteFileName(const std::string& url, std::u16string& name) {
  name.clear();
  if (url.empty()) return false;
  std::string headers;
  if (probe(url, &headers, nullptr)) name = SafeFileName(NameFromDisposition(headers));
  // Reached when the probe failed, the header held no name or SafeFileName left nothing of it.
  if (name.empty()) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
      const size_t slash = path.find('/', scheme + 3);
      // A URL with a host and no path gives an empty string here, so the host is not mistaken for
      // a file name.
      path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    const std::string last = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // Decoding comes before SafeFileName, so that an escaped separator such as %5C is checked in
    // its plain form. A last part of a%20b.zip becomes "a b.zip".
    const std::string decoded = urlescape::DecodePercent(last);
    name = SafeFileName(IsUtf8(decoded) ? Utf82W(decoded) : Acsi2W(decoded));
  }
  return !name.empty();
}

std::u16string CCurlHttpFile::buildLocalPath(const std::string& url, const std::u16string& folder) {
  std::u16string name;
  if (!GetRemoteFileName(url, name)) return u"";
  const std::u16string relative = folder.empty() ? std::u16string(u".\\") : folder;
  char16_t full[MAX_PATH * 4] = {};
  const DWORD length = GetFullPathNameW(relative.c_str(), MAX_PATH * 4, full, nullptr);
  // GetFullPathNameW returns 0 on failure and the needed size when the buffer is too small; in
  // both cases the folder is used as given. The path is therefore not empty when back() is called.
  std::u16string path = (length > 0 && length < MAX_PATH * 4) ? std::u16string(full) : relative;
  if (path.back() != u'\\' && path.back() != u'/') path += u'\\';
  return path + name;
}

// Sends a blocking request for the name. local_path_ changes only when the name was found and its
// folder exists.
bool CCurlHttpFile::setLocalFile(const std::string& url, const std::u16string& folder) {
  const std::u16string path = buildLocalPath(url, folder);
  if (path.empty()) {
    SetErrorText(u"remote file name can't get,CCurlHttpFile::setLocalFile");
    return false;
  }
  const std::u16string dir = FolderOf(path);
  if (!MakeFolderLevels(dir)) {
    SetErrorText(u"Create Dir Err,%s", dir);
    return false;
  }
  local_path_ = path;
  return true;
}

bool CCurlHttpFile::curSetOptPre() {
  // Must run first: it sets the resume offset that is used below.
  localFileSize();
  remote_size_ = GetRemoteFileSize(getRequestUrl());
  int64_t local_size = 0;
  // With resume on, equal sizes count as a finished file, without comparing contents: 5000 bytes
  // on both sides set complete_, and perform then succeeds without a transfer.
  if (resume_ && remote_size_ >= 0 && !local_path_.empty() && FileSize(local_path_, local_size) &&
      local_size == remote_size_) {
    complete_ = true;
    return true;
  }
  // An unknown size (-1) or a failed query of the free space skips this check and lets the
  // download go on.
  if (!local_path_.empty() && remote_size_ > 0) {
    ULARGE_INTEGER free_bytes{};
    if (GetDiskFreeSpaceExW(FolderOf(local_path_).c_str(), &free_bytes, nullptr, nullptr) &&
        free_bytes.QuadPart < static_cast<ULONGLONG>(remote_size_)) {
      error_text_.Format(u"disk not enough space,%s,%s", local_path_, u"CCurlHttpFile::curSetOptPre");
      return false;
    }
  }
  if (!CCurlHttpBase::curSetOptPre()) return false;
  // An offset of 1000 asks the server for byte 1000 onwards, while 0 sets no range at all. libcurl
  // calls the progress function only with CURLOPT_NOPROGRESS at 0, and stop and pause depend on
  // those calls.
  return (resume_start_ == 0 || setOptionOff(CURLOPT_RESUME_FROM_LARGE, resume_start_)) &&
         setOption(CURLOPT_HEADERFUNCTION, reinterpret_cast<const void*>(&HeaderTrampoline)) &&
         setOption(CURLOPT_HEADERDATA, static_cast<const void*>(this)) &&
         setOption(CURLOPT_XFERINFOFUNCTION, reinterpret_cast<const void*>(&ProgressTrampoline)) &&
         setOption(CURLOPT_XFERINFODATA, static_cast<const void*>(this)) && setOption(CURLOPT_NOPROGRESS, 0L) &&
         setOption(CURLOPT_TCP_KEEPALIVE, 1L) && setOption(CURLOPT_TCP_KEEPIDLE, 120L);
}

// The order matters: curSetOptPre may find the file complete, which has to be known before the
// remaining options are set and the transfer starts. A failed transfer ends in discardOutput.
bool CCurlHttpFile::perform() {
  if (performing_) return false;
  if (!prepareRequest() || !curSetOptPre()) return false;
  if (complete_) {
    succeeded_ = true;
    return true;
  }
  if (!curSetOpt() || !curSetOptPost()) return false;
  const bool ok = transfer();
  if (!ok) discardOutput();
  return ok;
}

size_t CCurlHttpFile::onHeader(const char* data, size_t size) {
  // A new status line starts a new answer (after a 100 Continue, say).
  if (size >= 5 && std::string_view(data, 5) == "HTTP/") header_text_.clear();
  // The text is kept for localFileInit, which looks up Content-Range in it.
  header_text_.append(data, size);
  return size;
}

// Called by onWrite for the first body bytes, or by checkResult when none came, since the status
// is known only by then. A status that is neither 200 nor the 206 of a resumed request is refused,
// so an error page does not end up in the file.
bool CCurlHttpFile::localFileInit() {
  long status = 0;
  curl_easy_getinfo(Handle(handle_), CURLINFO_RESPONSE_CODE, &status);
  const std::u16string method = u"CCurlHttpFile::localFileInit";
  if (resume_start_ > 0 && status == 206) {
    // Append only what answers our own range.
    const std::string range = HeaderValue(header_text_, "Content-Range");
    // For an offset of 1000 the header must begin with "bytes 1000-", as in "bytes
    // 1000-4999/5000". Appending any other range would corrupt the file.
    const std::string expected = "bytes " + std::to_string(resume_start_) + "-";
    if (range.rfind(expected, 0) != 0) {
      SetErrorText(u"range answer does not match,%s", local_path_);
      return false;
    }
    write_path_ = local_path_;
    file_ = CreateFileW(write_path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file opened this way starts at position 0, so without the seek the new bytes would
    // overwrite the kept ones.
    if (file_ != INVALID_HANDLE_VALUE) SetFilePointerEx(file_, LARGE_INTEGER{}, nullptr, FILE_END);
  } else if (status == 200) {
    // A whole body: anything kept locally is replaced once it is complete.
    resume_start_ = 0;
    // The server sent everything from the start, so counting the old local bytes would make
    // downloadChkFinish see too many.
    downloaded_ = 0;
    write_path_ = local_path_ + u".download";
    file_ = CreateFileW(write_path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    error_text_.Format(u"HTTP status %d not saved,%s", static_cast<int>(status), local_path_);
    return false;
  }
  if (file_ == INVALID_HANDLE_VALUE) {
    error_text_.Format(u"file can't open,%s,%s", write_path_, method);
    // Cleared so that discardOutput does not delete a file this request could not open.
    write_path_.clear();
    return false;
  }
  output_opened_ = true;
  return true;
}

size_t CCurlHttpFile::onWrite(const char* data, size_t size, size_t count) {
  const size_t bytes = size * count;
  if (bytes == 0) return 0;
  if (!data) return 0;
  // Without a target path the base class takes the body, and onProgress does the counting instead.
  if (local_path_.empty()) return CCurlHttpBase::onWrite(data, size, count);
  // Returning 0 for a non-empty block makes libcurl end the transfer, so a refused answer stops at
  // its first bytes.
  if (!output_opened_ && !localFileInit()) return 0;
  DWORD written = 0;
  if (!WriteFile(file_, data, static_cast<DWORD>(bytes), &written, nullptr) || written != bytes) {
    SetErrorText(u"file down size is not match,CCurlHttpFile::onWrite");
    return 0;
  }
  downloaded_ += static_cast<int64_t>(bytes);
  return bytes;
}

int CCurlHttpFile::onProgress(int64_t total, int64_t now) {
  if (stop_) return 1;
  // libcurl counts only this transfer's bytes, so the resume offset is added.
  if (local_path_.empty() && now > 0) downloaded_ = resume_start_ + now;
  // Pausing is done here, on the transfer's own thread, as libcurl requires.
  if (pause_wanted_ && !paused_) {
    // paused_ follows only when libcurl accepts the change; otherwise the next call tries again.
    if (curl_easy_pause(Handle(handle_), CURLPAUSE_RECV) == CURLE_OK) paused_ = true;
  } else if (!pause_wanted_ && paused_) {
    if (curl_easy_pause(Handle(handle_), CURLPAUSE_CONT) == CURLE_OK) paused_ = false;
  }
  return sink_ ? sink_->onFileProgress(this, downloaded_, remote_size_) : 0;
}

bool CCurlHttpFile::pauseDownload() {
  if (!performing_) return false;
  pause_wanted_ = true;
  return true;
}

bool CCurlHttpFile::resumeDownload() {
  if (!performing_) return false;
  pause_wanted_ = false;
  return true;
}

double CCurlHttpFile::getDownloadSpeed() {
  if (!handle_) return 0;
  curl_off_t speed = 0;
  curl_easy_getinfo(Handle(handle_), CURLINFO_SPEED_DOWNLOAD_T, &speed);
  return static_cast<double>(speed);
}

// The output is opened without sharing, so it must be closed before commitOutput can rename it.
// write_path_ stays set for commitOutput or discardOutput.
bool CCurlHttpFile::performFinish(int) {
  closeOutput();
  return true;
}

bool CCurlHttpFile::downloadChkFinish() {
  int64_t expected = remote_size_;
  if (expected < 0) {
    curl_off_t length = -1;
    if (handle_) curl_easy_getinfo(Handle(handle_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Content-Length covers only the part being sent: an offset of 1000 and a length of 4000 make
    // 5000 expected.
    if (length >= 0) expected = resume_start_ + length;
  }
  // With no size known from the server, the transfer's own result decides.
  if (expected < 0 || downloaded_ == expected) return true;
  error_text_.Format(u"file download not finish,%s", u"CCurlHttpFile::downloadChkFinish");
  return false;
}

bool CCurlHttpFile::checkResult() {
  if (!CCurlHttpBase::checkResult()) return false;
  if (local_path_.empty()) return downloadChkFinish();
  if (!output_opened_) {
    // An empty body: the target is still created.
    if (status_code_ != 200 || !localFileInit()) return false;
    closeOutput();
  }
  // The size check comes first, so an incomplete body does not replace the target.
  return downloadChkFinish() && commitOutput();
}

// Resetting the handle makes repeated calls harmless; several paths end here.
void CCurlHttpFile::closeOutput() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

void CCurlHttpFile::discardOutput() {
  closeOutput();
  // A partial body beside the target is dropped; a resumed file keeps what
  // it has, to be resumed again.
  if (!write_path_.empty() && write_path_ != local_path_) DeleteFileW(write_path_.c_str());
  write_path_.clear();
  output_opened_ = false;
}

// A resumed file was written in place and needs no rename. If the rename fails, write_path_ is
// kept, so discardOutput can still delete the side file.
bool CCurlHttpFile::commitOutput() {
  if (write_path_.empty() || write_path_ == local_path_) return true;
  if (!MoveFileExW(write_path_.c_str(), local_path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error_text_.Format(u"file can't rename,%s,%d", local_path_, static_cast<int>(GetLastError()));
    return false;
  }
  write_path_.clear();
  return true;
}
