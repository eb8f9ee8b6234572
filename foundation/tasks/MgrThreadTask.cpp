/*
 * Runs named tasks on a limited number of worker threads. Public calls change the list and task
 * states and reserve worker slots under task_lock_, then start threads, wake tasks or call stops
 * after releasing it, since task code may call back. A worker's turn is to leave if there are too
 * many, else carry out a resume request, else run the first queued task, else leave. Locks nest as
 * thread_lock_, task_lock_, then a task's state lock, so StartWorker must not be called with the
 * list locked.
 */
#include "foundation/tasks/MgrThreadTask.h"

#include "foundation/base/Win32Thread.h"
#include "foundation/text/FormatString.h"

namespace {

using Lock = std::lock_guard<std::mutex>;

// What a cancel has yet to do once the locks are released. The shared pointer keeps the task alive
// although its worker may take it off the list meanwhile. In a default order both flags are false,
// so its null task is not touched.
struct StopOrder {
  std::shared_ptr<ITask> task;
  bool wake = false;
  bool deliver = false;
};

}  // namespace

CMgrThreadTask::CMgrThreadTask() = default;

CMgrThreadTask::CMgrThreadTask(int max_threads) { SetMaxThreads(max_threads); }

// Workers use this object until they end, so they must be joined before its members go.
CMgrThreadTask::~CMgrThreadTask() { CancelAll(true); }

// Zero or a negative number becomes 1. Workers above a lowered maximum leave at their next turn; a
// raised one starts none by itself.
void CMgrThreadTask::SetMaxThreads(int n) { counters_.SetMax(n < 1 ? 1 : n); }

bool CMgrThreadTask::ReserveWorkerLocked() {
  // The slot is counted before the thread exists, so quick successive adds
  // never start more workers than the maximum, and never strand a task.
  if (counters_.IsFull()) return false;
  counters_.OnWorkerStart();
  return true;
}

