// A part's text parsed as it arrives, a slice of complete items at a time,
// so a large part never has to be held whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/xlsx/RootCheck.h"
#include "platform/xlsx/XlsxParts.h"

namespace xlsx::internal {

// Where "<[prefix:]local" opens (the "<"), from pos on.
size_t FindOpenTag(std::string_view xml, std::string_view local, size_t pos);
// Whether "local>" at k closes an element ("</local>" or "</prefix:local>").
bool IsCloseTag(std::string_view xml, size_t k);

// Rows are parsed a slice at a time, each slice ending after a "</row>", so
// the document tree of a large sheet never has to exist whole and its
// memory is reused from slice to slice.
constexpr size_t kSliceBytes = 1 << 20;

// Parses the children of one element (container, found by its local name)
// from a part's text as it arrives, a slice at a time, each slice ending
// after a closing "</item>", and hands each slice's text to
// visit(doc, data, size, done, total), done being the bytes of the part
// read so far and total its expected size; doc is there to parse the text
// in place with LoadFragment, its memory reused from slice to slice. Only
// the text not yet parsed is kept, so a large part never exists whole;
// more than max_held bytes of it beyond a slice (one item that long, or that
// much before the container) is kTooLarge. Without the container the whole text is
// kept for Finish's caller to look at.
class SliceStream {
 public:
  using Visit = std::function<XlsxStatus(pugi::xml_document& doc, char* data, size_t size, uint32_t done,
                                         uint32_t total)>;

  SliceStream(std::string_view container, std::string_view item, uint64_t expected_total, uint64_t max_held,
              Visit visit, size_t slice_bytes = kSliceBytes);

  XlsxStatus Feed(std::string_view chunk);
  // kOk when the container was closed, or never opened (found() tells).
  XlsxStatus Finish();

  bool found() const { return phase_ != Phase::kBefore; }
  // The text held so far while the container is not found: all of it.
  std::string& held() { return buf_; }

 private:
  enum class Phase { kBefore, kInside, kAfter };

  XlsxStatus FindContainer();
  // Parses the complete items held; at the end (or once the container's
  // closing tag is in) everything up to that tag.
  XlsxStatus ParseAvailable(bool at_end);
  // The end of the last complete item held, or npos; every search starts
  // where the last one ended, so a long run without one costs one pass.
  size_t LastItemEnd();
  // [pos_, stop) in slices of about slice_bytes_ that end after an item.
  XlsxStatus ParseSlices(size_t stop);
  void Release(Phase phase);

  size_t slice_bytes_;
  std::string_view container_;
  std::string container_close_;
  std::string item_close_;
  uint32_t total_;
  uint64_t max_held_;
  Visit visit_;
  Phase phase_ = Phase::kBefore;
  std::string buf_;
  size_t pos_ = 0;       // start of the text not parsed yet
  size_t scanned_ = 0;   // how far the search for the closing tag got
  size_t item_from_ = 0; // where the search for the last item's end goes on
  uint64_t base_ = 0;    // bytes of the part dropped from the front of buf_
  pugi::xml_document doc_;
};

// Reads the whole part through the root check and the stream; the first
// failure stops the reading.
// A set cancel flag (may be null) stops it with kCancelled.
XlsxStatus FeedAll(const PartFeed& feed, RootCheck& root, SliceStream& stream,
                   const std::atomic<bool>* cancel = nullptr);

// A text held whole, as a feed.
PartFeed WholeText(std::string& xml);

}  // namespace xlsx::internal
