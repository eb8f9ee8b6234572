// How soon the real program answers a click: each change timed from the
// real input (SendInput: the button's release, the wheel's notch) to the
// paint that shows it, against the floor, a bare window of the main
// window's size in a small program (click_floor) repainted whole on a
// click. Run through bench/click_bench.sh, which gives it a display, a Wine
// prefix and server of its own and the folder of 10,000 files.
//
//   click_bench <rounds> <folder of files> <floor program> <label>=<program>...
//
// Each round starts every program once (in the order given, so a change in
// the machine's load reaches all), times every step in it, closes it, and
// times the floor. The program runs with its UI map on (platform/kit/
// UiMap.h): a host writes its map after it paints, so the time of the map
// file that first shows the change is when that paint was done; the floor
// writes a marker file the same way. Prints each step's median and range
// per program, the floor's, and each median over the floor.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/journey/RealInput.h"

namespace {

using journey::JourneyApp;
using journey::UiElement;
using journey::UiMap;
using journey::UiWindow;

constexpr DWORD kStepTimeoutMs = 20000;
// Long enough for the pointer's own hover paint to be over before the press.
constexpr DWORD kHoverMs = 150;
constexpr int kFloorClicksPerRound = 3;
constexpr double kMenuDrawnMs = 300;

double UnixMs(const FILETIME& ft) {
  ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
  return double(t.QuadPart - 116444736000000000ULL) / 10000.0;
}

double NowMs() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  return UnixMs(ft);
}

// When the file was last written, in Unix milliseconds; 0 when it is not there.
double WrittenMs(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return UnixMs(data.ftLastWriteTime);
}

// The map file a window writes (platform/kit/UiMap.cpp names them so).
std::u16string MapFile(const std::u16string& folder, HWND hwnd, bool menu) {
  std::u16string hex;
  for (UINT_PTR v = reinterpret_cast<UINT_PTR>(hwnd); v || hex.empty(); v >>= 4)
    hex.insert(hex.begin(), u"0123456789abcdef"[v & 15]);
  return folder + u"\\" + (menu ? u"menu-" : u"") + hex + u".txt";
}

void SendMouse(DWORD flags, DWORD data = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  SendInput(1, &in, sizeof in);
}

// A click there; the time its release was given.
double TimedClick(POINT pt) {
  journey::MoveMouse(pt);
  Sleep(kHoverMs);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  Sleep(40);
  const double t0 = NowMs();
  SendMouse(MOUSEEVENTF_LEFTUP);
  return t0;
}

// One notch of the wheel towards the user there; the time it was given.
double TimedWheel(POINT pt) {
  journey::MoveMouse(pt);
  Sleep(kHoverMs);
  const double t0 = NowMs();
  SendMouse(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
  return t0;
}

// The screen of one place, grabbed again and again: when what shows there
// last changed.
class ScreenWatch {
 public:
  explicit ScreenWatch(RECT rc) : rc_(rc) {
    screen_ = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen_);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), rc.right - rc.left, -(rc.bottom - rc.top), 1, 32, BI_RGB};
    dib_ = CreateDIBSection(memory_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(memory_, dib_);
    last_.resize(size_t(rc.right - rc.left) * size_t(rc.bottom - rc.top));
    Grab();
  }
  ~ScreenWatch() {
    SelectObject(memory_, old_);
    DeleteObject(dib_);
    DeleteDC(memory_);
    ReleaseDC(nullptr, screen_);
  }
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  // Grabs the place once; true when it differs from the last grab, whose
  // time is then when it last changed.
  bool Grab() {
    BitBlt(memory_, 0, 0, rc_.right - rc_.left, rc_.bottom - rc_.top, screen_, rc_.left, rc_.top, SRCCOPY);
    GdiFlush();
    const double now = NowMs();
    const auto* px = static_cast<const uint32_t*>(bits_);
    if (std::equal(last_.begin(), last_.end(), px)) return false;
    std::copy(px, px + last_.size(), last_.begin());
    changed_ = now;
    return true;
  }
  double Changed() const { return changed_; }

 private:
  RECT rc_;
  HDC screen_ = nullptr, memory_ = nullptr;
  HBITMAP dib_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
  std::vector<uint32_t> last_;
  double changed_ = 0;
};

