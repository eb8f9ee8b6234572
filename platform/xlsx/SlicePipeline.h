// A streamed part read on several threads: a helper inflates it and cuts it
// into batches of slices, every thread reads slices of the batches in turn,
// and the visiting thread visits the batches in order. Without helpers the
// visiting thread inflates itself and visits a batch whenever it needs one
// free; it reads every slice no helper has taken.
//
// Work says what the part is and what becomes of a slice:
//   std::string_view root, container, item;  // the part's root and what is cut
//   void Prepare(Slice&);          // on the visiting thread, once per slice
//   void Read(Slice&);             // on any thread, beside other reads
//   void ReadFailed(Slice&);       // Read threw (out of memory)
//   XlsxStatus Visit(Slice&);      // on the visiting thread, in part order
//   XlsxStatus NoContainer(std::string& held);  // the part had no container
// Slice has data, size, done and total, as the stream hands them over.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/xlsx/RootCheck.h"
#include "platform/xlsx/SliceStream.h"
#include "platform/xlsx/XlsxParts.h"

namespace xlsx::internal {

// Slices read side by side are smaller, so a batch of them stays small.
constexpr size_t kParallelSliceBytes = 64 << 10;

template <typename Slice, typename Work>
class SlicePipeline {
 public:
  SlicePipeline(const PartFeed& feed, uint64_t expected_bytes, uint64_t max_held, const std::atomic<bool>* cancel,
                Work& work, size_t batch_slices)
      : feed_(feed), expected_bytes_(expected_bytes), max_held_(max_held), cancel_(cancel), work_(work) {
    // The batches' room is made here, on the visiting thread: memory that
    // a helper allocates goes back to that helper's heap when freed, where
    // the stages after the load cannot reuse it.
    for (auto& batch : batches_) {
      batch.slices.resize(batch_slices);
      batch.texts.resize(batch_slices);
      for (std::string& text : batch.texts) text.reserve(kParallelSliceBytes + kParallelSliceBytes / 4);
      for (Slice& slice : batch.slices) work_.Prepare(slice);
      free_.push_back(&batch);
    }
  }

  // Runs the pipeline on workers threads through run_parallel (task 0 is
  // the visiting thread); what the visit or the reading ended with.
  XlsxStatus Run(const ParallelRunner& run_parallel, size_t workers) {
    XlsxStatus status = XlsxStatus::kDamaged;
    std::exception_ptr error;
    run_parallel(workers, [&](size_t task, bool together) {
      if (task != 0) {
        Help();
        return;
      }
      try {
        status = Walk(together);
      } catch (...) {
        error = std::current_exception();
      }
      Close();
    });
    if (error) std::rethrow_exception(error);
    return status;
  }

 private:
  struct Batch {
    std::vector<Slice> slices;
    std::vector<std::string> texts;
    size_t count = 0;    // slices filled
    size_t next = 0;     // the next one to read
    size_t pending = 0;  // not read yet
  };

  // Task 0, on the visiting thread; together: the helpers run meanwhile.
  XlsxStatus Walk(bool together) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (together) changed_.wait(lock, [&] { return inflater_claimed_; });
    const bool inflate_here = !inflater_claimed_;
    inflater_claimed_ = true;
    inflating_here_ = inflate_here;
    lock.unlock();
    if (inflate_here) Inflate();
    lock.lock();
    for (;;) {
      if (!queue_.empty()) {
        VisitOldest(lock);
      } else if (feed_done_) {
        break;
      } else {
        changed_.wait(lock);
      }
    }
    if (feed_error_) std::rethrow_exception(feed_error_);
    return visit_status_ != XlsxStatus::kOk ? visit_status_ : feed_status_;
  }

