/*
 * Raised ids are queued bare and matched to their kinds only when taken, so the kinds known at
 * that moment decide what comes out. The mutex guards the queue, while kind lookups run outside it
 * and rely on the kinds standing still.
 */
#include "engine/jobs/ErrorKindSet.h"

#include <algorithm>

// The pointer leads into kinds_, so adding or removing a kind can invalidate it.
const ErrorKind* ErrorKindSet::Find(int32_t id) const {
  auto it = std::find_if(kinds_.begin(), kinds_.end(), [id](const ErrorKind& k) { return k.id == id; });
  return it == kinds_.end() ? nullptr : &*it;
}

bool ErrorKindSet::Raise(int32_t id) {
  if (!Find(id)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  raised_.push_back(id);
  return true;
}

bool ErrorKindSet::TakeRaised(std::vector<ErrorKind>& out) {
  std::vector<int32_t> raised;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (kinds_.empty() || raised_.empty()) return false;
    // The swap empties the queue under the lock; ids raised afterwards wait for the next take.
    raised.swap(raised_);
  }
  std::vector<ErrorKind> kinds;
  // An id whose kind was removed after the raise is skipped, so the call can return true with out
  // empty.
  for (int32_t id : raised)
    if (const ErrorKind* kind = Find(id)) kinds.push_back(*kind);
  out = std::move(kinds);
  return true;
}

bool ErrorKindSet::RemoveKind(int32_t id) {
  auto it = std::find_if(kinds_.begin(), kinds_.end(), [id](const ErrorKind& k) { return k.id == id; });
  if (it == kinds_.end()) return false;
  kinds_.erase(it);
  return true;
}

void ErrorKindSet::AddKind(const ErrorKind& kind) {
  if (!Find(kind.id)) kinds_.push_back(kind);
}

// Only kinds are merged, not raised ids, and on an equal id this set's own kind stays.
void ErrorKindSet::Merge(const ErrorKindSet& other) {
  if (&other == this) return;
  for (const ErrorKind& kind : other.kinds_) AddKind(kind);
}
