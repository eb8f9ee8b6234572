// Start-up time of the real program: from launch to its main window shown
// and painted (visible, and its queue has handled everything the first
// frame needs). Run through bench/startup_bench.sh, which prepares the
// data folder and gives the cold case a stopped Wine server.
//
//   startup_bench launch <program> [runs]   warm: the Wine server is already
//                                           up (this process keeps it);
//                                           prints each run and the median
//   startup_bench watch <t0-unix-ms>        waits for a main window started
//                                           by the script at t0, prints the
//                                           time since t0, then closes it
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char16_t kClass[] = u"MainClsZAVRO";
const char16_t kTitle[] = u"柏帆VCF转换器";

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

int Launch(const std::u16string& program, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    std::u16string command = u"\"" + program + u"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const double t0 = UnixMs();
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      std::fprintf(stderr, "cannot start the program\n");
      return 1;
    }
    HWND hwnd = WaitPainted(60000);
    const double ms = UnixMs() - t0;
    if (!hwnd) {
      std::fprintf(stderr, "no main window\n");
      TerminateProcess(pi.hProcess, 1);
      return 1;
    }
    times.push_back(ms);
    std::printf("warm run %d: %.0f ms\n", i + 1, ms);
    CloseProgram(hwnd);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  std::sort(times.begin(), times.end());
  std::printf("warm median: %.0f ms (min %.0f, max %.0f, %d runs)\n", times[times.size() / 2], times.front(),
              times.back(), runs);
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