// How long the screen stays still before a change counts as shown whole.
constexpr double kStillMs = 700;

// What a step waits for: the window that shows the change, or null.
using Shows = std::function<const UiWindow*(const UiMap&)>;

// What one step cost: from the input to the paint whose map first showed
// the change (the program's own word), and to the last change the screen
// showed of it; -1 on time-out.
struct Times {
  double paint = -1, screen = -1;
};

// Gives the input (act returns when it was given) and times it; painted
// tells when the change is done, in Unix ms, 0 before.
Times TimeStep(RECT place, const std::function<double()>& act, const std::function<double()>& painted) {
  ScreenWatch watch(place);
  const double t0 = act();
  Times times;
  const ULONGLONG end = GetTickCount64() + kStepTimeoutMs;
  while (GetTickCount64() < end) {
    watch.Grab();
    if (times.paint < 0) {
      const double done = painted();
      if (done > 0) times.paint = done - t0;
    }
    if (times.paint >= 0 && NowMs() - std::max(watch.Changed(), t0) >= kStillMs) {
      times.screen = watch.Changed() > t0 ? watch.Changed() - t0 : times.paint;
      return times;
    }
  }
  return times;
}

// When the map first showed the change: the time its file was written.
std::function<double()> MapShows(const JourneyApp& app, const Shows& shows) {
  return [&app, shows]() -> double {
    const UiMap map = app.Map();
    const UiWindow* w = shows(map);
    if (!w) return 0;
    const bool menu = w->name == u"menu";
    const double written = WrittenMs(MapFile(app.MapFolder(), w->hwnd, menu));
    // A menu's file is written again as each item is drawn: its last item
    // is drawn once the file has kept its time a while.
    return menu && NowMs() - written < kMenuDrawnMs ? 0 : written;
  };
}

const UiElement* ShownIn(const UiMap& map, std::u16string_view window, std::u16string_view element) {
  const UiWindow* w = map.Window(window);
  const UiElement* e = w ? w->Find(element) : nullptr;
  return e && e->Shown() ? e : nullptr;
}

// The window when it shows the element.
Shows WindowShowing(std::u16string window, std::u16string element) {
  return [window, element](const UiMap& map) -> const UiWindow* {
    return ShownIn(map, window, element) ? map.Window(window) : nullptr;
  };
}

// The main window is shown and enabled (no dialog's mask over it).
bool MainTakesInput(const UiMap& map) {
  const UiWindow* main = map.Window(u"XML_MAINWND");
  return main && IsWindowEnabled(main->hwnd);
}

using Results = std::map<std::string, std::vector<double>>;

// Each step's times as the screen showed them, and as the program painted them.
struct StepResults {
  Results screen, paint;
};

class Round {
 public:
  Round(JourneyApp& app, RECT place, StepResults& results) : app_(app), place_(place), results_(results) {}

  // A click on the element, timed until shows holds; false when it never did.
  bool Click(const std::string& step, std::u16string_view window, std::u16string_view element, const Shows& shows) {
    const std::optional<UiElement> e = app_.WaitSettled(step, [&](const UiMap& map) {
      return ShownIn(map, window, element);
    });
    if (!e) return false;
    return Record(step, TimeStep(place_, [&] { return TimedClick(e->ScreenCentre()); }, MapShows(app_, shows)));
  }

