#include "foundation/base/OrderedPieces.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/base/ParallelTasks.h"

namespace {

class PieceRun {
 public:
  PieceRun(size_t count, const std::function<bool(size_t, std::string&)>& make,
           const std::function<bool(size_t, std::string&)>& take)
      : count_(count), make_(make), take_(take), pieces_(count), made_(new bool[count]()) {}

  // Makes unclaimed pieces until none is left or the run stops.
  void MakeAll() {
    while (!stopped_.load(std::memory_order_relaxed) && MakeOne()) {
    }
  }

  // Takes every piece in order; while the next one is not ready it makes
  // one of the pieces nobody has claimed yet, so the run finishes even when
  // no other thread helps.
  bool TakeAll() {
    for (size_t k = 0; k < count_; ++k) {
      std::string piece;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!made_[k] && !stopped_) {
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
  }

  const size_t count_;
  const std::function<bool(size_t, std::string&)>& make_;
  const std::function<bool(size_t, std::string&)>& take_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::string> pieces_;
  std::unique_ptr<bool[]> made_;
};

}  // namespace

bool MakePiecesInOrder(size_t count, size_t workers, const std::function<bool(size_t, std::string&)>& make,
                       const std::function<bool(size_t, std::string&)>& take) {
  if (count == 0) return true;
  PieceRun run(count, make, take);
  if (workers > count) workers = count;
  if (workers <= 1) return run.TakeAll();
  // Task 0 takes (and makes while it waits); the others only make. Should a
  // thread fail to start, the tasks left run one after another on the
  // threads there are, and the taker makes whatever is still unclaimed.
  std::atomic<bool> taken{false};
  RunParallel(workers, workers, [&](size_t task) {
    if (task == 0) {
      taken = run.TakeAll();
    } else {
      run.MakeAll();
    }
  });
  return taken;
}
