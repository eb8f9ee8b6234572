/*
 * Puts a generated shell script in the place of the browser by pointing an environment variable at
 * it, and puts the variable back on destruction. The constructor saves the old value, writes the
 * script and makes it executable, and only then sets the variable. Script and object talk through
 * two files in one folder: the script creates the one Answered() looks for and polls for the one
 * End() creates.
 */
#include "tests/platform/modules/StandInBrowser.h"

#include <windows.h>

#include "platform/core/UnixPath.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <sys/stat.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace testsupport {
namespace {

constexpr char16_t kVariable[] = u"ZAVRO_WEB_ENGINE";

std::string Script(StandInBrowser::Kind kind, double wait_seconds, const std::string& mark, const std::string& end) {
  std::string wait = "sleep " + std::to_string(wait_seconds) + "\n";
  switch (kind) {
    case StandInBrowser::Kind::kLate:
      return "#!/bin/sh\n" + wait + ": > '" + mark + "'\nexec /usr/bin/chromium \"$@\"\n";
    case StandInBrowser::Kind::kSilent: return "#!/bin/sh\nexec sleep 3600\n";
    case StandInBrowser::Kind::kEnds: return "#!/bin/sh\n" + wait + "exit 1\n";
    case StandInBrowser::Kind::kKilled:
      // Chromium runs in the background so that the shell can look for the end file every 0.1
      // seconds; $! is then chromium's process id.
      return "#!/bin/sh\n/usr/bin/chromium \"$@\" &\nwhile [ ! -e '" + end + "' ]; do sleep 0.1; done\nkill -9 $!\n";
  }
  return {};
}

}  // namespace

StandInBrowser::StandInBrowser(Kind kind, double wait_seconds) {
  char16_t value[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableW(kVariable, value, MAX_PATH);
  had_ = n > 0 && n < MAX_PATH;
  if (had_) saved_ = value;
  const std::u16string script = folder_.File(u"browser.sh");
  const std::string mark = ToUnixPath(folder_.File(u"answered"));
  const std::string end = ToUnixPath(folder_.File(u"end"));
  // Leaving early keeps ok_ false and the variable as it was.
  if (mark.empty() || end.empty() || !WriteFileBytes(script, Script(kind, wait_seconds, mark, end))) return;
  const std::string unix_script = ToUnixPath(script);
  if (unix_script.empty() || chmod(unix_script.c_str(), 0755) != 0) return;
  SetEnvironmentVariableW(kVariable, std::u16string(unix_script.begin(), unix_script.end()).c_str());
  ok_ = true;
}

// Null removes the variable, for the case that it had no value before.
StandInBrowser::~StandInBrowser() { SetEnvironmentVariableW(kVariable, had_ ? saved_.c_str() : nullptr); }

bool StandInBrowser::Answered() const { return FileExists(folder_.File(u"answered")); }

void StandInBrowser::End() { WriteFileBytes(folder_.File(u"end"), ""); }

}  // namespace testsupport
