// The real program, started as an installed program is: its own process,
// its folder laid out beside it, the data folder of the test prefix.
#include <windows.h>

#include <string>
#include <vector>

#include "app/startup/AppStartup.h"
#include "platform/kit/ImageCodec.h"
#include "tests/support/DataFolderFixture.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

using State = DataFolderFixture::State;

namespace {

// Maps a Unix path to the Z: drive and turns slashes into backslashes, so /opt/a.exe becomes
// Z:\opt\a.exe. Bytes are widened one at a time with no UTF-8 decoding, so the path has to be
// plain ASCII.
std::u16string ProgramPath() {
  std::string unixPath = ZAVRO_PROGRAM_UNIX_PATH;
  std::u16string path = u"Z:";
  for (char c : unixPath) path += c == '/' ? u'\\' : char16_t(static_cast<unsigned char>(c));
  return path;
}

// The main window and the tip dialogs share the host class (and the
// incomplete-install tip the main window's title); the main window is the
// wide one.
constexpr int kMainWidth = 1000;

// Carries one search through EnumWindows' LPARAM: the wanted values go in, and found comes back,
// null until a window matches.
struct WindowQuery {
  DWORD pid;
  const char16_t* cls;
  const char16_t* title;
  // Has to be equal, not at least met: false rules wide windows out rather than accepting either
  // width.
  bool wide;
  HWND found;
};

// Returning FALSE ends the enumeration at the first match. EnumWindows then returns FALSE itself,
// so FindWindowOf looks at found and not at that result.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lp) {
  auto* q = reinterpret_cast<WindowQuery*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  char16_t cls[64] = {}, title[128] = {};
  GetClassNameW(hwnd, cls, 64);
  GetWindowTextW(hwnd, title, 128);
  RECT rc{};
  GetWindowRect(hwnd, &rc);
  // Measured on the whole window rectangle, borders included: 1000 pixels is wide, 999 is not.
  const bool wide = rc.right - rc.left >= kMainWidth;
  if (pid == q->pid && std::u16string(cls) == q->cls && std::u16string(title) == q->title && IsWindowVisible(hwnd) &&
      wide == q->wide) {
    q->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

class Program {
 public:
  // Ends a program that a failed assertion left running. The tests declare the data folder before
  // the Program, so the process is gone before the folder's fixture is destroyed.
  ~Program() {
    // A null handle means that no process was started, so there is nothing to end or close.
    if (!process_.hProcess) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  bool Start() {
    std::u16string program = ProgramPath();
    // The quotes keep a path with spaces together as the first argument. The string is not const
    // because CreateProcessW may write into the command line buffer it is given.
    std::u16string command = u"\"" + program + u"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    return CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process_);
  }
  // The exit code, or -1 when the program still runs after the time-out.
  int Wait(DWORD timeoutMs) {
    // The process is polled with a zero wait inside PumpUntil instead of being blocked on for the
    // whole time-out.
    bool done = testsupport::PumpUntil(
        [&] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }, timeoutMs);
    if (!done) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
  }
  // Enumerates again and again until the window turns up, since the program needs time to create
  // and show it. Gives null when the time runs out.
  HWND FindWindowOf(const char16_t* cls, const char16_t* title, bool wide, DWORD timeoutMs) {
    WindowQuery q{process_.dwProcessId, cls, title, wide, nullptr};
    testsupport::PumpUntil(
        [&] {
          EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&q));
          return q.found != nullptr;
        },
        timeoutMs);
    return q.found;
  }
  HWND MainWindow(DWORD timeoutMs = 30000) { return FindWindowOf(kHostClassName, kProgramTitle, true, timeoutMs); }
  // A tip dialog of the program by its title.
  HWND Tip(const char16_t* title, DWORD timeoutMs = 30000) {
    return FindWindowOf(kHostClassName, title, false, timeoutMs);
  }
  DWORD Pid() const { return process_.dwProcessId; }

 private:
  PROCESS_INFORMATION process_ = {};
};

