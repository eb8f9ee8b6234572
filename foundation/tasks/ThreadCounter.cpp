/*
 * Keeps the thread and active counts under one lock, so that the bits a worker or pause operation
 * returns match the very change it made.
 */
#include "foundation/tasks/ThreadCounter.h"

void CThreadCounter::SetMax(int n) {
  std::lock_guard<std::mutex> guard(lock_);
  max_ = n;
}

int CThreadCounter::GetMax() {
  std::lock_guard<std::mutex> guard(lock_);
  return max_;
}

bool CThreadCounter::IsFull() {
  std::lock_guard<std::mutex> guard(lock_);
  return active_ >= max_;
}

// Strictly above the maximum: with a maximum of 2 and 2 active, IsFull is true and this is false.
// OnThreadResumed does not check the maximum, so a resume can lead here.
bool CThreadCounter::IsOverFull() {
  std::lock_guard<std::mutex> guard(lock_);
  return active_ > max_;
}

int CThreadCounter::GetActive() {
  std::lock_guard<std::mutex> guard(lock_);
  return active_;
}

int CThreadCounter::GetThreads() {
  std::lock_guard<std::mutex> guard(lock_);
  return threads_;
}

int CThreadCounter::GetSuspended() {
  std::lock_guard<std::mutex> guard(lock_);
  return threads_ - active_;
}

bool CThreadCounter::HasActive() {
  std::lock_guard<std::mutex> guard(lock_);
  return active_ > 0;
}

// Takes no lock, because its callers hold it already and std::mutex cannot be locked twice by one
// thread.
CStateUtil CThreadCounter::Answer() {
  CStateUtil answer;
  if (active_ <= 0) answer.Add(kNoActive);
  if (threads_ <= 0) answer.Add(kNoThreads);
  return answer;
}

CStateUtil CThreadCounter::OnWorkerStart() {
  std::lock_guard<std::mutex> guard(lock_);
  ++threads_;
  ++active_;
  return CStateUtil();
}

// Both counts drop, so a suspended worker has to be counted active again before it leaves.
CStateUtil CThreadCounter::OnWorkerExit() {
  std::lock_guard<std::mutex> guard(lock_);
  --threads_;
  --active_;
  return Answer();
}

CStateUtil CThreadCounter::OnThreadResumed() {
  std::lock_guard<std::mutex> guard(lock_);
  ++active_;
  return Answer();
}

// The thread still exists, so only the active count drops: from 2 threads and 1 active the answer
// is kNoActive without kNoThreads.
CStateUtil CThreadCounter::OnThreadSuspended() {
  std::lock_guard<std::mutex> guard(lock_);
  --active_;
  return Answer();
}

void CThreadCounter::IncActive() {
  std::lock_guard<std::mutex> guard(lock_);
  ++active_;
}

void CThreadCounter::DecActive() {
  std::lock_guard<std::mutex> guard(lock_);
  --active_;
}
