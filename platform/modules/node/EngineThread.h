// The module's own thread: the work that waits for the browser (its first
// answer, making and attaching the views' pages) runs here one piece after
// another, so the program's window thread never waits for the browser.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace node {

class EngineThread {
 public:
  EngineThread() = default;
  ~EngineThread() { Stop(); }
  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;

  // False when no thread could be made.
  bool Start();
  // Runs work after everything posted before it; dropped once stopping.
  void Post(std::function<void()> work);
  // Drops the work not begun; the piece under way runs to its end.
  void Cancel();
  // Cancels and waits for the thread to end.
  void Stop();

 private:
  void Run();

  HANDLE thread_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  bool stopping_ = false;
};

}  // namespace node
