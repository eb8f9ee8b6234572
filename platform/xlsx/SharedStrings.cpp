// The shared-string table, parsed as its part is inflated.
#include "platform/xlsx/XlsxParts.h"

#include <algorithm>

#include "platform/xlsx/SliceStream.h"
#include "platform/xlsx/XlsxXml.h"

namespace xlsx {

using namespace internal;

XlsxStatus ParseSharedStrings(const PartFeed& feed, uint64_t expected_bytes, SharedStrings& out,
                              bool plain_reader, const StreamBounds& bounds) {
  out.clear();
  const uint64_t max_kept = std::min<uint64_t>(bounds.max_kept, UINT32_MAX);
  // Decoded text is never longer than the part itself.
  out.arena().reserve(static_cast<size_t>(std::min<uint64_t>(expected_bytes / 2, 64u << 20)));
  RootCheck root("sst");
  ScratchTexts scratch;
  auto add = [&out, max_kept](std::string_view text) {
    const size_t off = out.arena().size();
    if (off + text.size() > max_kept) return false;
    out.arena().append(text);
    out.AddSpan(off, text.size());
    return true;
  };
  SliceStream stream("sst", "si", expected_bytes, bounds.max_held,
                     [&](pugi::xml_document& doc, char* data, size_t size, uint32_t, uint32_t) {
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
        if (tag.local == "si" && !add(item)) return XlsxStatus::kTooLarge;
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
  });
  XlsxStatus status = FeedAll(feed, root, stream, bounds.cancel);
  if (status == XlsxStatus::kOk) status = stream.Finish();
  if (status != XlsxStatus::kOk) out.clear();
  return status;
}

bool ParseSharedStrings(std::string& xml, SharedStrings& out) {
  return ParseSharedStrings(WholeText(xml), xml.size(), out) == XlsxStatus::kOk;
}
}  // namespace xlsx
