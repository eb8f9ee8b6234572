#include "foundation/base/OrderedPieces.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/base/ParallelTasks.h"

namespace {

class PieceRun {
 public:
  PieceRun(size_t count, size_t window, const std::function<bool(size_t, std::string&)>& make,
           const std::function<bool(size_t, std::string&)>& take)
      : count_(count), window_(window), make_(make), take_(take), pieces_(count), made_(new bool[count]()) {
    spare_.reserve(count);  // a piece is taken once: keeping it never allocates
  }

  // Makes unclaimed pieces until none is left or the run stops, never
  // running more than the window ahead of the taker, so the pieces waiting
  // to be taken hold a few pieces' memory rather than the whole output.
  // A maker that finds the window full sleeps until the taker has taken
  // half of it: waking a thread is dear on a virtual machine, so it is paid
  // once for some pieces, not once for each.
  void MakeAll() {
    helped_.store(true);
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!stopped_ && next_.load() < count_ && next_.load() >= taken_ + window_) {
          // Woken by generation, not by a look at the window: other makers
          // may fill it again before this one runs, and it must then sleep
          // again as one the taker knows of.
          ++sleeping_;
          const uint64_t wake = wakes_;
          room_.wait(lock, [&] { return stopped_.load() || wakes_ != wake; });
          continue;
        }
        if (stopped_) return;
      }
      if (!MakeOne()) return;
    }
  }

  // Takes every piece in order. Until a maker comes to help, it makes one
  // of the pieces nobody has claimed yet while the next one is not ready, so
  // the run finishes even when no other thread helps; once one has come it
  // only takes, as a taker busy making a piece holds up every piece made
  // meanwhile.
  bool TakeAll() {
    for (size_t k = 0; k < count_; ++k) {
      std::string piece;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!made_[k] && !stopped_) {
          if (helped_.load()) {
            ready_.wait(lock, [&] { return made_[k] || stopped_.load(); });
            continue;
          }
          lock.unlock();
          const bool made_one = MakeOne();
          lock.lock();
          // Every piece is claimed: the one awaited is being made elsewhere.
          if (!made_one) ready_.wait(lock, [&] { return made_[k] || stopped_.load(); });
        }
        if (stopped_) return false;
        piece.swap(pieces_[k]);
      }
      if (!Call(take_, k, piece)) {
        Stop();
        return false;
      }
      piece.clear();
      bool wake = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        taken_ = k + 1;
        spare_.push_back(std::move(piece));
        if (sleeping_ > 0 && next_.load() + window_ / 2 < taken_ + window_) {
          sleeping_ = 0;
          ++wakes_;
          wake = true;
        }
      }
      if (wake) room_.notify_all();
    }
    return true;
  }

 private:
  static bool Call(const std::function<bool(size_t, std::string&)>& f, size_t k, std::string& piece) {
    try {
      return f(k, piece);
    } catch (...) {
      return false;
    }
  }

  // False when no piece was left to claim.
  bool MakeOne() {
    const size_t k = next_.fetch_add(1);
    if (k >= count_) return false;
    std::string piece;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!spare_.empty()) {
        piece.swap(spare_.back());
        spare_.pop_back();
      }
    }
    if (!stopped_.load(std::memory_order_relaxed) && !Call(make_, k, piece)) {
      Stop();
      return true;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pieces_[k].swap(piece);
      made_[k] = true;
    }
    ready_.notify_all();
    return true;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    ready_.notify_all();
    room_.notify_all();
  }

  const size_t count_;
  const size_t window_;
  const std::function<bool(size_t, std::string&)>& make_;
  const std::function<bool(size_t, std::string&)>& take_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> helped_{false};  // a maker thread has started
  std::mutex mutex_;
  std::condition_variable ready_;  // a piece was made, or the run stopped
  std::condition_variable room_;   // a piece was taken, or the run stopped
  size_t taken_ = 0;               // pieces taken so far
  size_t sleeping_ = 0;            // makers asleep on room_ since its last wake
  uint64_t wakes_ = 0;             // wakes on room_ so far
  std::vector<std::string> pieces_;
  // Taken pieces, emptied, for the makers to fill again: their memory is
  // already touched, which fresh memory is slow to be on a virtual machine.
  std::vector<std::string> spare_;
  std::unique_ptr<bool[]> made_;
};

}  // namespace

bool MakePiecesInOrder(size_t count, size_t workers, const std::function<bool(size_t, std::string&)>& make,
                       const std::function<bool(size_t, std::string&)>& take) {
  if (count == 0) return true;
  if (workers > count) workers = count;
  PieceRun run(count, 2 * workers + 2, make, take);
  if (workers <= 1) return run.TakeAll();
  // The makers come from the pool while taking (and making, until help
  // comes) begins at once; with every helper busy elsewhere the taker makes
  // every piece itself.
  ParallelHelpers makers(workers - 1, workers - 1, [&run](size_t) { run.MakeAll(); });
  const bool taken = run.TakeAll();
  makers.Wait();
  return taken;
}

size_t PieceWorkerCount(size_t count) { return std::min(ParallelWorkerCount(), 1 + count / 4); }
