// The walk over a sheet's rows: on the calling thread, or on several with
// the sheet cut into batches of slices read side by side (SlicePipeline).
#include "platform/xlsx/XlsxParts.h"

#include "platform/xlsx/SheetWalker.h"
#include "platform/xlsx/SlicePipeline.h"
#include "platform/xlsx/SliceStream.h"

namespace xlsx {

using namespace internal;

namespace {

// Fewer bytes than most sheets spend on a row.
constexpr size_t kBytesPerRow = 64;

// No rows at all: the part must still be a well-formed worksheet.
XlsxStatus NoRows(std::string& held) {
  pugi::xml_document doc;
  return Load(doc, held) && RootElement(doc, "worksheet") ? XlsxStatus::kOk : XlsxStatus::kDamaged;
}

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
  return stream.found() ? stream.Finish() : NoRows(stream.held());
}

// What the pipeline makes of the sheet's slices: rows read by the plain
// reader (and the visitor's pieces of them) on any thread, visited in order
// by the walker.
class SheetSlices {
 public:
  SheetSlices(const SheetContext& context, XlsxSheetVisitor& visitor)
      : context_(context), visitor_(visitor), walker_(context, visitor) {}

  const std::string_view root = "worksheet", container = "sheetData", item = "row";

  void Prepare(ScannedSlice& slice) { slice.rows.reserve(kParallelSliceBytes / kBytesPerRow); }
  void Read(ScannedSlice& slice) {
    ScanSlice(context_, slice);
    MakeSlicePiece(visitor_, slice);
  }
  // Out of memory: the DOM parser reads the slice (and reports it).
  void ReadFailed(ScannedSlice& slice) {
    slice.piece.reset();
    slice.row_count = 0;
    slice.rest = slice.data;
  }
  XlsxStatus Visit(ScannedSlice& slice) {
    const XlsxStatus status = walker_.Visit(slice, doc_);
    slice.piece.reset();
    return status;
  }
  XlsxStatus NoContainer(std::string& held) { return NoRows(held); }

 private:
  const SheetContext& context_;
  const XlsxSheetVisitor& visitor_;  // for its pieces, on any thread
  SheetWalker walker_;                // the visiting thread's
  pugi::xml_document doc_;            // the visiting thread's
};

}  // namespace

XlsxStatus WalkSheet(const PartFeed& feed, uint64_t expected_bytes, const SheetContext& context,
                     XlsxSheetVisitor& visitor) {
  if (!context.run_parallel || context.workers < 2 || !context.plain_reader)
    return WalkSheetHere(feed, expected_bytes, context, visitor);
  SheetSlices work(context, visitor);
  SlicePipeline<ScannedSlice, SheetSlices> pipeline(feed, expected_bytes, context.max_held_bytes, context.cancel, work,
                                                    2 * context.workers);
  return pipeline.Run(context.run_parallel, context.workers);
}

XlsxStatus WalkSheet(std::string& xml, const SheetContext& context, XlsxSheetVisitor& visitor) {
  return WalkSheet(WholeText(xml), xml.size(), context, visitor);
}

}  // namespace xlsx