  // The other tasks: inflate when no one does yet, then read slices.
  void Help() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!inflater_claimed_) {
      inflater_claimed_ = true;
      lock.unlock();
      Inflate();
      lock.lock();
    }
    for (;;) {
      Batch* batch = nullptr;
      for (Batch* b : queue_) {
        if (b->next < b->count) {
          batch = b;
          break;
        }
      }
      if (batch) {
        ReadOne(*batch, lock);
      } else if (closed_) {
        return;
      } else {
        changed_.wait(lock);
      }
    }
  }

  // Ends the helpers' loops and any inflating that waits for room.
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = stopped_ = true;
    changed_.notify_all();
  }

  void ReadOne(Batch& batch, std::unique_lock<std::mutex>& lock) {
    Slice& slice = batch.slices[batch.next++];
    lock.unlock();
    try {
      work_.Read(slice);
    } catch (...) {
      work_.ReadFailed(slice);
    }
    lock.lock();
    if (--batch.pending == 0) changed_.notify_all();
  }

  // Visiting thread only: reads what is left of the oldest batch, waits for
  // the rest, visits it and gives it back for filling.
  void VisitOldest(std::unique_lock<std::mutex>& lock) {
    Batch* batch = queue_.front();
    while (batch->next < batch->count) ReadOne(*batch, lock);
    changed_.wait(lock, [&] { return batch->pending == 0; });
    queue_.pop_front();
    lock.unlock();
    for (size_t i = 0; i < batch->count && visit_status_ == XlsxStatus::kOk; ++i)
      visit_status_ = work_.Visit(batch->slices[i]);
    lock.lock();
    batch->count = 0;
    free_.push_back(batch);
    if (visit_status_ != XlsxStatus::kOk) stopped_ = true;
    changed_.notify_all();
  }

  void Enqueue(Batch* batch) {
    std::lock_guard<std::mutex> lock(mutex_);
    batch->next = 0;
    batch->pending = batch->count;
    queue_.push_back(batch);
    changed_.notify_all();
  }

  // A batch to fill, or null once the walk stops.
  Batch* Acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (stopped_) return nullptr;
      if (!free_.empty()) {
        Batch* batch = free_.back();
        free_.pop_back();
        return batch;
      }
      if (inflating_here_) {
        VisitOldest(lock);  // every batch is queued: there is an oldest
      } else {
        changed_.wait(lock);
      }
    }
  }

  void Inflate() {
    XlsxStatus status = XlsxStatus::kOk;
    Batch* filling = nullptr;
    try {
      RootCheck root(work_.root);
      SliceStream stream(
          work_.container, work_.item, expected_bytes_, max_held_,
          [&](pugi::xml_document&, char* data, size_t size, uint32_t done, uint32_t total) {
            if (!filling && !(filling = Acquire())) return XlsxStatus::kCancelled;  // the walk has stopped
            // The stream reuses its text once this returns: the batch keeps
            // a copy.
            std::string& text = filling->texts[filling->count];
            text.assign(data, size);
            Slice& slice = filling->slices[filling->count++];
            slice.data = text.data();
            slice.size = size;
            slice.done = done;
            slice.total = total;
            if (filling->count == filling->slices.size()) {
              Enqueue(filling);
              filling = nullptr;
            }
            return XlsxStatus::kOk;
          },
          kParallelSliceBytes);
      status = FeedAll(feed_, root, stream, cancel_);
      if (status == XlsxStatus::kOk) status = stream.found() ? stream.Finish() : work_.NoContainer(stream.held());
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      feed_error_ = std::current_exception();
    }
    // The slices before a failure are visited first: a fault among them is
    // what the walk reports.
    if (filling && filling->count) Enqueue(filling);
    std::lock_guard<std::mutex> lock(mutex_);
    feed_status_ = status;
    feed_done_ = true;
    changed_.notify_all();
  }

  const PartFeed& feed_;
  const uint64_t expected_bytes_;
  const uint64_t max_held_;
  const std::atomic<bool>* cancel_;
  Work& work_;
  Batch batches_[3];  // filled, read and visited in turn

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch*> queue_;  // filled, in part order
  std::vector<Batch*> free_;
  bool inflater_claimed_ = false;
  bool inflating_here_ = false;
  bool feed_done_ = false;
  XlsxStatus feed_status_ = XlsxStatus::kOk;
  std::exception_ptr feed_error_;
  XlsxStatus visit_status_ = XlsxStatus::kOk;
  bool stopped_ = false;
  bool closed_ = false;
};

}  // namespace xlsx::internal
