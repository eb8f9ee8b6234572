// IRunnable: one unit of work for the runnable pool, bound to its job's
// context: Run on a worker, then Notify the user-interface side.
#pragma once

#include <atomic>

class ContextBase;

class IRunnable {
 public:
  explicit IRunnable(ContextBase* context) : context_(context) {}
  virtual ~IRunnable() = default;
  IRunnable(const IRunnable&) = delete;
  IRunnable& operator=(const IRunnable&) = delete;

  // The job's work, on a worker thread.
  virtual void Run() = 0;
  // Tells the user-interface side that Run has returned; same worker thread.
  virtual void Notify() = 0;

  ContextBase* GetContext() const { return context_; }

  // What a worker calls: Run, then Notify. An exception escaping Run fails
  // the job (outcome 2) and the completion is still delivered.
  void Execute();

 private:
  ContextBase* const context_;
};