  // A menu item of the caption menu, timed until shows holds.
  bool MenuItem(const std::string& step, std::u16string_view item, const Shows& shows) {
    if (!app_.ClickIn(u"XML_MAINWND", u"btn_menu")) return false;
    const std::optional<UiElement> e = app_.WaitSettled(step, [&](const UiMap& map) {
      return map.FindItem(u"menuitem", item);
    });
    if (!e) return false;
    // The menu tracks the pointer: the item lights up under it before the press.
    journey::MoveMouse(e->ScreenCentre());
    if (!app_.WaitFor("the menu item under the pointer", [&](const UiMap& map) {
          const UiElement* lit = map.FindItem(u"menuitem", item);
          return lit && lit->checked;
        }))
      return false;
    return Record(step, TimeStep(place_, [&] { return TimedClick(e->ScreenCentre()); }, MapShows(app_, shows)));
  }

  bool Record(const std::string& step, Times times) {
    if (times.screen < 0) {
      std::fprintf(stderr, "%s never showed; the screen shows:\n%s\n", step.c_str(), app_.Map().Describe().c_str());
      return false;
    }
    results_.screen[step].push_back(times.screen);
    results_.paint[step].push_back(times.paint);
    std::printf("  %s: %.0f ms on the screen, %.0f ms painted\n", step.c_str(), times.screen, times.paint);
    std::fflush(stdout);
    return true;
  }

  // Escape, and the window waited for until it is gone and the main window
  // takes input again (its mask goes first, then it is enabled).
  bool Dismiss(std::u16string_view window) {
    journey::PressKey(VK_ESCAPE);
    if (!app_.WaitWindowGone(window, 3000) &&
        !(app_.ClickIn(window, u"btn_close") && app_.WaitWindowGone(window)))
      return false;
    return app_.WaitFor("the main window enabled", MainTakesInput);
  }

 private:
  JourneyApp& app_;
  RECT place_;
  StepResults& results_;
};

struct Page {
  const char16_t* tile;
  const char* name;
  const char16_t* dataFormat;  // the layout of its "数据格式设置"
};

const Page kPages[] = {
    {u"btn_excel_to_vcf", "excel_to_vcf", u"XML_OTHER_TO_VCF_CONFIG"},
    {u"btn_txt_to_vcf", "txt_to_vcf", u"XML_OTHER_TO_VCF_CONFIG"},
    {u"btn_vcf_to_excel", "vcf_to_excel", u"XML_VCF_CONFIG"},
};

// The lowest list row in view, -1 when none shows.
long TopRow(const UiMap& map) {
  const UiWindow* main = map.Window(u"XML_MAINWND");
  long top = -1;
  if (!main) return top;
  for (const UiElement* e : main->FindAll(u"file_name"))
    if (e->Shown() && e->row >= 0 && (top < 0 || e->row < top)) top = e->row;
  return top;
}

