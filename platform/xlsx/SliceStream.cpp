#include "platform/xlsx/SliceStream.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/ByteScan.h"
#include "platform/xlsx/XlsxXml.h"

namespace xlsx::internal {
namespace {

// Where needle is in text from pos on (pos <= text's size), or npos: its
// first two bytes and its last are looked for sixteen places at a time
// (SSE2), and the rest compared only where all three are found; a needle
// like "sst>", whose bytes are each common in a part's text, is rarely
// found there, where memmem stops at each of its first byte.
size_t FindByEnds(std::string_view text, std::string_view needle, size_t pos) {
  const size_t m = needle.size();
  const char* const p = text.data();
  const size_t n = text.size();
  if (m < 2) {
    const void* at = m ? std::memchr(p + pos, needle[0], n - pos) : p + pos;
    return at ? static_cast<size_t>(static_cast<const char*>(at) - p) : std::string_view::npos;
  }
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i second = _mm_set1_epi8(needle[1]);
  const __m128i last = _mm_set1_epi8(needle.back());
  size_t i = pos;
  for (; i + m - 1 + 16 <= n; i += 16) {
    const __m128i at_first = _mm_cmpeq_epi8(bytescan::Load16(p + i), first);
    const __m128i at_second = _mm_cmpeq_epi8(bytescan::Load16(p + i + 1), second);
    const __m128i at_last = _mm_cmpeq_epi8(bytescan::Load16(p + i + m - 1), last);
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(at_first, at_second), at_last)));
    for (; mask; mask &= mask - 1) {
      const size_t k = i + static_cast<size_t>(__builtin_ctz(mask));
      if (std::memcmp(p + k + 1, needle.data() + 1, m - 2) == 0) return k;
    }
  }
  for (; i + m <= n; ++i) {
    if (std::memcmp(p + i, needle.data(), m) == 0) return i;
  }
  return std::string_view::npos;
}

// Where needle is in text from pos on, or npos. The search stops only at
// the needle's first capital (the "D" of "sheetData"), rare in a part's
// text, where one keyed on its first letter would stop at every "s" of the
// sheet; a needle without a capital goes to FindByEnds.
size_t FindText(std::string_view text, std::string_view needle, size_t pos) {
  if (pos > text.size() || needle.size() > text.size() - pos) return std::string_view::npos;
  size_t key = 0;
  while (key < needle.size() && !(needle[key] >= 'A' && needle[key] <= 'Z')) ++key;
  if (key == needle.size()) return FindByEnds(text, needle, pos);
  const char* const end = text.data() + text.size() - (needle.size() - key - 1);
  for (const char* p = text.data() + pos + key;
       p < end && (p = static_cast<const char*>(std::memchr(p, needle[key], static_cast<size_t>(end - p))));
       ++p) {
    if (std::memcmp(p - key, needle.data(), needle.size()) == 0) return static_cast<size_t>(p - key - text.data());
  }
  return std::string_view::npos;
}

}  // namespace

size_t FindOpenTag(std::string_view xml, std::string_view local, size_t pos) {
  for (;;) {
    const size_t k = xml.find(local, pos);
    if (k == std::string_view::npos) return k;
    pos = k + 1;
    const size_t after = k + local.size();
    if (after < xml.size() && IsNameChar(xml[after])) continue;
    size_t b = k;
    if (b > 0 && xml[b - 1] == ':') {
      --b;
      while (b > 0 && IsNameChar(xml[b - 1])) --b;
    }
    if (b > 0 && xml[b - 1] == '<') return b - 1;
  }
}

bool IsCloseTag(std::string_view xml, size_t k) {
  size_t b = k;
  if (b > 0 && xml[b - 1] == ':') {
    --b;
    while (b > 0 && IsNameChar(xml[b - 1])) --b;
  }
  return b >= 2 && xml[b - 1] == '/' && xml[b - 2] == '<';
}

SliceStream::SliceStream(std::string_view container, std::string_view item, uint64_t expected_total,
                         uint64_t max_held, Visit visit, size_t slice_bytes)
    : slice_bytes_(slice_bytes),
      container_(container),
      container_close_(std::string(container) + ">"),
      item_close_(std::string(item) + ">"),
      total_(static_cast<uint32_t>(std::min<uint64_t>(expected_total, UINT32_MAX))),
      max_held_(max_held),
      visit_(std::move(visit)) {}

XlsxStatus SliceStream::Feed(std::string_view chunk) {
  if (phase_ == Phase::kAfter) return XlsxStatus::kOk;  // the rest is not looked at
  buf_.append(chunk);
  XlsxStatus status = XlsxStatus::kOk;
  if (phase_ == Phase::kBefore) status = FindContainer();
  if (status == XlsxStatus::kOk && phase_ == Phase::kInside) status = ParseAvailable(false);
  // Up to a slice is held anyway, waiting to be parsed; past that and the
  // bound, the text held is one item that long (or no container yet).
  if (status == XlsxStatus::kOk && phase_ != Phase::kAfter && buf_.size() - pos_ > max_held_ + slice_bytes_)
    status = XlsxStatus::kTooLarge;
  return status;
}

XlsxStatus SliceStream::Finish() {
  if (phase_ == Phase::kInside) return ParseAvailable(true);
  return XlsxStatus::kOk;
}

