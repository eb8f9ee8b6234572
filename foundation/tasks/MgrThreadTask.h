// CMgrThreadTask: a small pool of Win32 worker threads for named tasks that
// can be cancelled, paused and resumed one by one. Workers exist only while
// there is work; up to the maximum run at once, taking tasks in the order
// they were added.
//
// Locks are taken in one order only: task list, then a task's own lock, then
// the counters. A worker decides to leave under the task-list lock, the same
// lock under which new work is added, so queued work is never left without a
// worker.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/tasks/JNVector.h"
#include "foundation/tasks/Task.h"
#include "foundation/tasks/ThreadCounter.h"

class CMgrThreadTask {
 public:
  // Posted to the notify window when a worker leaves: no active worker is
  // left (1956), no worker at all is left (1957). wParam is the notify
  // object's address, lParam the manager.
  static constexpr UINT kMsgNoActive = 1956;
  static constexpr UINT kMsgNoThreads = 1957;

  CMgrThreadTask();
  explicit CMgrThreadTask(int max_threads);
  // Cancels every task, joins the workers and clears the list.
  ~CMgrThreadTask();
  CMgrThreadTask(const CMgrThreadTask&) = delete;
  CMgrThreadTask& operator=(const CMgrThreadTask&) = delete;

  // Values below 1 are taken as 1.
  void SetMaxThreads(int n);

  // False (and the task dropped) when the name is already listed.
  bool AddTask(const std::u16string& name, std::shared_ptr<ITask> task);
  // False when the name is not listed. A task gets its stop once only.
  bool CancelTask(const std::u16string& name, int32_t code);
  bool CancelTask(const std::u16string& name);
  bool PauseTask(const std::u16string& name);
  bool ResumeTask(const std::u16string& name);
  bool CancelAll(bool join, int32_t code);
  bool CancelAll(bool join);
  bool PauseAll();
  bool ResumeAll();
  // Waits for every worker thread to end. Called on a worker thread, that
  // thread is let go instead of waited for.
  void JoinWorkers();

  bool HasTask(const std::u16string& name);
  // Empty for a name that is not listed.
  std::shared_ptr<ITask> GetTask(const std::u16string& name);
  std::shared_ptr<ITask> GetTaskAt(size_t index);
  std::shared_ptr<ITask> FindTaskByState(int32_t bits);
  // The state bits, or -1 for a name that is not listed.
  int32_t GetTaskState(const std::u16string& name);
  size_t GetTaskCount();
  std::vector<std::u16string> GetTaskNames();
  bool RemoveTask(const std::shared_ptr<ITask>& task);
  bool RemoveTaskByName(const std::u16string& name);

  bool IsBusy(bool count_suspended);
  bool StartWorkersToMax();
  bool StartWorkersForQueued();

  void SetNotifyWindow(HWND hwnd);
  void SetNotifyObject(std::shared_ptr<void> object);

  CThreadCounter& Counters() { return counters_; }

 private:
  struct Worker {
    HANDLE thread;
    DWORD id;
  };

  // Under the task-list lock: reserves a worker slot when there is room.
  bool ReserveWorkerLocked();
  // Starts a worker for a reserved slot (gives the slot back on failure).
  void StartWorker();
  void WorkerLoop();
  void PostNotify(const CStateUtil& answer);

  // Per-task steps; the Locked ones run under the task-list lock.
  bool CancelStepLocked(const std::shared_ptr<ITask>& task);
  void DeliverStop(const std::shared_ptr<ITask>& task, bool with_code, int32_t code);
  bool PauseRequestLocked(const std::shared_ptr<ITask>& task);
  void CarryOutPause(const std::shared_ptr<ITask>& task);
  bool ResumeRequestLocked(const std::shared_ptr<ITask>& task);
  bool CarryOutResume(const std::shared_ptr<ITask>& task);
  bool CancelOne(const std::u16string& name, bool with_code, int32_t code);
  bool CancelEvery(bool join, bool with_code, int32_t code);
  void RemoveLocked(const std::shared_ptr<ITask>& task);
  bool AnyQueuedLocked();

  std::mutex thread_lock_;
  std::vector<Worker> workers_;
  CThreadCounter counters_;
  JNVector<std::u16string, std::shared_ptr<ITask>> tasks_;
  std::mutex task_lock_;
  std::mutex notify_lock_;
  HWND notify_window_ = nullptr;
  std::shared_ptr<void> notify_object_;
};
