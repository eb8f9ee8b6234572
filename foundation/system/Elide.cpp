/*
 * Shortens text by measuring growing or shrinking pieces with the caller's function and keeping
 * the longest that fits. Cuts move through NextBoundary and PrevBoundary, so a surrogate pair
 * stays whole. BeforeExtension hands a text without a dot to End. The loops stop at the first
 * piece that is too wide, so they rely on longer text not measuring narrower.
 */
#include "foundation/system/Elide.h"

namespace elide {
namespace {

constexpr std::u16string_view kDots = u"...";

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Never cuts between the two halves of a surrogate pair.
size_t NextBoundary(std::u16string_view text, size_t at) {
  ++at;
  while (at < text.size() && IsLowSurrogate(text[at])) ++at;
  return at;
}

// The position must be above 0, since decrementing a zero size_t would wrap.
size_t PrevBoundary(std::u16string_view text, size_t at) {
  --at;
  while (at > 0 && IsLowSurrogate(text[at])) --at;
  return at;
}

}  // namespace

std::u16string Middle(std::u16string_view text, int width, const MeasureFn& measure) {
  if (measure(text) < width) return std::u16string(text);
  const int dots = measure(kDots);
  if (dots > width) return u"";
  // Integer division drops an odd unit. At one unit per character and width 10, each side gets (10
  // - 3) / 2 = 3, so "abcdefghijkl" becomes "abc...jkl".
  const int budget = (width - dots) / 2;
  size_t head = 0;
  for (size_t next; head < text.size() && measure(text.substr(0, next = NextBoundary(text, head))) <= budget;)
    head = next;
  // The tail stops at head, so no character appears on both sides.
  size_t tail = text.size();
  for (size_t prev; tail > head && measure(text.substr(prev = PrevBoundary(text, tail))) <= budget;) tail = prev;
  return std::u16string(text.substr(0, head)) + std::u16string(kDots) + std::u16string(text.substr(tail));
}

std::u16string BeforeExtension(std::u16string_view text, int width, const MeasureFn& measure) {
  if (measure(text) < width) return std::u16string(text);
  const size_t dot = text.rfind(u'.');
  if (dot == std::u16string_view::npos) return End(text, width, measure);
  const std::u16string_view name = text.substr(0, dot);
  const std::u16string_view extension = text.substr(dot);
  std::u16string best;
  // A name that is empty, as in ".txt", skips the loop and gives an empty result. At one unit per
  // character and width 12, "longname.txt" becomes "lon... .txt", which is 11 wide.
  for (size_t n = name.empty() ? 0 : NextBoundary(name, 0); n <= name.size() && n > 0; n = NextBoundary(name, n)) {
    std::u16string candidate = std::u16string(name.substr(0, n)) + u"... " + std::u16string(extension);
    if (measure(candidate) >= width) break;
    best = std::move(candidate);
    if (n == name.size()) break;
  }
  return best;
}

std::u16string End(std::u16string_view text, int width, const MeasureFn& measure) {
  // First finds the longest prefix that fits alone, then steps back until the dots fit too. At
  // width 6, "abcdefgh" fits 5 characters and ends as "ab...".
  size_t fits = 0;
  while (fits < text.size()) {
    const size_t next = NextBoundary(text, fits);
    if (measure(text.substr(0, next)) >= width) break;
    fits = next;
  }
  if (fits == text.size()) return std::u16string(text);
  for (size_t n = fits; n > 0; n = PrevBoundary(text, n)) {
    std::u16string candidate = std::u16string(text.substr(0, n)) + std::u16string(kDots);
    if (measure(candidate) < width) return candidate;
  }
  return u"";
}

}  // namespace elide
