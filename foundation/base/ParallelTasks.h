// Splits pure computation (parsing, formatting) over the machine's cores.
// The tasks run on a pool of Win32 threads started once, so they may call
// Win32 too.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// The threads worth starting for CPU-bound work: the processors online,
// at most 8, at least 1.
size_t ParallelWorkerCount();

// Starts the pool's threads now, in the background, rather than at the
// first parallel work, which then finds them running: the program calls it
// once its window is up. With wait, returns once all have started. Later
// calls start nothing more.
void StartParallelWorkers(bool wait = false);

// Runs task(0) ... task(count - 1), each once, on up to workers threads
// (the calling thread is one of them), and returns when all are done. A task
// that throws ends quietly; tasks report failure through their own results.
// Safe from several threads at once and from inside a task.
void RunParallel(size_t count, size_t workers, const std::function<void(size_t)>& task);

// task(0) ... task(count - 1) offered to up to helpers threads of the pool
// while the calling thread goes on with other work, for tasks that help
// with work the caller can finish alone: tasks no helper has begun by Wait
// are never run. Wait (or the destructor) returns once every task begun has
// ended. A task that throws ends quietly.
class ParallelHelpers {
 public:
  ParallelHelpers(size_t count, size_t helpers, std::function<void(size_t)> task);
  ~ParallelHelpers();
  ParallelHelpers(const ParallelHelpers&) = delete;
  ParallelHelpers& operator=(const ParallelHelpers&) = delete;

  void Wait();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
