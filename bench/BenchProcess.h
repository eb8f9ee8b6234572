// What the benchmarks read of their own process and how they run jobs: the
// resident memory Linux reports, and the runnable manager's completions
// pumped on a message-only window as the main window would.
#pragma once

#include <windows.h>

#include <cstddef>

// Peak resident size since the last ResetPeak, in MiB (Linux's high-water mark).
double PeakMiB();
// Resident size now, in MiB.
double CurrentMiB();
void ResetPeak();

// A message-only window that hands message 11110 to the runnable manager.
HWND MakeBenchWindow();
// Pumps messages until count completions have been seen.
void PumpUntil(const size_t& done, size_t count);
