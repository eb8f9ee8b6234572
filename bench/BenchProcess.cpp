/*
 * Reads the process's memory figures from Linux's /proc and runs the message loop that lets
 * background jobs report back to a benchmark.
 */
#include "bench/BenchProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/jobs/RunnableManager.h"

namespace {

// One "Name:  value kB" line of /proc/self/status, in MiB.
double StatusMiB(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kib = 0;
  const size_t n = std::strlen(key);
  // atof skips the padding and stops at the unit: "VmHWM:   20480 kB" gives 20480, returned as 20
  // MiB. A missing key gives 0, as does a missing file.
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0) kib = std::atof(line + n);
  std::fclose(f);
  return kib / 1024.0;
}

LRESULT CALLBACK BenchWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (GetRunnableManager().HandleMessage(hwnd, msg, wp, lp, result)) return result;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

double PeakMiB() { return StatusMiB("VmHWM:"); }
double CurrentMiB() { return StatusMiB("VmRSS:"); }

void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

HWND MakeBenchWindow() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = BenchWndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = u"ZavroBench";
  // A repeated call fails to register again, but the class already exists, so the window is still
  // made.
  RegisterClassW(&wc);
  return CreateWindowExW(0, wc.lpszClassName, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

// done is a reference because handlers run by DispatchMessageW raise it while this loops. WM_QUIT
// or an error ends the loop early, with done possibly below count.
void PumpUntil(const size_t& done, size_t count) {
  MSG msg;
  while (done < count && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

