// The walk over a sheet's rows: on the calling thread, or on several with
// the sheet cut into batches of slices read side by side.
#include "platform/xlsx/XlsxParts.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

#include "platform/xlsx/SheetWalker.h"
#include "platform/xlsx/SliceStream.h"

namespace xlsx {

using namespace internal;

namespace {

// Slices read side by side are smaller, so a batch of them stays small.
constexpr size_t kParallelSliceBytes = 64 << 10;
// Fewer bytes than most sheets spend on a row.
constexpr size_t kBytesPerRow = 64;

// Walks the sheet on this thread, a slice at a time.
XlsxStatus WalkSheetHere(const PartFeed& feed, uint64_t expected_bytes, const SheetContext& context,
                         XlsxSheetVisitor& visitor) {
  RootCheck root("worksheet");
  SheetWalker walker(context, visitor);
  ScannedSlice slice;
  SliceStream stream("sheetData", "row", expected_bytes, context.max_held_bytes,
                     [&](pugi::xml_document& doc, char* data, size_t size, uint32_t done, uint32_t total) {
                       if (!context.plain_reader) {
                         if (!LoadFragment(doc, data, size)) return XlsxStatus::kDamaged;
                         return walker.WalkRows(doc, done, total);
                       }
                       slice.data = data;
                       slice.size = size;
                       slice.done = done;
                       slice.total = total;
                       ScanSlice(context, slice);
                       return walker.Visit(slice, doc);
                     });
  XlsxStatus status = FeedAll(feed, root, stream, context.cancel);
  if (status != XlsxStatus::kOk) return status;
  if (!stream.found()) {
    // No rows at all: the part must still be a well-formed worksheet.
    pugi::xml_document doc;
    return Load(doc, stream.held()) && RootElement(doc, "worksheet") ? XlsxStatus::kOk : XlsxStatus::kDamaged;
  }
  return stream.Finish();
}

// The walk on several threads: a helper inflates the sheet and cuts it into
// batches of slices, every thread reads slices of the batches in turn, and
// the walking thread visits the batches in order. Without helpers the
// walking thread inflates itself and visits a batch whenever it needs one
// free; it reads every slice no helper has taken.
class SheetPipeline {
 public:
  SheetPipeline(const PartFeed& feed, uint64_t expected_bytes, const SheetContext& context,
                XlsxSheetVisitor& visitor, size_t batch_slices)
      : feed_(feed), expected_bytes_(expected_bytes), context_(context), visitor_(visitor), walker_(context, visitor) {
    // The batches' room is made here, on the walking thread: memory that
    // a helper allocates goes back to that helper's heap when freed, where
    // the stages after the load cannot reuse it.
    for (auto& batch : batches_) {
      batch.slices.resize(batch_slices);
      batch.texts.resize(batch_slices);
      for (std::string& text : batch.texts) text.reserve(kParallelSliceBytes + kParallelSliceBytes / 4);
      for (ScannedSlice& slice : batch.slices) slice.rows.reserve(kParallelSliceBytes / kBytesPerRow);
      free_.push_back(&batch);
    }
  }

  // Task 0, on the walking thread; together: the helpers run meanwhile.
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

 private:
  struct Batch {
    std::vector<ScannedSlice> slices;
    std::vector<std::string> texts;
    size_t count = 0;    // slices filled
    size_t next = 0;     // the next one to read
    size_t pending = 0;  // not read yet
  };

  void ReadOne(Batch& batch, std::unique_lock<std::mutex>& lock) {
    ScannedSlice& slice = batch.slices[batch.next++];
    lock.unlock();
    try {
      ScanSlice(context_, slice);
      MakeSlicePiece(visitor_, slice);
    } catch (...) {
      // Out of memory: the DOM parser reads the slice (and reports it).
      slice.piece.reset();
      slice.row_count = 0;
      slice.rest = slice.data;
    }
    lock.lock();
    if (--batch.pending == 0) changed_.notify_all();
  }

  // Walking thread only: reads what is left of the oldest batch, waits for
  // the rest, visits it and gives it back for filling.
  void VisitOldest(std::unique_lock<std::mutex>& lock) {
    Batch* batch = queue_.front();
    while (batch->next < batch->count) ReadOne(*batch, lock);
    changed_.wait(lock, [&] { return batch->pending == 0; });
    queue_.pop_front();
    lock.unlock();
    for (size_t i = 0; i < batch->count && visit_status_ == XlsxStatus::kOk; ++i)
      visit_status_ = walker_.Visit(batch->slices[i], doc_);
    for (size_t i = 0; i < batch->count; ++i) batch->slices[i].piece.reset();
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
      RootCheck root("worksheet");
      SliceStream stream(
          "sheetData", "row", expected_bytes_, context_.max_held_bytes,
          [&](pugi::xml_document&, char* data, size_t size, uint32_t done, uint32_t total) {
            if (!filling && !(filling = Acquire())) return XlsxStatus::kCancelled;  // the walk has stopped
            // The stream reuses its text once this returns: the batch keeps
            // a copy.
            std::string& text = filling->texts[filling->count];
            text.assign(data, size);
            ScannedSlice& slice = filling->slices[filling->count++];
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
      status = FeedAll(feed_, root, stream, context_.cancel);
      if (status == XlsxStatus::kOk) {
        if (!stream.found()) {
          // No rows at all: the part must still be a well-formed worksheet.
          pugi::xml_document doc;
          status = Load(doc, stream.held()) && RootElement(doc, "worksheet") ? XlsxStatus::kOk : XlsxStatus::kDamaged;
        } else {
          status = stream.Finish();
        }
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      feed_error_ = std::current_exception();
    }
    // The slices before a failure are visited first: a bad row among them
    // is what the walk reports.
    if (filling && filling->count) Enqueue(filling);
    std::lock_guard<std::mutex> lock(mutex_);
    feed_status_ = status;
    feed_done_ = true;
    changed_.notify_all();
  }

  const PartFeed& feed_;
  const uint64_t expected_bytes_;
  const SheetContext& context_;
  const XlsxSheetVisitor& visitor_;  // for its pieces, on any thread
  SheetWalker walker_;     // the walking thread's
  pugi::xml_document doc_;  // the walking thread's
  Batch batches_[3];        // filled, read and visited in turn

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch*> queue_;  // filled, in sheet order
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

}  // namespace

XlsxStatus WalkSheet(const PartFeed& feed, uint64_t expected_bytes, const SheetContext& context,
                     XlsxSheetVisitor& visitor) {
  if (!context.run_parallel || context.workers < 2 || !context.plain_reader)
    return WalkSheetHere(feed, expected_bytes, context, visitor);
  SheetPipeline pipeline(feed, expected_bytes, context, visitor, 2 * context.workers);
  XlsxStatus status = XlsxStatus::kDamaged;
  std::exception_ptr error;
  context.run_parallel(context.workers, [&](size_t task, bool together) {
    if (task != 0) {
      pipeline.Help();
      return;
    }
    try {
      status = pipeline.Walk(together);
    } catch (...) {
      error = std::current_exception();
    }
    pipeline.Close();
  });
  if (error) std::rethrow_exception(error);
  return status;
}

XlsxStatus WalkSheet(std::string& xml, const SheetContext& context, XlsxSheetVisitor& visitor) {
  return WalkSheet(WholeText(xml), xml.size(), context, visitor);
}

}  // namespace xlsx