XlsxStatus SliceStream::FindContainer() {
  const std::string_view text(buf_);
  // Go on a little before where the last look ended: the tag may straddle
  // two chunks.
  const size_t overlap = container_.size() + 256;
  const size_t from = scanned_ > overlap ? scanned_ - overlap : 0;
  const size_t open = FindOpenTag(text, container_, from);
  if (open == std::string_view::npos) {
    scanned_ = text.size();
    return XlsxStatus::kOk;
  }
  scanned_ = open;
  const size_t tag_end = text.find('>', open);
  if (tag_end == std::string_view::npos) return XlsxStatus::kOk;  // wait for the rest of the tag
  if (text[tag_end - 1] == '/') {  // <container/>
    Release(Phase::kAfter);
    return XlsxStatus::kOk;
  }
  phase_ = Phase::kInside;
  pos_ = tag_end + 1;
  scanned_ = item_from_ = pos_;
  return XlsxStatus::kOk;
}

XlsxStatus SliceStream::ParseAvailable(bool at_end) {
  const std::string_view text(buf_);
  // The closing tag may straddle two chunks: look again a little before
  // where the last look ended.
  const size_t overlap = container_close_.size() + 64;
  size_t from = scanned_ > pos_ + overlap ? scanned_ - overlap : pos_;
  size_t close = std::string_view::npos;
  for (size_t k = FindText(text, container_close_, from); k != std::string_view::npos;
       k = FindText(text, container_close_, k + 1)) {
    if (IsCloseTag(text, k)) {
      close = k;
      break;
    }
  }
  scanned_ = text.size();
  if (close != std::string_view::npos) {
    while (close > 0 && text[close - 1] != '<') --close;  // back to the "</"
    --close;
    const XlsxStatus status = ParseSlices(close);
    Release(Phase::kAfter);
    return status;
  }
  if (at_end) return XlsxStatus::kDamaged;  // never closed
  if (text.size() - pos_ < slice_bytes_) return XlsxStatus::kOk;
  // Up to the last complete item held; the rest waits for more text.
  const size_t end = LastItemEnd();
  if (end == std::string_view::npos) return XlsxStatus::kOk;
  const XlsxStatus status = ParseSlices(end);
  if (status != XlsxStatus::kOk) return status;
  // Keep only what is not parsed yet.
  base_ += pos_;
  buf_.erase(0, pos_);
  scanned_ -= pos_;
  item_from_ = item_from_ > pos_ ? item_from_ - pos_ : 0;
  pos_ = 0;
  return XlsxStatus::kOk;
}

size_t SliceStream::LastItemEnd() {
  const std::string_view text(buf_);
  const size_t overlap = item_close_.size() + 64;
  const size_t floor = std::max(pos_, item_from_ > overlap ? item_from_ - overlap : 0);
  item_from_ = text.size();
  // Only the text after floor is searched (rfind alone would run back to
  // the start of the held text every time).
  const std::string_view fresh = text.substr(floor);
  for (size_t k = fresh.rfind(item_close_); k != std::string_view::npos;
       k = k == 0 ? std::string_view::npos : fresh.rfind(item_close_, k - 1)) {
    if (floor + k > pos_ && IsCloseTag(text, floor + k)) return floor + k + item_close_.size();
  }
  return std::string_view::npos;
}

XlsxStatus SliceStream::ParseSlices(size_t stop) {
  const std::string_view text(buf_);
  while (pos_ < stop) {
    size_t end = pos_ + slice_bytes_;
    if (end >= stop) {
      end = stop;
    } else {
      for (;;) {
        const size_t k = text.find(item_close_, end);
        if (k == std::string_view::npos || k + item_close_.size() > stop) {
          end = stop;
          break;
        }
        end = k + item_close_.size();
        if (IsCloseTag(text, k)) break;
      }
    }
    const uint64_t done = base_ + pos_;
    const XlsxStatus status = visit_(doc_, buf_.data() + pos_, end - pos_,
                                     static_cast<uint32_t>(std::min<uint64_t>(done, total_)), total_);
    if (status != XlsxStatus::kOk) return status;
    pos_ = end;
  }
  return XlsxStatus::kOk;
}

void SliceStream::Release(Phase phase) {
  phase_ = phase;
  doc_.reset();
  buf_.clear();
  buf_.shrink_to_fit();
  pos_ = scanned_ = item_from_ = 0;
}

XlsxStatus FeedAll(const PartFeed& feed, RootCheck& root, SliceStream& stream,
                   const std::atomic<bool>* cancel) {
  XlsxStatus status = XlsxStatus::kOk;
  const XlsxStatus read = feed([&](std::string_view chunk) {
    if (cancel && cancel->load(std::memory_order_relaxed)) status = XlsxStatus::kCancelled;
    if (status == XlsxStatus::kOk && !root.Feed(chunk)) status = XlsxStatus::kDamaged;
    if (status == XlsxStatus::kOk) status = stream.Feed(chunk);
    return status == XlsxStatus::kOk;
  });
  if (status == XlsxStatus::kOk) status = read;
  if (status == XlsxStatus::kOk && !root.Ok()) status = XlsxStatus::kDamaged;
  return status;
}

PartFeed WholeText(std::string& xml) {
  return [&xml](const std::function<bool(std::string_view)>& sink) {
    if (!xml.empty()) sink(xml);
    return XlsxStatus::kOk;
  };
}

}  // namespace xlsx::internal
