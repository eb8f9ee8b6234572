#include "foundation/jobs/RunnableManager.h"

#include "foundation/jobs/MsgRunnable.h"

#include <atomic>

RunnableManager::RunnableManager() : pool_(kWorkerCount) {}

RunnableManager::~RunnableManager() { Shutdown(); }

void RunnableManager::Shutdown() {
  pool_.Stop();
  // Runnables still listed now are left alone: their messages would go to
  // windows that no longer exist.
  jobs_.clear();
}

bool RunnableManager::IsSubmitted(const ContextBase* context) const {
  for (const JobEntry& entry : jobs_) {
    if (entry.context == context) return true;
  }
  return false;
}

bool RunnableManager::Enqueue(ContextBase* context, std::unique_ptr<IRunnable> runnable, Callback callback) {
  IRunnable* raw = runnable.release();
  jobs_.push_back(JobEntry{context, raw, std::move(callback), false});
  context->SetRunState(ContextBase::kSubmitted);
  pool_.Push(raw);
  return true;
}

bool RunnableManager::CancelJob(ContextBase* context) {
  if (!context) return false;
  for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
    if (it->context != context) continue;
    if (pool_.Remove(it->runnable)) {
      delete it->runnable;
      jobs_.erase(it);
      // Never started: the context is idle again, not "submitted" for ever.
      context->SetRunState(ContextBase::kIdle);
      return true;
    }
    context->cancel = true;
    return false;
  }
  return false;
}

void RunnableManager::CancelAll() {
  std::vector<ContextBase*> contexts;
  for (const JobEntry& entry : jobs_) contexts.push_back(entry.context);
  for (ContextBase* context : contexts) CancelJob(context);
}

bool RunnableManager::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result,
                                    DWORD map_id) {
  FinishUndelivered();
  if (message != kRunnableFinishedMessage) return false;
  OnRunnableFinished(reinterpret_cast<IRunnable*>(lparam));
  result = 0;
  return true;
}

void RunnableManager::OnRunnableFinished(IRunnable* runnable) {
  if (!runnable) return;
  auto find = [this, runnable] {
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
      if (it->runnable == runnable) return it;
    }
    return jobs_.end();
  };
  auto it = find();
  if (it == jobs_.end() || it->finishing) return;  // handled already, or being handled
  it->finishing = true;
  ContextBase* context = it->context;
  context->SetRunState(ContextBase::kFinished);
  Callback callback = it->callback;
  if (callback) {
    try {
      callback(context);
    } catch (...) {
      // A failing callback must not keep the job listed.
    }
  }
  // The callback may have run a nested loop that finished other jobs, so the
  // entry is looked up again rather than kept by position.
  it = find();
  delete runnable;
  if (it != jobs_.end()) jobs_.erase(it);
}

void RunnableManager::AddUndelivered(IRunnable* runnable) {
  std::lock_guard<std::mutex> guard(undelivered_lock_);
  undelivered_.push_back(runnable);
}

void RunnableManager::FinishUndelivered() {
  std::vector<IRunnable*> pending;
  {
    std::lock_guard<std::mutex> guard(undelivered_lock_);
    pending.swap(undelivered_);
  }
  for (IRunnable* runnable : pending) OnRunnableFinished(runnable);
}

namespace {

std::atomic<RunnableManager*> g_made{nullptr};

RunnableManager*& ManagerSlot() {
  // Made once, thread-safely. Never destroyed by a static destructor: when a
  // Wine process ends, its other threads are gone and the server takes no
  // more calls before static objects die, so the pool could not be stopped
  // then. Tear-down stops it while the workers still live.
  static RunnableManager* manager = g_made = new RunnableManager;
  return manager;
}

}  // namespace

RunnableManager& GetRunnableManager() { return *ManagerSlot(); }

RunnableManager* FindRunnableManager() { return g_made.load(); }

void ShutdownRunnableManager() { GetRunnableManager().Shutdown(); }