// Called with a slot already reserved. Finished threads are reaped first so that their handles do
// not pile up, and thread_lock_ is held until the new one is recorded, so JoinWorkers cannot miss
// it.
void CMgrThreadTask::StartWorker() {
  Lock guard(thread_lock_);
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (WaitForSingleObject(it->thread, 0) == WAIT_OBJECT_0) {
      CloseHandle(it->thread);
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
  DWORD id = 0;
  HANDLE thread = StartWin32Thread([this] { WorkerLoop(); }, &id);
  if (!thread) {
    Lock list(task_lock_);
    // No thread came into being, so the reserved slot is given back.
    counters_.OnWorkerExit();
    return;
  }
  workers_.push_back({thread, id});
}

bool CMgrThreadTask::AnyQueuedLocked() {
  for (size_t i = 0; i < tasks_.Size(); ++i) {
    if (tasks_.GetAt(i)->HasAnyState(ITask::kQueued | ITask::kResumeRequested)) return true;
  }
  return false;
}

void CMgrThreadTask::RemoveLocked(const std::shared_ptr<ITask>& task) {
  for (size_t i = 0; i < tasks_.Size(); ++i) {
    if (tasks_.GetAt(i) == task) {
      tasks_.RemoveAt(i);
      return;
    }
  }
}

void CMgrThreadTask::WorkerLoop() {
  CStateUtil answer;
  for (;;) {
    std::shared_ptr<ITask> task;
    bool resume = false;
    {
      Lock list(task_lock_);
      if (counters_.IsOverFull()) {
        answer = counters_.OnWorkerExit();
        break;
      }
      for (size_t i = 0; i < tasks_.Size() && !task; ++i) {
        // A resumed task has its own thread, so this worker only hands over its slot: the count
        // grows, and at its next turn the worker leaves if there are now too many.
        resume = CarryOutResume(tasks_.GetAt(i));
        if (resume) task = tasks_.GetAt(i);
      }
      for (size_t i = 0; i < tasks_.Size() && !task; ++i) {
        const auto& candidate = tasks_.GetAt(i);
        Lock state(candidate->StateLock());
        if (candidate->HasState(ITask::kQueued)) {
          candidate->RemoveState(ITask::kQueued);
          candidate->AddState(ITask::kStarted);
          task = candidate;
        }
      }
      if (!task) {
        // The exit is counted under the same lock as the search, so a task added afterwards sees
        // the free slot and gets a new worker. Counted later, that task could be left with no one
        // to run it.
        answer = counters_.OnWorkerExit();
        break;
      }
    }
    if (resume) {
      task->NotifyStateChanged();
      continue;
    }

    HANDLE self = nullptr;
    // GetCurrentThread gives a pseudo handle that means whichever thread uses it, so a real handle
    // is made for others to use.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    task->SetThreadHandle(self);
    try {
      task->Run();
    } catch (...) {
      // A task's failure must not end the worker.
    }
    {
      Lock list(task_lock_);
      bool was_paused = false;
      {
        Lock state(task->StateLock());
        was_paused = task->HasState(ITask::kPaused);
        // Done under the list lock together with the removal, so no pause or resume can slip in
        // between and change the count for a finished task.
        task->RemoveState(ITask::kPaused | ITask::kPauseRequested | ITask::kResumeRequested);
      }
      // A task that ended while paused gives its worker back to the count.
      if (was_paused) counters_.OnThreadResumed();
      RemoveLocked(task);
    }
    task->SetThreadHandle(nullptr);
  }
  PostNotify(answer);
}

void CMgrThreadTask::PostNotify(const CStateUtil& answer) {
  // Posting does not wait for the window's thread. The messages carry bare pointers and hold no
  // reference, so the notify object and this manager must live until they are handled.
  Lock guard(notify_lock_);
  if (!notify_window_ || !IsWindow(notify_window_)) return;
  const WPARAM wp = reinterpret_cast<WPARAM>(notify_object_.get());
  const LPARAM lp = reinterpret_cast<LPARAM>(this);
  if (answer.Has(CThreadCounter::kNoActive)) PostMessageW(notify_window_, kMsgNoActive, wp, lp);
  if (answer.Has(CThreadCounter::kNoThreads)) PostMessageW(notify_window_, kMsgNoThreads, wp, lp);
}

// Refuses a null task or a name in use. No state is set here: workers start only queued tasks, so
// one added without that state waits for a resume.
bool CMgrThreadTask::AddTask(const std::u16string& name, std::shared_ptr<ITask> task) {
  if (!task) return false;
  bool start = false;
  {
    Lock list(task_lock_);
    if (tasks_.Has(name)) return false;
    tasks_.Set(name, std::move(task));
    start = ReserveWorkerLocked();
  }
  if (start) StartWorker();
  return true;
}

// An unstarted task leaves the list at once; a started one stays until Run returns. Either way
// true means the stop must still be delivered, so Stop is called even on a task that never ran.
bool CMgrThreadTask::CancelStepLocked(const std::shared_ptr<ITask>& task) {
  Lock state(task->StateLock());
  // A task already stopping or stopped gets no second stop.
  if (task->HasAnyState(ITask::kStopRequested | ITask::kStopped)) return false;
  task->AddState(ITask::kStopRequested);
  if (!task->HasState(ITask::kStarted)) {
    task->RemoveState(ITask::kQueued);
    RemoveLocked(task);
  }
  return true;
}

void CMgrThreadTask::DeliverStop(const std::shared_ptr<ITask>& task, bool with_code, int32_t code) {
  try {
    if (with_code) {
      task->StopEx(code);
    } else {
      task->Stop();
    }
  } catch (...) {
    // A task's stop that throws changes nothing for the others.
  }
}

namespace {

// Under the task-list lock: turns a requested stop into a delivered one.
StopOrder PrepareStop(const std::shared_ptr<ITask>& task, CThreadCounter& counters) {
  StopOrder order{task};
  {
    std::lock_guard<std::mutex> state(task->StateLock());
    if (!task->HasState(ITask::kStopRequested)) return order;
    // A paused thread has to wake to notice the stop, and then counts as running again.
    if (task->HasState(ITask::kPaused)) {
      task->RemoveState(ITask::kPaused);
      task->AddState(ITask::kResumed);
      order.wake = true;
    }
    task->RemoveState(ITask::kStopRequested);
    task->AddState(ITask::kStopped);
    order.deliver = true;
  }
  if (order.wake) counters.OnThreadResumed();
  return order;
}

}  // namespace

bool CMgrThreadTask::CancelOne(const std::u16string& name, bool with_code, int32_t code) {
  StopOrder order;
  {
    Lock list(task_lock_);
    if (!tasks_.Has(name)) return false;
    auto task = tasks_.Get(name);
    if (CancelStepLocked(task)) order = PrepareStop(task, counters_);
  }
  if (order.wake) order.task->NotifyStateChanged();
  if (order.deliver) DeliverStop(order.task, with_code, code);
  return true;
}

bool CMgrThreadTask::CancelTask(const std::u16string& name, int32_t code) { return CancelOne(name, true, code); }

bool CMgrThreadTask::CancelTask(const std::u16string& name) { return CancelOne(name, false, 0); }

bool CMgrThreadTask::CancelEvery(bool join, bool with_code, int32_t code) {
  std::vector<StopOrder> orders;
  {
    Lock list(task_lock_);
    // A copy is needed because CancelStepLocked removes unstarted tasks: walking A, B, C by index
    // would remove A, move B to index 0 and go on with C.
    std::vector<std::shared_ptr<ITask>> snapshot;
    for (size_t i = 0; i < tasks_.Size(); ++i) snapshot.push_back(tasks_.GetAt(i));
    for (const auto& task : snapshot) {
      if (CancelStepLocked(task)) orders.push_back(PrepareStop(task, counters_));
    }
  }
  for (const auto& order : orders) {
    if (order.wake) order.task->NotifyStateChanged();
    if (order.deliver) DeliverStop(order.task, with_code, code);
  }
  if (join) {
    JoinWorkers();
    Lock list(task_lock_);
    tasks_.Clear();
  }
  return true;
}

bool CMgrThreadTask::CancelAll(bool join, int32_t code) { return CancelEvery(join, true, code); }

bool CMgrThreadTask::CancelAll(bool join) { return CancelEvery(join, false, 0); }

// Gives true only when a running task must now be paused. An unstarted task just loses its queued
// state, and a pending resume is withdrawn, which leaves that task paused as before.
bool CMgrThreadTask::PauseRequestLocked(const std::shared_ptr<ITask>& task) {
  Lock state(task->StateLock());
  if (!task->HasState(ITask::kStarted)) {
    task->RemoveState(ITask::kQueued);  // waits until resumed
    return false;
  }
  if (task->HasState(ITask::kResumeRequested)) {
    task->RemoveState(ITask::kResumeRequested);
    return false;
  }
  if (task->HasAnyState(ITask::kStopRequested | ITask::kStopped | ITask::kPaused | ITask::kPauseRequested)) return false;
  task->AddState(ITask::kPauseRequested);
  return true;
}

void CMgrThreadTask::CarryOutPause(const std::shared_ptr<ITask>& task) {
  bool paused = false;
  {
    Lock state(task->StateLock());
    if (task->HasState(ITask::kPauseRequested)) {
      task->RemoveState(ITask::kPauseRequested);
      task->AddState(ITask::kPaused);
      paused = true;
    }
  }
  // The task's thread stops at its next pause point; its slot is free now.
  if (paused) counters_.OnThreadSuspended();
}

// Records the wish and tells whether a slot is free to act on it. When none is, the queued or
// resume-requested state stays for a worker to find later. True does not mean that anything
// changed, so callers look at the state again.
bool CMgrThreadTask::ResumeRequestLocked(const std::shared_ptr<ITask>& task) {
  {
    Lock state(task->StateLock());
    if (!task->HasState(ITask::kStopRequested)) {
      if (!task->HasState(ITask::kStarted)) {
        task->AddState(ITask::kQueued);
      } else if (task->HasState(ITask::kPauseRequested)) {
        task->RemoveState(ITask::kPauseRequested);
      } else if (task->HasState(ITask::kPaused)) {
        task->AddState(ITask::kResumeRequested);
      }
    }
  }
  return !counters_.IsFull();
}

bool CMgrThreadTask::CarryOutResume(const std::shared_ptr<ITask>& task) {
  bool resumed = false;
  {
    Lock state(task->StateLock());
    if (task->HasState(ITask::kResumeRequested)) {
      task->RemoveState(ITask::kResumeRequested | ITask::kPaused);
      task->AddState(ITask::kResumed);
      resumed = true;
    }
  }
  if (resumed) counters_.OnThreadResumed();
  return resumed;
}

bool CMgrThreadTask::PauseTask(const std::u16string& name) {
  bool start = false;
  {
    Lock list(task_lock_);
    if (!tasks_.Has(name)) return false;
    auto task = tasks_.Get(name);
    if (PauseRequestLocked(task)) {
      CarryOutPause(task);
      // The pause has freed a slot, which a waiting task may use.
      if (AnyQueuedLocked()) start = ReserveWorkerLocked();
    }
  }
  if (start) StartWorker();
  return true;
}

bool CMgrThreadTask::ResumeTask(const std::u16string& name) {
  std::shared_ptr<ITask> woken;
  bool start = false;
  {
    Lock list(task_lock_);
    if (!tasks_.Has(name)) return false;
    auto task = tasks_.Get(name);
    if (ResumeRequestLocked(task)) {
      if (CarryOutResume(task)) {
        woken = task;
      } else if (task->HasState(ITask::kQueued)) {
        start = ReserveWorkerLocked();
      }
    }
  }
  if (woken) woken->NotifyStateChanged();
  if (start) StartWorker();
  return true;
}

bool CMgrThreadTask::PauseAll() {
  bool start = false;
  {
    Lock list(task_lock_);
    for (size_t i = 0; i < tasks_.Size(); ++i) {
      if (PauseRequestLocked(tasks_.GetAt(i))) CarryOutPause(tasks_.GetAt(i));
    }
    if (AnyQueuedLocked()) start = ReserveWorkerLocked();
  }
  if (start) StartWorker();
  return true;
}

// Free slots are tested again for each task, so they go out in list order. With a maximum of 3, no
// workers and five unstarted tasks, three workers start and two tasks stay queued.
bool CMgrThreadTask::ResumeAll() {
  std::vector<std::shared_ptr<ITask>> woken;
  int starts = 0;
  {
    Lock list(task_lock_);
    for (size_t i = 0; i < tasks_.Size(); ++i) {
      const auto& task = tasks_.GetAt(i);
      if (!ResumeRequestLocked(task)) continue;
      if (CarryOutResume(task)) {
        woken.push_back(task);
      } else if (task->HasState(ITask::kQueued) && ReserveWorkerLocked()) {
        ++starts;
      }
    }
  }
  for (const auto& task : woken) task->NotifyStateChanged();
  for (int i = 0; i < starts; ++i) StartWorker();
  return true;
}

// Waits without thread_lock_, since a running task may add another and need that lock. Taking the
// entry out first keeps StartWorker from closing the same handle. The wait has no limit, so a
// task's Run must react to its stop.
void CMgrThreadTask::JoinWorkers() {
  for (;;) {
    Worker worker{};
    {
      Lock guard(thread_lock_);
      if (workers_.empty()) return;
      worker = workers_.front();
      workers_.erase(workers_.begin());
    }
    OutputDebugStringW(reinterpret_cast<LPCWSTR>(FormatString(u"线程取消： id %u\n", worker.id).c_str()));
    // A worker cannot wait for itself: it is let go and ends on its own.
    if (worker.id != GetCurrentThreadId()) WaitForSingleObject(worker.thread, INFINITE);
    CloseHandle(worker.thread);
  }
}

bool CMgrThreadTask::HasTask(const std::u16string& name) {
  Lock list(task_lock_);
  return tasks_.Has(name);
}

std::shared_ptr<ITask> CMgrThreadTask::GetTask(const std::u16string& name) {
  Lock list(task_lock_);
  if (!tasks_.Has(name)) return nullptr;
  return tasks_.Get(name);
}

std::shared_ptr<ITask> CMgrThreadTask::GetTaskAt(size_t index) {
  Lock list(task_lock_);
  if (index >= tasks_.Size()) return nullptr;
  return tasks_.GetAt(index);
}

std::shared_ptr<ITask> CMgrThreadTask::FindTaskByState(int32_t bits) {
  Lock list(task_lock_);
  for (size_t i = 0; i < tasks_.Size(); ++i) {
    if (tasks_.GetAt(i)->HasState(bits)) return tasks_.GetAt(i);
  }
  return nullptr;
}

int32_t CMgrThreadTask::GetTaskState(const std::u16string& name) {
  Lock list(task_lock_);
  if (!tasks_.Has(name)) return -1;
  return tasks_.Get(name)->GetState();
}

size_t CMgrThreadTask::GetTaskCount() {
  Lock list(task_lock_);
  return tasks_.Size();
}

// The names come in key order, not in the order added, so their positions need not match
// GetTaskAt.
std::vector<std::u16string> CMgrThreadTask::GetTaskNames() {
  Lock list(task_lock_);
  return tasks_.Keys();
}

bool CMgrThreadTask::RemoveTask(const std::shared_ptr<ITask>& task) {
  Lock list(task_lock_);
  const size_t before = tasks_.Size();
  // Only takes the task off the list: a running one goes on, kept alive by its worker.
  RemoveLocked(task);
  return tasks_.Size() != before;
}

bool CMgrThreadTask::RemoveTaskByName(const std::u16string& name) {
  Lock list(task_lock_);
  if (!tasks_.Has(name)) return false;
  tasks_.Remove(name);
  return true;
}

bool CMgrThreadTask::IsBusy(bool count_suspended) {
  if (counters_.HasActive()) return true;
  return count_suspended && counters_.GetSuspended() > 0;
}

bool CMgrThreadTask::StartWorkersToMax() {
  for (;;) {
    {
      Lock list(task_lock_);
      if (!ReserveWorkerLocked()) break;
    }
    StartWorker();
  }
  return false;
}

// A new worker may not have taken its task by the next check, so more can start than there are
// tasks; the extra ones find nothing and leave.
bool CMgrThreadTask::StartWorkersForQueued() {
  for (;;) {
    {
      Lock list(task_lock_);
      if (!AnyQueuedLocked() || !ReserveWorkerLocked()) break;
    }
    StartWorker();
  }
  return false;
}

void CMgrThreadTask::SetNotifyWindow(HWND hwnd) {
  // Shares the lock with PostNotify, so once this returns no more messages are posted to the
  // former window.
  Lock guard(notify_lock_);
  notify_window_ = hwnd;
}

void CMgrThreadTask::SetNotifyObject(std::shared_ptr<void> object) {
  Lock guard(notify_lock_);
  notify_object_ = std::move(object);
}
