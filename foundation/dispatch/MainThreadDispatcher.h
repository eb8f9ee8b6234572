// Hands small tasks from any thread to the main (user-interface) thread,
// through message 31027 to the main window: asynchronous tasks are posted,
// synchronous ones sent (the caller waits until the task has run).
//
// Before the main window is the target, an asynchronous task waits in a
// queue until FlushPending (the window base calls it on WM_INITDIALOG), a
// synchronous task asked on the main thread runs at once, and one asked on
// another thread waits for the window, or gives up when the dispatcher shuts
// down. Queued tasks are flushed in task-id order.
//
// Tasks belong to an owner (CMgrMainThreadTask), which keeps each task until
// it has run. A message 31027 is acted on only when its owner is registered
// and still lists the task, compared by identity before the task is touched,
// so a stale or forged message runs nothing.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

constexpr UINT kMainThreadTaskMessage = 31027;

class CMgrMainThreadTask;

// The interface form of a task.
class IMainThreadCall {
 public:
  virtual ~IMainThreadCall() = default;
  virtual int Run(int32_t arg1, int32_t arg2, int32_t arg3) = 0;
};

struct MainThreadTask {
  using Function = std::function<int(int32_t, int32_t, int32_t)>;
  enum Kind : int32_t { kInterface = 0, kFunction = 1 };

  CMgrMainThreadTask* owner = nullptr;
  int32_t kind = kFunction;
  int32_t task_id = 0;
  int32_t arg1 = 0;
  int32_t arg2 = 0;
  int32_t arg3 = 0;
  std::shared_ptr<IMainThreadCall> object;
  Function function;
  bool synchronous = false;

  // Calls the function or the object with the three arguments; 0 when there
  // is nothing to call. An exception is caught here: tasks run inside window
  // procedures.
  int Run() const;
};

// The next value of the one process-wide counter owners and tasks draw from.
int32_t NextMainThreadTaskId();

class CMainThreadDispatcher {
 public:
  // The process-wide dispatcher, made on first use by the thread that uses it
  // first (that thread is the main thread). It is never destroyed;
  // ShutdownMainThreadDispatcher ends it at program exit.
  static CMainThreadDispatcher& GetInstance();

  // The calling thread is the main thread.
  CMainThreadDispatcher();
  // Shutdown.
  ~CMainThreadDispatcher();
  CMainThreadDispatcher(const CMainThreadDispatcher&) = delete;
  CMainThreadDispatcher& operator=(const CMainThreadDispatcher&) = delete;

  void SetWindow(HWND window);
  HWND GetWindow() const;
  DWORD GetMainThreadId() const { return main_thread_id_; }

  void RegisterOwner(CMgrMainThreadTask* owner, bool add);
  bool IsOwnerRegistered(int32_t owner_id) const;

  void QueuePending(int32_t owner_id, MainThreadTask* task);
  // Hands the task of a registered owner over; see the header comment.
  // Returns whether it ran or was handed to the window (false when a
  // synchronous wait gave up at shut-down or nothing could take it).
  bool Dispatch(int32_t owner_id, MainThreadTask* task, bool synchronous);
  // Hands queued tasks to the window, in task-id order; nothing without one.
  void FlushPending();
  size_t GetPendingCount() const;

  // For the target window's message map: runs the task of message 31027
  // (true, result set) and forgets the window when it is destroyed
  // (WM_NCDESTROY, false). Anything else is not ours (false).
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result = nullptr);
  // The main window is going: later tasks wait (or run inline) again.
  void OnWindowDestroyed(HWND window);

  // Wakes and releases synchronous callers still waiting for a window, and
  // runs the queued tasks on the calling thread. Later synchronous callers on
  // other threads no longer wait.
  void Shutdown();

 private:
  struct PendingEntry {
    int32_t owner_id;
    int32_t task_id;
    MainThreadTask* task;
  };

  // Takes the task from its owner's waiting list when the owner is registered
  // and still lists it; null otherwise. The caller runs and frees it.
  std::unique_ptr<MainThreadTask> Claim(int32_t owner_id, const MainThreadTask* task);
  static void RunClaimed(std::unique_ptr<MainThreadTask> task, LRESULT* result);

  mutable std::mutex lock_;
  std::condition_variable window_set_;
  DWORD main_thread_id_;
  HWND window_ = nullptr;
  bool shutting_down_ = false;
  std::vector<PendingEntry> pending_;
  std::map<int32_t, CMgrMainThreadTask*> owners_;
};

// Program tear-down of the process-wide dispatcher.
void ShutdownMainThreadDispatcher();

// An owner of tasks: makes them, keeps them until they have run and hands
// them to its dispatcher. Tasks still waiting when the owner is destroyed run
// on the destroying thread.
class CMgrMainThreadTask {
 public:
  explicit CMgrMainThreadTask(CMainThreadDispatcher& dispatcher = CMainThreadDispatcher::GetInstance());
  virtual ~CMgrMainThreadTask();
  CMgrMainThreadTask(const CMgrMainThreadTask&) = delete;
  CMgrMainThreadTask& operator=(const CMgrMainThreadTask&) = delete;

  int32_t GetId() const { return id_; }

  // Both return the task id.
  int32_t PostTask(MainThreadTask::Function function, int32_t arg1, int32_t arg2, int32_t arg3, bool synchronous);
  int32_t PostTask(std::shared_ptr<IMainThreadCall> object, int32_t arg1, int32_t arg2, int32_t arg3,
                   bool synchronous);

  bool Finish(int32_t task_id);
  bool HasWaiting(int32_t task_id) const;
  size_t GetWaitingCount() const;
  int MarkRunning(int32_t task_id);
  // Frees every task without running it.
  bool Clear();

  // Removes the task from the waiting list when it is listed there (compared
  // by identity) and hands it over; null otherwise.
  std::unique_ptr<MainThreadTask> TakeWaiting(const MainThreadTask* task);

 private:
  int32_t Post(std::unique_ptr<MainThreadTask> task);

  CMainThreadDispatcher& dispatcher_;
  const int32_t id_;
  mutable std::mutex lock_;
  std::map<int32_t, std::unique_ptr<MainThreadTask>> waiting_;
  std::map<int32_t, std::unique_ptr<MainThreadTask>> running_;
};
