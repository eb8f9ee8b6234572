#include "foundation/base/ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "foundation/base/Win32Thread.h"

size_t ParallelWorkerCount() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return std::clamp<size_t>(info.dwNumberOfProcessors, 1, 8);
}

void RunParallel(size_t count, size_t workers, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  std::atomic<size_t> next{0};
  auto drain = [&] {
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      try {
        task(i);
      } catch (...) {
        // The task's own result says it failed.
      }
    }
  };
  workers = std::clamp<size_t>(workers, 1, count);
  std::vector<HANDLE> threads;
  for (size_t w = 1; w < workers; ++w) {
    if (HANDLE thread = StartWin32Thread(drain)) threads.push_back(thread);
  }
  // Without extra threads the caller does every task itself.
  drain();
  for (HANDLE thread : threads) JoinAndCloseThread(thread);
}
