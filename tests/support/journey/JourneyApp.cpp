/*
 * Runs the program under test as a separate process and works it with pointer and keyboard, as a
 * user would. Start hands it a map folder through ZAVRO_UI_MAP, and the other steps look at the
 * screen through Map(). Nearly every step rests on WaitFor, which polls new maps until a test
 * holds, or else records a test failure and a screenshot. Clicks on mapped elements first go
 * through WaitSettled, so that they do not land on something still moving or covered. System file
 * dialogs are found by enumerating the windows of pid_ instead, so Start has to come first.
 */
#include "tests/support/journey/JourneyApp.h"

#include <algorithm>
#include <vector>

#include "platform/kit/ImageCodec.h"
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/RealInput.h"
#include "tests/support/kit/ScreenCapture.h"

namespace journey {
namespace {

// The pause between two looks at the screen, and so also the least time an element must stay put
// to count as settled.
constexpr DWORD kPollMs = 50;
// How long a notch of the wheel may take to roll a list (at its end it does not).
constexpr DWORD kRollWaitMs = 3000;

// Empty when the variable is unset, empty or too long. For a value that does not fit, the call
// returns the size needed, which is at least MAX_PATH.
std::u16string Env(const char16_t* name) {
  char16_t buf[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::u16string(buf, n) : std::u16string();
}

// This process's environment with one variable more.
std::vector<char16_t> EnvironmentWith(const std::u16string& entry) {
  std::vector<char16_t> block;
  // The key keeps its "=", so replacing "ZAVRO_UI_MAP=" leaves a variable whose name merely starts
  // the same way alone.
  const std::u16string key = entry.substr(0, entry.find(u'=') + 1);
  if (LPWCH all = GetEnvironmentStringsW()) {
    // Entries are zero-ended and follow each other; an empty one ends the block.
    for (const char16_t* e = all; *e; e += std::char_traits<char16_t>::length(e) + 1) {
      const std::u16string_view text(e);
      // The inherited value is dropped so that the name does not appear twice in the block.
      if (text.substr(0, key.size()) == key) continue;
      block.insert(block.end(), text.begin(), text.end());
      block.push_back(0);
    }
    FreeEnvironmentStringsW(all);
  }
  block.insert(block.end(), entry.begin(), entry.end());
  block.push_back(0);
  // The second zero is the empty entry that ends the whole block; without it CreateProcessW would
  // read on past the end.
  block.push_back(0);
  return block;
}

// Without the trailing backslash: "C:\app\a.exe" gives "C:\app". A path with no backslash gives an
// empty string.
std::u16string FolderOf(const std::u16string& path) {
  size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

struct ProcessWindows {
  DWORD pid;
  std::vector<HWND> found;
};

// Gathers the visible dialogs of one process; #32770 is the system's own dialog class. Returning
// TRUE keeps the enumeration going through every top-level window.
BOOL CALLBACK CollectDialogs(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<ProcessWindows*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  char16_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (pid == search->pid && IsWindowVisible(hwnd) && std::u16string_view(cls) == u"#32770")
    search->found.push_back(hwnd);
  return TRUE;
}

// bestTop is a screen coordinate that rises as lower boxes are found: of edits at 80 and 420 the
// one at 420 wins, and on a tie the first found stays. An edit with its top above the screen's
// upper edge is never taken.
struct EditSearch {
  HWND best = nullptr;
  LONG bestTop = -1;
};

// The file-name box: the lowest shown, enabled edit of the dialog.
BOOL CALLBACK FindNameBox(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<EditSearch*>(lp);
  char16_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  RECT rc{};
  GetWindowRect(hwnd, &rc);
  if (std::u16string_view(cls) == u"Edit" && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) &&
      rc.top > search->bestTop) {
    search->best = hwnd;
    search->bestTop = rc.top;
  }
  return TRUE;
}

}  // namespace

std::u16string JourneyProgram() { return Env(u"ZAVRO_JOURNEY_PROGRAM"); }

JourneyApp::JourneyApp(std::string name) : name_(std::move(name)), program_(JourneyProgram()) {
  // Lies inside temp_, so it is removed along with it; it has to exist before Start passes its
  // name on.
  mapFolder_ = temp_.File(u"uimap");
  CreateDirectoryW(mapFolder_.c_str(), nullptr);
}

// The program is ended here, before the members go, so it no longer runs when temp_ removes the
// map folder.
JourneyApp::~JourneyApp() {
  if (process_) {
    if (Running()) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
  }
}

bool JourneyApp::Start() {
  if (program_.empty()) {
    ADD_FAILURE() << "ZAVRO_JOURNEY_PROGRAM names no program (run the journeys through scripts/journeys.sh)";
    return false;
  }
  // Lets a test start the program again after it has ended. Closing the handle does not end a
  // program that is still running.
  if (process_) CloseHandle(process_);
  process_ = nullptr;
  std::vector<char16_t> env = EnvironmentWith(u"ZAVRO_UI_MAP=" + mapFolder_);
  std::u16string command = u"\"" + program_ + u"\"";
  const std::u16string folder = FolderOf(program_);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The flag tells CreateProcessW that env holds wide characters; without it the block would be
  // read as narrow text. The program starts in its own folder.
  if (!CreateProcessW(program_.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      env.data(), folder.c_str(), &si, &pi)) {
    ADD_FAILURE() << "cannot start " << testsupport::ToUtf8(program_) << ": error " << GetLastError();
    return false;
  }
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
  // Started means that the close button of the main window is shown, not merely that a process
  // exists. The first start gets up to 60 s.
  const bool up = WaitFor("the main window", [](const UiMap& map) {
    const UiWindow* main = map.Window(u"XML_MAINWND");
    return main && main->Find(u"btn_close") && main->Find(u"btn_close")->Shown();
  }, 60000);
  Shot("started");
  return up;
}

// Runs the program once more beside the first and returns its exit code, or -1 when it did not
// start or end in time. It gets this process's environment unchanged, without the map folder Start
// adds, and process_ and pid_ stay with the first instance.
int JourneyApp::StartSecondInstance(DWORD timeoutMs) {
  std::u16string command = u"\"" + program_ + u"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const std::u16string folder = FolderOf(program_);
  if (!CreateProcessW(program_.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                      &pi))
    return -1;
  CloseHandle(pi.hThread);
  DWORD code = DWORD(-1);
  if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  return int(code);
}

// A wait of 0 ms only asks. Unlike the exit code, it cannot mistake a program that ended with 259
// (STILL_ACTIVE) for a running one.
bool JourneyApp::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

// Text for failure messages, with a leading space as it follows other words directly; empty while
// the program runs or before it was started. In hexadecimal a crash is easy to spot, such as
// 0xC0000005 for an access violation.
std::string JourneyApp::Ended() const {
  if (!process_ || Running()) return "";
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  char text[64];
  wsprintfA(text, " (the program ended with status 0x%08lX)", static_cast<unsigned long>(code));
  return text;
}

// Gives -1 if the program was never started or is still running at the end. It records no test
// failure, so the caller has to check the result.
int JourneyApp::WaitForExit(DWORD timeoutMs) {
  if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return int(code);
}

// The test runs at least once, even with a time-out of 0, and always before the clock is checked.
// ADD_FAILURE does not stop the calling test, so callers must look at the result before going on.
bool JourneyApp::WaitFor(const std::string& what, const std::function<bool(const UiMap&)>& test, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    // A new map each round, gone at its end. A test that wants to keep an element or window has to
    // copy it, as the callers below do, and not hold a pointer.
    UiMap map = Map();
    if (test(map)) return true;
    if (GetTickCount64() >= end) {
      ADD_FAILURE() << "waited " << timeoutMs << " ms for " << what << Ended()
                    << "; the screen shows:\n"
                    << map.Describe();
      Shot("timeout");
      return false;
    }
    Sleep(kPollMs);
  }
}

std::optional<UiElement> JourneyApp::WaitShown(std::u16string_view name, long row, DWORD timeoutMs) {
  std::optional<UiElement> found;
  WaitFor("the element " + testsupport::ToUtf8(name) + (row >= 0 ? " of row " + std::to_string(row) : ""),
          [&](const UiMap& map) {
            if (const UiElement* e = map.Find(name, row)) found = *e;
            return found.has_value();
          },
          timeoutMs);
  return found;
}

std::optional<UiWindow> JourneyApp::WaitWindow(std::u16string_view name, DWORD timeoutMs) {
  std::optional<UiWindow> found;
  WaitFor("the window " + testsupport::ToUtf8(name),
          [&](const UiMap& map) {
            if (const UiWindow* w = map.Window(name)) found = *w;
            return found.has_value();
          },
          timeoutMs);
  return found;
}

// Succeeds at once if the window is not in the map at all, so a caller should have seen it open
// first.
bool JourneyApp::WaitWindowGone(std::u16string_view name, DWORD timeoutMs) {
  return WaitFor("the window " + testsupport::ToUtf8(name) + " to close",
                 [&](const UiMap& map) { return map.Window(name) == nullptr; }, timeoutMs);
}

bool JourneyApp::Click(std::u16string_view name, long row) { return ClickIn(u"", name, row); }

namespace {

// The host counts as well as the rectangle, since another window may show an element at the same
// place.
bool SameSpot(const UiElement& a, const UiElement& b) {
  return a.host == b.host && EqualRect(&a.rc, &b.rc);
}

// Whether a click at the element's middle reaches its host.
bool Uncovered(const UiElement& e) {
  HWND under = WindowFromPoint(e.ScreenCentre());
  // The window under the point may be a child of the host or of its parent, so the top-level
  // windows are compared.
  return under && GetAncestor(under, GA_ROOT) == GetAncestor(e.host, GA_ROOT);
}

}  // namespace

// Waits until two looks in a row find the element at the same spot with nothing over its middle.
// Tops of 300, 260 and 260 settle on the third look.
std::optional<UiElement> JourneyApp::WaitSettled(const std::string& what,
                                                 const std::function<const UiElement*(const UiMap&)>& find,
                                                 DWORD timeoutMs) {
  std::optional<UiElement> before, settled;
  WaitFor(what, [&](const UiMap& map) {
    const UiElement* now = find(map);
    if (now && before && SameSpot(*now, *before) && Uncovered(*now)) settled = *now;
    if (now) before = *now;
    else before.reset();
    return settled.has_value();
  }, timeoutMs);
  return settled;
}

// With an empty window name the element is looked for in the whole map, otherwise only in that
// window. Disabled or hidden elements count as missing, so the wait goes on until they can take a
// click.
bool JourneyApp::ClickIn(std::u16string_view window, std::u16string_view name, long row) {
  const std::string where = window.empty() ? "" : " in " + testsupport::ToUtf8(window);
  std::optional<UiElement> target =
      WaitSettled("the element " + testsupport::ToUtf8(name) + where + " shown and enabled", [&](const UiMap& map) {
        const UiElement* e = nullptr;
        if (window.empty()) e = map.Find(name, row);
        // A window still disabled by a dialog that just ended takes no click.
        else if (const UiWindow* w = map.Window(window)) e = IsWindowEnabled(w->hwnd) ? w->Find(name, row) : nullptr;
        return e && e->Shown() && !e->disabled ? e : nullptr;
      });
  if (!target) return false;
  // The qualifier is needed: a plain Click here would mean the member function, which calls this
  // one.
  journey::Click(target->ScreenCentre());
  return true;
}

// The text has to match in full; when several elements show it, the first in the map's order is
// clicked.
bool JourneyApp::ClickText(std::u16string_view text) {
  std::optional<UiElement> target =
      WaitSettled("an element showing \"" + testsupport::ToUtf8(text) + "\"", [&](const UiMap& map) -> const UiElement* {
        for (const UiWindow& w : map.Windows())
          for (const UiElement& e : w.elements)
            if (e.Shown() && !e.disabled && e.text == text) return &e;
        return nullptr;
      });
  if (!target) return false;
  journey::Click(target->ScreenCentre());
  return true;
}

// Opens the drop-down, rolls it until the item is listed, clicks it, and waits for the list to
// close. With shown set it also waits for the combo to show the item; pass false for a combo that
// does not keep the choice as its text.
bool JourneyApp::ChooseInCombo(std::u16string_view combo, std::u16string_view item, long row, bool shown) {
  std::optional<UiElement> box = WaitShown(combo, row);
  if (!box || !Click(combo, row)) return false;
  std::optional<UiElement> target;
  const std::string what = "the drop-down row \"" + testsupport::ToUtf8(item) + "\"";
  // At most 40 notches, so an item that is not in the list ends in a failure and not in an endless
  // loop.
  for (int roll = 0; roll < 40 && !target; ++roll) {
    std::optional<UiElement> any;
    WaitFor("the open drop-down", [&](const UiMap& map) {
      if (const UiElement* e = map.FindItem(u"listbox-row", item)) target = *e;
      for (const UiWindow& w : map.Windows())
        for (const UiElement& e : w.elements)
          if (e.cls == u"listbox-row" && e.Shown()) any = e;
      return target || any;
    });
    if (!any) return false;
    // Not in view yet: the list rolls on under the wheel, a notch at a
    // time. The next notch waits until the list has rolled: notches queued
    // faster than a busy program takes them roll on past the row after it
    // is found, and the click lands on its neighbour.
    if (!target) {
      // A row to watch: the list has rolled once this row has moved or left the map. At the end of
      // the list it does neither, and the wait runs out after kRollWaitMs.
      const UiElement before = *any;
      Wheel(any->ScreenCentre(), -1);
      for (const ULONGLONG end = GetTickCount64() + kRollWaitMs; GetTickCount64() < end; Sleep(kPollMs)) {
        UiMap map = Map();
        const UiElement* now = map.FindItem(u"listbox-row", before.text);
        if (!now || !SameSpot(*now, before)) break;
      }
    }
  }
  if (!target) {
    ADD_FAILURE() << "no " << what << " in the drop-down of " << testsupport::ToUtf8(combo);
    return false;
  }
  // The list may still be rolling: the row is clicked where it comes to rest.
  target = WaitSettled(what, [&](const UiMap& map) { return map.FindItem(u"listbox-row", item); });
  if (!target) return false;
  Shot("dropdown");
  journey::Click(target->ScreenCentre());
  if (!WaitFor("the drop-down to close",
               [&](const UiMap& map) { return map.FindItem(u"listbox-row", item) == nullptr; }))
    return false;
  // Only the window that held the combo at the start is searched, because another window may have
  // an element of the same name.
  return !shown || WaitFor("the combo " + testsupport::ToUtf8(combo) + " showing " + what, [&](const UiMap& map) {
    for (const UiWindow& w : map.Windows())
      if (w.hwnd == box->host) {
        const UiElement* e = w.Find(combo, row);
        return e && e->text == item;
      }
    return false;
  });
}

// Opens the menu, moves onto the item, then presses, each step waiting for the one before it to
// show. The entry is copied from the map, so its place is still known after that map is gone.
bool JourneyApp::ChooseInMenu(std::u16string_view opener, std::u16string_view item) {
  if (!Click(opener)) return false;
  std::optional<UiElement> entry;
  if (!WaitFor("the menu item \"" + testsupport::ToUtf8(item) + "\"", [&](const UiMap& map) {
        if (const UiElement* e = map.FindItem(u"menuitem", item)) entry = *e;
        return entry.has_value();
      }))
    return false;
  Shot("menu");
  // The menu tracks the pointer: the item lights up under it before the press.
  MoveMouse(entry->ScreenCentre());
  // The highlight is read from the item's checked state; pressing earlier could come before the
  // menu has noticed the pointer.
  if (!WaitFor("the menu item \"" + testsupport::ToUtf8(item) + "\" under the pointer", [&](const UiMap& map) {
        const UiElement* e = map.FindItem(u"menuitem", item);
        return e && e->checked;
      }))
    return false;
  journey::Click(entry->ScreenCentre());
  return WaitFor("the menu to close", [](const UiMap& map) { return map.Menu() == nullptr; });
}

HWND JourneyApp::ShownSystemDialog() const {
  ProcessWindows search{pid_, {}};
  EnumWindows(&CollectDialogs, LPARAM(&search));
  // EnumWindows goes from the top down, so with several dialogs open the front one is returned.
  return search.found.empty() ? nullptr : search.found.front();
}

HWND JourneyApp::WaitSystemDialog(DWORD timeoutMs) {
  HWND dialog = nullptr;
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!(dialog = ShownSystemDialog()) && GetTickCount64() < end) Sleep(kPollMs);
  if (!dialog) {
    ADD_FAILURE() << "no system dialog of the program within " << timeoutMs << " ms; the screen shows:\n"
                  << Map().Describe();
    Shot("no_dialog");
  }
  return dialog;
}

