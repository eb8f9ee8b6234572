// The shared-string table, parsed as its part is inflated: on the calling
// thread, or in slices read side by side (SlicePipeline).
#include "platform/xlsx/XlsxParts.h"

#include <algorithm>

#include "platform/xlsx/SlicePipeline.h"
#include "platform/xlsx/SliceStream.h"
#include "platform/xlsx/XlsxXml.h"

namespace xlsx {

using namespace internal;

namespace {

// The string items of a slice of the part after out's, each read by the
// plain reader up to where it gives up and the rest by the DOM parser
// (doc's memory is reused); out's text past max_kept bytes is kTooLarge.
XlsxStatus ReadItems(pugi::xml_document& doc, char* data, size_t size, bool plain_reader, uint64_t max_kept,
                     ScratchTexts& scratch, SharedStrings& out) {
  char* const end = data + size;
  if (plain_reader && PlainReadable(data, size)) {
    PlainXmlScan scan(data, end);
    std::string_view text, item;
    PlainXmlScan::Tag tag;
    for (;;) {
      const char* start = scan.pos();
      if (!scan.Next(text, tag)) {
        if (scan.ended()) return XlsxStatus::kOk;
        data += start - data;
        break;
      }
      scratch.Reset();
      const bool read = tag.kind != PlainXmlScan::Kind::kClose &&
                        (tag.local == "si" ? ScanStringItem(scan, tag, scratch, item) : scan.SkipElement(tag));
      if (!read) {
        data += start - data;  // the rest goes to the DOM parser
        break;
      }
      if (tag.local != "si") continue;
      const size_t off = out.arena().size();
      if (off + item.size() > max_kept) return XlsxStatus::kTooLarge;
      out.arena().append(item);
      out.AddSpan(off, item.size());
    }
  }
  if (!LoadFragment(doc, data, static_cast<size_t>(end - data))) return XlsxStatus::kDamaged;
  for (pugi::xml_node si = doc.first_child(); si; si = si.next_sibling()) {
    if (si.type() != pugi::node_element || !Is(si, "si")) continue;
    const size_t off = out.arena().size();
    AppendStringItem(out.arena(), si);
    if (out.arena().size() > max_kept) return XlsxStatus::kTooLarge;
    out.AddSpan(off, out.arena().size() - off);
  }
  return XlsxStatus::kOk;
}

// A slice of the part and the strings read from it, on any thread.
struct StringSlice {
  char* data = nullptr;
  size_t size = 0;
  uint32_t done = 0, total = 0;
  SharedStrings strings;
  XlsxStatus status = XlsxStatus::kOk;
  bool failed = false;  // the read threw: the visit reads it again
  pugi::xml_document doc;
  ScratchTexts scratch;
};

// What the pipeline makes of the part's slices: each one's strings read on
// any thread, then added after the table's in order.
class StringSlices {
 public:
  StringSlices(SharedStrings& out, uint64_t max_kept) : out_(out), max_kept_(max_kept) {}

  const std::string_view root = "sst", container = "sst", item = "si";

  void Prepare(StringSlice&) {}
  void Read(StringSlice& slice) {
    slice.failed = false;
    slice.strings.clear();
    slice.status = ReadItems(slice.doc, slice.data, slice.size, true, max_kept_, slice.scratch, slice.strings);
  }
  void ReadFailed(StringSlice& slice) {
    slice.strings.clear();
    slice.failed = true;
  }
  XlsxStatus Visit(StringSlice& slice) {
    if (slice.failed) {
      pugi::xml_document doc;
      ScratchTexts scratch;
      return ReadItems(doc, slice.data, slice.size, true, max_kept_, scratch, out_);
    }
    if (slice.status != XlsxStatus::kOk) return slice.status;
    if (out_.arena().size() + slice.strings.arena().size() > max_kept_) return XlsxStatus::kTooLarge;
    out_.Append(slice.strings);
    return XlsxStatus::kOk;
  }
  // Never opened: no strings.
  XlsxStatus NoContainer(std::string&) { return XlsxStatus::kOk; }

 private:
  SharedStrings& out_;
  const uint64_t max_kept_;
};

}  // namespace

XlsxStatus ParseSharedStrings(const PartFeed& feed, uint64_t expected_bytes, SharedStrings& out,
                              bool plain_reader, const StreamBounds& bounds, const ParallelRunner& run_parallel,
                              size_t workers) {
  out.clear();
  const uint64_t max_kept = std::min<uint64_t>(bounds.max_kept, UINT32_MAX);
  // Decoded text is never longer than the part itself.
  out.arena().reserve(static_cast<size_t>(std::min<uint64_t>(expected_bytes / 2, 64u << 20)));
  XlsxStatus status = XlsxStatus::kOk;
  if (plain_reader && run_parallel && workers >= 2) {
    StringSlices work(out, max_kept);
    SlicePipeline<StringSlice, StringSlices> pipeline(feed, expected_bytes, bounds.max_held, bounds.cancel, work,
                                                      2 * workers);
    status = pipeline.Run(run_parallel, workers);
  } else {
    RootCheck root("sst");
    ScratchTexts scratch;
    SliceStream stream("sst", "si", expected_bytes, bounds.max_held,
                       [&](pugi::xml_document& doc, char* data, size_t size, uint32_t, uint32_t) {
                         return ReadItems(doc, data, size, plain_reader, max_kept, scratch, out);
                       });
    status = FeedAll(feed, root, stream, bounds.cancel);
    if (status == XlsxStatus::kOk) status = stream.Finish();
  }
  if (status != XlsxStatus::kOk) out.clear();
  return status;
}

bool ParseSharedStrings(std::string& xml, SharedStrings& out) {
  return ParseSharedStrings(WholeText(xml), xml.size(), out) == XlsxStatus::kOk;
}
}  // namespace xlsx