// Every step once in a freshly started program.
// place: where its main window stands.
bool RunProgram(const std::u16string& program, const std::u16string& listFolder, StepResults& results,
                RECT& place) {
  SetEnvironmentVariableW(u"ZAVRO_JOURNEY_PROGRAM", program.c_str());
  JourneyApp app("click_bench");
  if (!app.Start()) return false;
  Sleep(3000);  // the web engine's browser let run, the first frames done
  const UiMap started = app.Map();
  if (const UiWindow* main = started.Window(u"XML_MAINWND")) GetWindowRect(main->hwnd, &place);
  if (IsRectEmpty(&place)) return false;
  Round round(app, place, results);

  for (const Page& page : kPages) {
    if (!round.Click(std::string("home -> ") + page.name, u"XML_MAINWND", page.tile,
                     WindowShowing(u"XML_MAINWND", u"btn_add_file")))
      return false;
    if (!round.Click(std::string("data format of ") + page.name, u"XML_MAINWND", u"btn_config",
                     WindowShowing(page.dataFormat, u"btn_ok")) ||
        !round.Dismiss(page.dataFormat))
      return false;
    if (!round.Click(std::string(page.name) + " -> home", u"XML_MAINWND", u"btn_back_welcome",
                     WindowShowing(u"XML_MAINWND", page.tile)))
      return false;
  }

  if (!round.Click("caption menu", u"XML_MAINWND", u"btn_menu",
                   [](const UiMap& map) { return map.Menu(); }))
    return false;
  journey::PressKey(VK_ESCAPE);
  if (!app.WaitFor("the menu closed", [](const UiMap& map) { return !map.Menu(); })) return false;

  if (!round.Click("close question", u"XML_MAINWND", u"btn_close", WindowShowing(u"XML_DLG_TIP", u"btn_ok")) ||
      !app.ClickIn(u"XML_DLG_TIP", u"btn_no") || !app.WaitWindowGone(u"XML_DLG_TIP") ||
      !app.WaitFor("the main window enabled", MainTakesInput))
    return false;
  if (!round.MenuItem("settings dialog", u"通用设置", WindowShowing(u"XML_SETTING", u"btn_close")) ||
      !round.Dismiss(u"XML_SETTING"))
    return false;
  if (!round.MenuItem("about dialog", u"关于我们", WindowShowing(u"XML_WKEDLG", u"btn_close")) ||
      !round.Dismiss(u"XML_WKEDLG"))
    return false;

  // The list of 10,000 files, rolled by one notch of the wheel at a time.
  if (!app.ClickIn(u"XML_MAINWND", kPages[0].tile) || !app.WaitShown(u"btn_add_dir")) return false;
  if (!app.ClickIn(u"XML_MAINWND", u"btn_add_dir") || !app.AnswerFilePicker(listFolder, true)) return false;
  if (!app.WaitFor("the list filled", [](const UiMap& map) { return TopRow(map) >= 0; }, 600000)) return false;
  const std::optional<UiElement> list = app.WaitShown(u"mclv_file");
  if (!list) return false;
  for (int notch = 0; notch < 3; ++notch) {
    const long before = TopRow(app.Map());
    const Times times = TimeStep(place, [&] { return TimedWheel(list->ScreenCentre()); },
                                 MapShows(app, [before](const UiMap& map) {
                                   return TopRow(map) != before ? map.Window(u"XML_MAINWND") : nullptr;
                                 }));
    if (!round.Record("list of 10,000 rolled", times)) return false;
    Sleep(300);
  }

  // Closed as a user does: the question, "确定", and the list's question.
  if (!app.ClickIn(u"XML_MAINWND", u"btn_close") || !app.WaitWindow(u"XML_DLG_TIP") ||
      !app.ClickIn(u"XML_DLG_TIP", u"btn_ok"))
    return false;
  return app.WaitForExit(30000) == 0;
}

// The floor's clicks of one round, each from the click to its paint's marker.
bool RunFloor(const std::u16string& floor, RECT place, StepResults& results) {
  testsupport::TempFolder temp;
  const std::u16string marker = temp.File(u"painted.txt");
  std::u16string command = u"\"" + floor + u"\"";
  for (LONG v : {place.left, place.top, place.right - place.left, place.bottom - place.top})
    command += u" " + testsupport::ToUtf16(std::to_string(v));
  command += u" \"" + marker + u"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(floor.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "cannot start the floor: error %u\n", unsigned(GetLastError()));
    return false;
  }
  CloseHandle(pi.hThread);
  bool ok = true;
  HWND hwnd = nullptr;
  for (int i = 0; i < 2000 && !hwnd; ++i, Sleep(10)) hwnd = FindWindowW(u"ClickFloor", nullptr);
  Sleep(1000);
  const POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
  for (int i = 0; ok && i < kFloorClicksPerRound; ++i) {
    const double before = WrittenMs(marker);
    const Times times = TimeStep(place, [&] { return TimedClick(middle); }, [&] {
      const double written = WrittenMs(marker);
      return written != before ? written : 0;
    });
    ok = times.screen >= 0;
    if (!ok) std::fprintf(stderr, "the floor's click %d was never painted\n", i + 1);
    if (ok) {
      std::printf("  click: %.0f ms on the screen, %.0f ms painted\n", times.screen, times.paint);
      results.screen["floor"].push_back(times.screen);
      results.paint["floor"].push_back(times.paint);
    }
  }
  if (hwnd) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hProcess);
  if (!hwnd) std::fprintf(stderr, "the floor showed no window\n");
  return ok && hwnd;
}

