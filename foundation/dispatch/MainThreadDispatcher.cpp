#include "foundation/dispatch/MainThreadDispatcher.h"

#include <algorithm>
#include <atomic>
#include <chrono>

int MainThreadTask::Run() const {
  try {
    if (kind == kFunction) return function ? function(arg1, arg2, arg3) : 0;
    return object ? object->Run(arg1, arg2, arg3) : 0;
  } catch (...) {
    return 0;
  }
}

int32_t NextMainThreadTaskId() {
  static std::atomic<int32_t> counter{0};
  return ++counter;
}

namespace {

CMainThreadDispatcher* g_dispatcher = nullptr;
std::once_flag g_dispatcher_once;

}  // namespace

CMainThreadDispatcher& CMainThreadDispatcher::GetInstance() {
  // Made with new and never destroyed: its tear-down talks to windows, which
  // static destruction must not do.
  std::call_once(g_dispatcher_once, [] { g_dispatcher = new CMainThreadDispatcher(); });
  return *g_dispatcher;
}

void ShutdownMainThreadDispatcher() {
  if (g_dispatcher) g_dispatcher->Shutdown();
}

CMainThreadDispatcher::CMainThreadDispatcher() : main_thread_id_(GetCurrentThreadId()) {}

CMainThreadDispatcher::~CMainThreadDispatcher() { Shutdown(); }

void CMainThreadDispatcher::SetWindow(HWND window) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    window_ = window;
  }
  window_set_.notify_all();
}

HWND CMainThreadDispatcher::GetWindow() const {
  std::lock_guard<std::mutex> guard(lock_);
  return window_;
}

void CMainThreadDispatcher::RegisterOwner(CMgrMainThreadTask* owner, bool add) {
  if (!owner) return;
  std::lock_guard<std::mutex> guard(lock_);
  if (add) {
    owners_[owner->GetId()] = owner;
  } else {
    owners_.erase(owner->GetId());
    // Its queued tasks go with it.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [owner](const PendingEntry& e) { return e.owner_id == owner->GetId(); }),
                   pending_.end());
  }
}

bool CMainThreadDispatcher::IsOwnerRegistered(int32_t owner_id) const {
  std::lock_guard<std::mutex> guard(lock_);
  return owners_.count(owner_id) != 0;
}

void CMainThreadDispatcher::QueuePending(int32_t owner_id, MainThreadTask* task) {
  if (!task) return;
  std::lock_guard<std::mutex> guard(lock_);
  pending_.push_back(PendingEntry{owner_id, task->task_id, task});
}

size_t CMainThreadDispatcher::GetPendingCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return pending_.size();
}

std::unique_ptr<MainThreadTask> CMainThreadDispatcher::Claim(int32_t owner_id, const MainThreadTask* task) {
  // The owner is asked under the dispatcher's lock, so it cannot finish
  // unregistering (and be destroyed) meanwhile; owners never call the
  // dispatcher while holding their own lock.
  std::lock_guard<std::mutex> guard(lock_);
  const auto it = owners_.find(owner_id);
  if (it == owners_.end()) return nullptr;
  return it->second->TakeWaiting(task);
}

void CMainThreadDispatcher::RunClaimed(std::unique_ptr<MainThreadTask> task, LRESULT* result) {
  const int value = task ? task->Run() : 0;
  if (result) *result = value;
}

bool CMainThreadDispatcher::Dispatch(int32_t owner_id, MainThreadTask* task, bool synchronous) {
  if (!task) return false;
  const WPARAM wparam = static_cast<WPARAM>(owner_id);
  const LPARAM lparam = reinterpret_cast<LPARAM>(task);
  std::unique_lock<std::mutex> guard(lock_);
  if (window_ && !IsWindow(window_)) window_ = nullptr;  // destroyed without telling us
  HWND window = window_;
  if (window) {
    guard.unlock();
    if (synchronous) {
      SendMessageW(window, kMainThreadTaskMessage, wparam, lparam);
      return true;
    }
    if (PostMessageW(window, kMainThreadTaskMessage, wparam, lparam)) return true;
    QueuePending(owner_id, task);
    return true;
  }
  if (!synchronous) {
    pending_.push_back(PendingEntry{owner_id, task->task_id, task});
    return true;
  }
  if (GetCurrentThreadId() == main_thread_id_) {
    guard.unlock();
    std::unique_ptr<MainThreadTask> claimed = Claim(owner_id, task);
    if (!claimed) return false;
    RunClaimed(std::move(claimed), nullptr);
    return true;
  }
  // Another thread waits for the window, but never beyond shut-down.
  while (!window_ && !shutting_down_) window_set_.wait_for(guard, std::chrono::milliseconds(100));
  window = window_;
  guard.unlock();
  if (!window) return false;
  SendMessageW(window, kMainThreadTaskMessage, wparam, lparam);
  return true;
}

void CMainThreadDispatcher::FlushPending() {
  std::vector<PendingEntry> pending;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!window_) return;
    pending.swap(pending_);
  }
  std::sort(pending.begin(), pending.end(),
            [](const PendingEntry& a, const PendingEntry& b) { return a.task_id < b.task_id; });
  for (const PendingEntry& entry : pending) {
    // The task is only a value here; the receiver finds it by identity.
    if (IsOwnerRegistered(entry.owner_id)) Dispatch(entry.owner_id, entry.task, false);
  }
}

