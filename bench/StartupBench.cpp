// Start-up time of the real program: from launch to its main window shown
// and painted (visible, and its queue has handled everything the first
// frame needs). Run through bench/startup_bench.sh, which prepares the
// data folder and gives the cold case a stopped Wine server.
//
//   startup_bench launch <program> [runs]   warm: the Wine server is already
//                                           up (this process keeps it); each
//                                           run starts the program with its
//                                           web engine's browser and then
//                                           with the browser missing; prints
//                                           each run, the medians and their
//                                           ratio
//   startup_bench watch <t0-unix-ms>        waits for a main window started
//                                           by the script at t0, prints the
//                                           time since t0, then closes it
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char16_t kClass[] = u"MainClsZAVRO";
const char16_t kTitle[] = u"柏帆VCF转换器";
const char16_t kEngineVariable[] = u"ZAVRO_WEB_ENGINE";
const char16_t kMissingEngine[] = u"ZAVRO_WEB_ENGINE=/nonexistent";

double UnixMs() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
  return double(t.QuadPart - 116444736000000000ULL) / 10000.0;
}

// The shown and painted main window, or null after the time-out.
HWND WaitPainted(DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (GetTickCount64() < end) {
    HWND hwnd = FindWindowW(kClass, kTitle);
    DWORD_PTR ignored = 0;
    if (hwnd && IsWindowVisible(hwnd) &&
        SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored)) {
      RECT update;
      if (!GetUpdateRect(hwnd, &update, FALSE)) return hwnd;
    }
    Sleep(2);
  }
  return nullptr;
}

void CloseProgram(HWND hwnd) {
  PostThreadMessageW(GetWindowThreadProcessId(hwnd, nullptr), WM_QUIT, 0, 0);
}

// This process's environment with the web engine's browser named missing.
std::vector<char16_t> EnvironmentWithoutBrowser() {
  std::vector<char16_t> block;
  const std::u16string prefix = std::u16string(kEngineVariable) + u"=";
  if (LPWCH all = GetEnvironmentStringsW()) {
    for (const char16_t* entry = all; *entry; entry += std::char_traits<char16_t>::length(entry) + 1) {
      const std::u16string_view text(entry);
      if (text.substr(0, prefix.size()) == prefix) continue;
      block.insert(block.end(), text.begin(), text.end());
      block.push_back(0);
    }
    FreeEnvironmentStringsW(all);
  }
  const std::u16string_view missing(kMissingEngine);
  block.insert(block.end(), missing.begin(), missing.end());
  block.push_back(0);
  block.push_back(0);
  return block;
}

// One start of the program to its painted main window, in milliseconds; a
// negative number when it does not start or shows no main window.
double TimeOneStart(const std::u16string& program, char16_t* environment) {
  std::u16string command = u"\"" + program + u"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  const double t0 = UnixMs();
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                      environment ? CREATE_UNICODE_ENVIRONMENT : 0, environment, nullptr, &si, &pi)) {
    std::fprintf(stderr, "cannot start the program\n");
    return -1;
  }
  HWND hwnd = WaitPainted(60000);
  const double ms = UnixMs() - t0;
  if (!hwnd) {
    std::fprintf(stderr, "no main window\n");
    TerminateProcess(pi.hProcess, 1);
  } else {
    CloseProgram(hwnd);
  }
  WaitForSingleObject(pi.hProcess, 30000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return hwnd ? ms : -1;
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int Launch(const std::u16string& program, int runs) {
  std::vector<char16_t> without = EnvironmentWithoutBrowser();
  std::vector<double> with_times, without_times;
  // The two cases take turns, so a change in the machine's load reaches both.
  for (int i = 0; i < runs; ++i) {
    const double with_ms = TimeOneStart(program, nullptr);
    const double without_ms = TimeOneStart(program, without.data());
    if (with_ms < 0 || without_ms < 0) return 1;
    with_times.push_back(with_ms);
    without_times.push_back(without_ms);
    std::printf("warm run %d: %.0f ms with the browser, %.0f ms without\n", i + 1, with_ms, without_ms);
  }
  const double with_median = Median(with_times), without_median = Median(without_times);
  std::printf("warm median: %.0f ms with the browser (%.0f-%.0f), %.0f ms without (%.0f-%.0f), ratio %.2f (%d runs)\n",
              with_median, *std::min_element(with_times.begin(), with_times.end()),
              *std::max_element(with_times.begin(), with_times.end()), without_median,
              *std::min_element(without_times.begin(), without_times.end()),
              *std::max_element(without_times.begin(), without_times.end()), with_median / without_median, runs);
  return 0;
}

int Watch(double t0) {
  HWND hwnd = WaitPainted(120000);
  const double ms = UnixMs() - t0;
  if (!hwnd) {
    std::fprintf(stderr, "no main window\n");
    return 1;
  }
  std::printf("%.0f\n", ms);
  CloseProgram(hwnd);
  return 0;
}


double Number(const char16_t* text) {
  std::string narrow;
  for (const char16_t* c = text; *c; ++c) narrow += char(*c);
  return std::atof(narrow.c_str());
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) {
    std::fprintf(stderr, "usage: startup_bench launch <program> [runs] | watch <t0-unix-ms>\n");
    return 2;
  }
  const std::u16string mode = argv[1];
  if (mode == u"launch") return Launch(argv[2], argc > 3 ? std::max(1, int(Number(argv[3]))) : 10);
  if (mode == u"watch") return Watch(Number(argv[2]));
  return 2;
}