struct Figures {
  double median, low, high;
};

Figures Summary(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

// One row per step: each program's median (range) in ms and its ratio to
// the floor's median, as the screen showed it and as the program painted it.
void PrintTable(const std::vector<std::string>& labels, std::map<std::string, StepResults>& results,
                const std::vector<std::string>& steps, StepResults& floor) {
  const Figures screenFloor = Summary(floor.screen["floor"]), paintFloor = Summary(floor.paint["floor"]);
  std::printf("\n| step |");
  for (const std::string& label : labels)
    std::printf(" %s on the screen, ms | ÷ floor | %s painted, ms | ÷ floor |", label.c_str(), label.c_str());
  std::printf("\n|---|");
  for (size_t i = 0; i < labels.size(); ++i) std::printf("---|---|---|---|");
  std::printf("\n");
  for (const std::string& step : steps) {
    std::printf("| %s |", step.c_str());
    for (const std::string& label : labels) {
      const Figures s = Summary(results[label].screen[step]), p = Summary(results[label].paint[step]);
      std::printf(" %.0f (%.0f-%.0f) | %.1f | %.0f (%.0f-%.0f) | %.1f |", s.median, s.low, s.high,
                  s.median / screenFloor.median, p.median, p.low, p.high, p.median / paintFloor.median);
    }
    std::printf("\n");
  }
  std::printf("\nfloor, a bare window of the main window's size repainted whole on a click: %.0f ms (%.0f-%.0f) on "
              "the screen, %.0f ms (%.0f-%.0f) painted\n",
              screenFloor.median, screenFloor.low, screenFloor.high, paintFloor.median, paintFloor.low,
              paintFloor.high);
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 5) {
    std::fprintf(stderr, "usage: click_bench <rounds> <folder of files> <floor program> <label>=<program>...\n");
    return 2;
  }
  const int rounds = std::max(1, std::atoi(testsupport::ToUtf8(argv[1]).c_str()));
  const std::u16string listFolder = argv[2], floor = argv[3];
  std::vector<std::string> labels;
  std::vector<std::u16string> programs;
  for (int i = 4; i < argc; ++i) {
    const std::u16string arg = argv[i];
    const size_t eq = arg.find(u'=');
    if (eq == std::u16string::npos) return 2;
    labels.push_back(testsupport::ToUtf8(arg.substr(0, eq)));
    programs.push_back(arg.substr(eq + 1));
  }
  std::map<std::string, StepResults> results;
  std::vector<std::string> steps;
  StepResults floorResults;
  RECT place{};
  for (int r = 1; r <= rounds; ++r) {
    for (size_t p = 0; p < programs.size(); ++p) {
      std::printf("round %d, %s:\n", r, labels[p].c_str());
      StepResults& mine = results[labels[p]];
      const bool ok = RunProgram(programs[p], listFolder, mine, place);
      for (const auto& [step, times] : mine.screen)
        if (std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(step);
      if (!ok) {
        std::fprintf(stderr, "round %d of %s failed\n", r, labels[p].c_str());
        return 1;
      }
    }
    std::printf("round %d, floor:\n", r);
    if (!RunFloor(floor, place, floorResults)) {
      std::fprintf(stderr, "the floor of round %d failed\n", r);
      return 1;
    }
    std::fflush(stdout);
  }
  PrintTable(labels, results, steps, floorResults);
  return 0;
}
