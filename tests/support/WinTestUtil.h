// Windows-side helpers for tests: a message-only window, message pumps and a
// throwaway folder under the temporary folder.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A message-only window (parent HWND_MESSAGE) whose messages go to a handler;
// a handler that returns false passes the message to DefWindowProcW.
class MessageOnlyWindow {
 public:
  using Handler = std::function<bool(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)>;
  explicit MessageOnlyWindow(Handler handler = {});
  ~MessageOnlyWindow();
  MessageOnlyWindow(const MessageOnlyWindow&) = delete;
  MessageOnlyWindow& operator=(const MessageOnlyWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
  Handler handler_;
};

// Dispatches this thread's messages until done() is true or the time-out
// passes; returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000);
// The same, asking done() after every message, for a test that must see each
// state a message leaves (a timer late on a busy machine fires back to back).
bool PumpEachUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000);
// Dispatches whatever is queued now, without waiting. A timer comes round
// once: on a busy machine a short timer is due again by the time its
// message is handled, and the queue would never run dry.
void PumpPending();

// Starts the program file_name beside this test program with the arguments,
// pumping this thread's messages while it runs (it may send messages to our
// windows and wait); its exit code, or -1 when it could not be started or
// did not end within the time-out.
int RunProgramBeside(const std::u16string& file_name, const std::u16string& arguments, DWORD timeout_ms = 30000);

// A fresh folder under the temporary folder, removed with its content (links
// inside are removed, never followed). path() is empty when no folder could
// be made.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The Windows path, without a trailing separator.
  const std::u16string& path() const { return path_; }
  // path() + "\" + name.
  std::u16string File(std::u16string_view name) const;

 private:
  std::u16string path_;
  std::string unix_root_;
};

// Writes bytes to a file through Win32; true on success.
bool WriteFileBytes(const std::u16string& path, std::string_view bytes);
// Reads a whole file through Win32; empty when it cannot be read.
std::string ReadFileBytes(const std::u16string& path);
bool FileExists(const std::u16string& path);
// The names in a folder ("." and ".." left out), in the order the file
// system lists them; empty when it cannot be read.
std::vector<std::u16string> ListFolder(const std::u16string& folder);
// An existing file opened for writing as an editor holds it, sharing reads
// and writes; INVALID_HANDLE_VALUE when it cannot be (the caller closes it).
HANDLE OpenForWriting(const std::u16string& path);

// Where tests put their screenshots: the folder named by ZAVRO_SHOTS (CTest
// sets it to the build's "screenshots"), else "zavro-shots" in the temporary
// folder; made when missing.
inline std::u16string ScreenshotPath(const std::u16string& name) {
  char16_t dir[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableW(u"ZAVRO_SHOTS", dir, MAX_PATH);
  std::u16string folder;
  if (n > 0 && n < MAX_PATH) {
    folder.assign(dir, n);
  } else {
    n = GetTempPathW(MAX_PATH, dir);
    folder = std::u16string(dir, n < MAX_PATH ? n : 0) + u"zavro-shots";
  }
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + u"\\" + name;
}

}  // namespace testsupport
