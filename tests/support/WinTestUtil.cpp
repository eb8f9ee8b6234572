/*
 * Gives tests a window whose messages go to a callable, loops that keep the thread's message queue
 * moving while a condition or a child program is awaited, and small file helpers directly on
 * Win32. PumpUntil and RunProgramBeside both drain the queue through PumpPending between waits,
 * while PumpEachUntil takes one message per round. A temporary folder is made through Windows but
 * removed by its Unix path. Failures come back as return values or an empty path, so the calling
 * test has to check them.
 */
#include "tests/support/WinTestUtil.h"

#include <atomic>
#include <set>
#include <utility>

#include "platform/core/UnixPath.h"
#include "tests/support/ScratchTree.h"

namespace testsupport {
namespace {

const char16_t kClassName[] = u"ZavroTestMessageWindow";

// The static's initialiser runs once per process, so later windows reuse the class. A failed
// registration is not reported here; it shows as a null hwnd() once CreateWindowExW cannot find
// the class.
void RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
}

}  // namespace

MessageOnlyWindow::MessageOnlyWindow(Handler handler) : handler_(std::move(handler)) {
  RegisterClassOnce();
  hwnd_ = CreateWindowExW(0, kClassName, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The object's address must be in place before WndProc takes over, since WndProc looks it up
  // there. Messages sent during creation, such as WM_CREATE, still go to DefWindowProcW and never
  // reach the handler.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageOnlyWindow::WndProc));
}

MessageOnlyWindow::~MessageOnlyWindow() {
  // WM_DESTROY and WM_NCDESTROY are sent within this call and still reach the handler, as handler_
  // is only destroyed after this body. DestroyWindow works only on the thread that made the
  // window.
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK MessageOnlyWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<MessageOnlyWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && self->handler_) {
    LRESULT result = 0;
    if (self->handler_(msg, wp, lp, result)) return result;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms. The last done() catches a condition that came true since the loop's own check.
    if (GetTickCount() - start > timeout_ms) return done();
    // The 10 ms limit lets done() be asked again even when no message arrives, as when another
    // thread fulfils the condition. It also covers messages already peeked at and left queued,
    // which do not end this wait.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpPending();
  }
  return true;
}

bool PumpEachUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return done();
    // One message is taken per round, so done() runs between any two of them; PumpPending would
    // handle several before it is asked.
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

void PumpPending() {
  // Timers already handled in this call, by window and timer id. With timers 1 and 2 on one
  // window, each is dispatched once, and the next tick of either ends the loop.
  std::set<std::pair<HWND, UINT_PTR>> timers;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    // A timer's second message is a tick after the call began: it stays queued.
    if (msg.message == WM_TIMER && !timers.insert({msg.hwnd, msg.wParam}).second) break;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

int RunProgramBeside(const std::u16string& file_name, const std::u16string& arguments, DWORD timeout_ms) {
  char16_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::u16string program = self;
  // Keeps the folder with its separator: "C:\t\tests.exe" gives "C:\t\" before file_name is added.
  // Without a separator, npos + 1 is 0 and only file_name is left.
  program = program.substr(0, program.find_last_of(u"\\/") + 1) + file_name;
  // The quotes keep a path with spaces together as the program's first argument. The string is a
  // local of its own because CreateProcessW may write into the command line it is given.
  std::u16string command = u"\"" + program + u"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return -1;
  }
  CloseHandle(process.hThread);
  const ULONGLONG start = GetTickCount64();
  int code = -1;
  for (;;) {
    // Returns WAIT_OBJECT_0 when the program has ended, another value for a message or after 50
    // ms. The short limit keeps the time-out below checked while nothing happens.
    const DWORD wait = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 50, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0) {
      DWORD exit_code = 0;
      GetExitCodeProcess(process.hProcess, &exit_code);
      code = static_cast<int>(exit_code);
      break;
    }
    PumpPending();
    if (GetTickCount64() - start > timeout_ms) {
      // Termination is asynchronous, hence the bounded wait for the process to be gone. The 99 is
      // not passed on: code is still -1.
      TerminateProcess(process.hProcess, 99);
      WaitForSingleObject(process.hProcess, 5000);
      break;
    }
  }
  CloseHandle(process.hProcess);
  return code;
}

TempFolder::TempFolder() {
  static std::atomic<unsigned> counter{0};
  char16_t temp[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  // Without a temporary folder the name below would land at a drive's root.
  if (n == 0 || n >= MAX_PATH) return;
  std::u16string base(temp, n);
  while (!base.empty() && (base.back() == u'\\' || base.back() == u'/')) base.pop_back();
  for (;;) {
    // Process id and a counter keep parallel test programs apart.
    std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++) + "-" + std::to_string(GetTickCount());
    std::u16string candidate = base + u"\\zavro-test-" + std::u16string(tag.begin(), tag.end());
    // Creation fails on an existing name, so success means that the folder is new and belongs to
    // this object alone.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      // Removal goes through the folder's real Unix path, fixed now, so it
      // cannot be steered elsewhere by what the test puts inside.
      unix_root_ = CanonicalUnixPath(ToUnixPath(candidate));
      path_ = candidate;
      return;
    }
    // Only a taken name is worth another round, which gets a new counter value. Any other error
    // leaves both paths empty, and the destructor then removes nothing.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return;
  }
}

TempFolder::~TempFolder() {
  if (!unix_root_.empty()) RemoveUnixTree(unix_root_);
}

std::u16string TempFolder::File(std::u16string_view name) const {
  return path_ + u"\\" + std::u16string(name);
}

bool WriteFileBytes(const std::u16string& path, std::string_view bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // Empty content needs no write, since CREATE_ALWAYS has already emptied the file. A size beyond
  // DWORD is cut by the cast, and the comparison with written below then returns false.
  BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

HANDLE OpenForWriting(const std::u16string& path) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string ReadFileBytes(const std::u16string& path) {
  // Shared for deleting too: a program may replace the file meanwhile (the
  // UI map), and a reader that kept it from the rename would leave it stale.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // An unreadable file and an empty one both give an empty string; FileExists can tell a missing
  // file from an empty one.
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string out;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  CloseHandle(file);
  return out;
}

bool FileExists(const std::u16string& path) {
  // True for folders as well as files.
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::u16string> ListFolder(const std::u16string& folder) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW data;
  const std::u16string pattern = folder + u"\\*";
  HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::u16string name(reinterpret_cast<const char16_t*>(data.cFileName));
    if (name != u"." && name != u"..") names.push_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

}  // namespace testsupport