// Hidden counts as gone, like destroyed. Running out of time is only returned, not recorded as a
// failure, so AnswerFilePicker can use it as a probe.
bool JourneyApp::WaitSystemDialogGone(HWND dialog, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (IsWindow(dialog) && IsWindowVisible(dialog)) {
    if (GetTickCount64() >= end) return false;
    Sleep(kPollMs);
  }
  return true;
}

// Types the path into the picker's file-name box and confirms it with Return. True means that the
// dialog closed, not that the program has opened the path.
bool JourneyApp::AnswerFilePicker(const std::u16string& path, bool folder) {
  HWND dialog = WaitSystemDialog();
  if (!dialog) return false;
  // The dialog fills its views after it shows.
  Sleep(500);
  Shot("picker");
  EditSearch search;
  EnumChildWindows(dialog, &FindNameBox, LPARAM(&search));
  if (!search.best) {
    ADD_FAILURE() << "the picker has no file-name box";
    return false;
  }
  RECT rc{};
  GetWindowRect(search.best, &rc);
  // The click puts the keyboard focus into the box, where the typed path has to go.
  journey::Click(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  TypeText(path);
  Sleep(200);
  Shot("picker_typed");
  PressKey(VK_RETURN);
  // In a folder picker the first Return may only step into the typed folder. If the dialog is
  // still there after 2 s, a second Return accepts it.
  if (folder && !WaitSystemDialogGone(dialog, 2000)) {
    Shot("picker_in_folder");
    PressKey(VK_RETURN);
  }
  if (!WaitSystemDialogGone(dialog)) {
    ADD_FAILURE() << "the picker stayed open after " << testsupport::ToUtf8(path) << " was typed";
    Shot("picker_stayed");
    return false;
  }
  return true;
}

void JourneyApp::Shot(const std::string& step) {
  // What was painted last reaches the X server's screen a moment later.
  Sleep(150);
  char number[8];
  // Two digits keep the shots of a journey in order when sorted by name: the third shot, at step
  // "menu", of a journey "open" is journey_open_03_menu.png.
  wsprintfA(number, "%02d", ++shot_);
  kit::SBitmapPtr shot =
      CaptureScreenRect(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  // A capture that fails is passed over, as screenshots only help with reading a result. Its
  // number is used up all the same.
  if (!shot) return;
  const std::u16string file =
      testsupport::ScreenshotPath(testsupport::ToUtf16("journey_" + name_ + "_" + number + "_" + step + ".png"));
  kit::SaveBitmapAsPng(*shot, file);
}

}  // namespace journey