bool CMainThreadDispatcher::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                          LRESULT* result) {
  if (message == WM_NCDESTROY) {
    OnWindowDestroyed(window);
    return false;
  }
  if (message != kMainThreadTaskMessage || !window || window != GetWindow()) return false;
  std::unique_ptr<MainThreadTask> claimed =
      Claim(static_cast<int32_t>(wparam), reinterpret_cast<const MainThreadTask*>(lparam));
  if (result) *result = 0;
  RunClaimed(std::move(claimed), result);
  return true;
}

void CMainThreadDispatcher::OnWindowDestroyed(HWND window) {
  std::lock_guard<std::mutex> guard(lock_);
  if (window && window == window_) window_ = nullptr;
}

void CMainThreadDispatcher::Shutdown() {
  std::vector<PendingEntry> pending;
  {
    std::lock_guard<std::mutex> guard(lock_);
    shutting_down_ = true;
    pending.swap(pending_);
  }
  window_set_.notify_all();
  std::sort(pending.begin(), pending.end(),
            [](const PendingEntry& a, const PendingEntry& b) { return a.task_id < b.task_id; });
  // Run without the lock: a task may hand over another one.
  for (const PendingEntry& entry : pending) RunClaimed(Claim(entry.owner_id, entry.task), nullptr);
}

namespace {

std::unique_ptr<MainThreadTask> MakeTask(int32_t kind, int32_t arg1, int32_t arg2, int32_t arg3, bool synchronous) {
  auto task = std::make_unique<MainThreadTask>();
  task->kind = kind;
  task->arg1 = arg1;
  task->arg2 = arg2;
  task->arg3 = arg3;
  task->synchronous = synchronous;
  return task;
}

}  // namespace

CMgrMainThreadTask::CMgrMainThreadTask(CMainThreadDispatcher& dispatcher)
    : dispatcher_(dispatcher), id_(NextMainThreadTaskId()) {
  dispatcher_.RegisterOwner(this, true);
}

CMgrMainThreadTask::~CMgrMainThreadTask() {
  dispatcher_.RegisterOwner(this, false);
  std::map<int32_t, std::unique_ptr<MainThreadTask>> waiting;
  {
    std::lock_guard<std::mutex> guard(lock_);
    waiting.swap(waiting_);
    running_.clear();
  }
  // Outside the lock: a task may use this owner.
  for (auto& [id, task] : waiting) task->Run();
}

int32_t CMgrMainThreadTask::Post(std::unique_ptr<MainThreadTask> task) {
  task->owner = this;
  task->task_id = NextMainThreadTaskId();
  MainThreadTask* raw = task.get();
  const int32_t task_id = raw->task_id;
  const bool synchronous = raw->synchronous;
  {
    std::lock_guard<std::mutex> guard(lock_);
    waiting_[task_id] = std::move(task);
  }
  dispatcher_.Dispatch(id_, raw, synchronous);
  return task_id;
}

int32_t CMgrMainThreadTask::PostTask(MainThreadTask::Function function, int32_t arg1, int32_t arg2, int32_t arg3,
                                     bool synchronous) {
  auto task = MakeTask(MainThreadTask::kFunction, arg1, arg2, arg3, synchronous);
  task->function = std::move(function);
  return Post(std::move(task));
}

int32_t CMgrMainThreadTask::PostTask(std::shared_ptr<IMainThreadCall> object, int32_t arg1, int32_t arg2,
                                     int32_t arg3, bool synchronous) {
  auto task = MakeTask(MainThreadTask::kInterface, arg1, arg2, arg3, synchronous);
  task->object = std::move(object);
  return Post(std::move(task));
}

bool CMgrMainThreadTask::Finish(int32_t task_id) {
  std::unique_ptr<MainThreadTask> waiting;
  std::unique_ptr<MainThreadTask> running;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (auto it = waiting_.find(task_id); it != waiting_.end()) {
      waiting = std::move(it->second);
      waiting_.erase(it);
    }
    if (auto it = running_.find(task_id); it != running_.end()) {
      running = std::move(it->second);
      running_.erase(it);
    }
  }
  return true;
}

bool CMgrMainThreadTask::HasWaiting(int32_t task_id) const {
  std::lock_guard<std::mutex> guard(lock_);
  return waiting_.count(task_id) != 0;
}

size_t CMgrMainThreadTask::GetWaitingCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return waiting_.size();
}

int CMgrMainThreadTask::MarkRunning(int32_t task_id) {
  std::lock_guard<std::mutex> guard(lock_);
  if (auto it = waiting_.find(task_id); it != waiting_.end()) {
    running_[task_id] = std::move(it->second);
    waiting_.erase(it);
  }
  return 0;
}

bool CMgrMainThreadTask::Clear() {
  std::map<int32_t, std::unique_ptr<MainThreadTask>> waiting;
  std::map<int32_t, std::unique_ptr<MainThreadTask>> running;
  {
    std::lock_guard<std::mutex> guard(lock_);
    waiting.swap(waiting_);
    running.swap(running_);
  }
  return true;
}

std::unique_ptr<MainThreadTask> CMgrMainThreadTask::TakeWaiting(const MainThreadTask* task) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (it->second.get() == task) {
      std::unique_ptr<MainThreadTask> taken = std::move(it->second);
      waiting_.erase(it);
      return taken;
    }
  }
  return nullptr;
}