// The window as it is on the screen, as a PNG.
bool SaveScreenOf(HWND hwnd, const std::u16string& path) {
  RECT rc;
  // Copies the window's rectangle out of the screen, so anything lying over the window is in the
  // picture too.
  if (!GetWindowRect(hwnd, &rc)) return false;
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height makes the bitmap top-down. With 32 bits a pixel the rows have no padding
  // either, so one index runs through source and target alike.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
  kit::SBitmap shot(w, h);
  const auto* src = static_cast<const uint32_t*>(bits);
  // GDI's copy carries no usable alpha, so it is set to opaque: 0x00ff0000 becomes 0xffff0000.
  for (int i = 0; i < w * h; ++i) shot.Pixels()[i] = src[i] | 0xff000000u;
  // The bitmap has to leave the DC first, because GDI does not delete one that is still selected.
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return kit::SaveBitmapAsPng(shot, path);
}

}  // namespace

TEST(Program, ShowsTheMainWindowASecondStartRaisesItAndEndsWithTheQuitCode) {
  DataFolderFixture data;
  data.Make(State::kComplete);
  Program first;
  ASSERT_TRUE(first.Start());
  HWND main = first.MainWindow();
  ASSERT_NE(main, nullptr);
  // Painted: give it a moment, then keep what the screen shows.
  testsupport::PumpUntil([] { return false; }, 500);
  EXPECT_TRUE(SaveScreenOf(main, testsupport::ScreenshotPath(u"program_main_window.png")));

  // Something else in front, then a second start.
  HWND other = CreateWindowExW(WS_EX_TOPMOST, u"STATIC", u"other", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Topmost puts the window in front; dropping that again leaves it in the normal band, where the
  // main window can be raised over it.
  SetWindowPos(other, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(other);
  testsupport::PumpPending();
  Program second;
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(second.Wait(30000), 0);
  // Asked after the second process has ended, and matched by its own process id, so the first
  // program's window does not count.
  EXPECT_EQ(second.MainWindow(0), nullptr);
  EXPECT_EQ(GetForegroundWindow(), main);
  DestroyWindow(other);

  // The loop's WM_QUIT code is the process's exit code.
  const DWORD thread = GetWindowThreadProcessId(main, nullptr);
  // The code 5 tells this end apart from an ordinary one, which gives 0.
  ASSERT_TRUE(PostThreadMessageW(thread, WM_QUIT, 5, 0));
  EXPECT_EQ(first.Wait(30000), 5);
}

TEST(Program, TheCloseQuestionAnsweredOkEndsWithZero) {
  DataFolderFixture data;
  data.Make(State::kComplete);
  Program program;
  ASSERT_TRUE(program.Start());
  HWND main = program.MainWindow();
  ASSERT_NE(main, nullptr);
  // Posted, not sent: a sent message would return only after the program had handled it, and the
  // test has to go on to answer the question.
  PostMessageW(main, WM_CLOSE, 0, 0);
  HWND tip = program.Tip(u"提示");
  ASSERT_NE(tip, nullptr);
  // Enter is the OK button's key.
  PostMessageW(tip, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(program.Wait(30000), 0);
}

struct IncompleteCase {
  const char* name;
  State state;
};

class ProgramIncomplete : public ::testing::TestWithParam<IncompleteCase> {};

// The tip has the main window's class and title, so width alone separates the two searches.
TEST_P(ProgramIncomplete, ShowsTheTipNoMainWindowAndEndsWithZero) {
  DataFolderFixture data;
  data.Make(GetParam().state);
  Program program;
  ASSERT_TRUE(program.Start());
  HWND tip = program.Tip(kProgramTitle);
  ASSERT_NE(tip, nullptr);
  // Looked for after the tip is up; earlier, a missing main window could just mean that the
  // program was still starting.
  EXPECT_EQ(program.MainWindow(0), nullptr);
  EXPECT_TRUE(SaveScreenOf(tip, testsupport::ScreenshotPath(u"program_incomplete_tip.png")));
  // Escape is the close button's key.
  PostMessageW(tip, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(program.Wait(30000), 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, ProgramIncomplete,
                         ::testing::Values(IncompleteCase{"NoFolder", State::kNoFolder},
                                           IncompleteCase{"NoConfigIni", State::kFolderOnly},
                                           IncompleteCase{"ZavroIsAFile", State::kZavroIsAFile}),
                         [](const auto& info) { return std::string(info.param.name); });
