/*
 * Turns attribute text into colours, sizes, numbers, switches and rectangles, and does the
 * arithmetic on those values. The parsers share one pattern: Trim and ToLower normalise the text,
 * Split cuts lists, and those that can fail assign their result only once the whole text is
 * accepted, so a failed parse leaves the caller's value untouched. ParseRectValues builds on
 * ParseLayoutSize and SLayoutSize::ToPixels. Nothing here keeps state between calls.
 */
#include "platform/kit/KitTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/text/Ascii.h"
#include "foundation/text/StringConvert.h"

namespace kit {

CRect CRect::Intersect(const RECT& o) const {
  CRect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
  // Without overlap the far edge is pulled back to the near one: spans 0..10 and 20..30 give
  // 20..20, so the size cannot go negative.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

uint32_t SColor::Premultiplied() const {
  // Adding 127 before dividing rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. No
  // channel can exceed alpha.
  uint32_t pr = (r * a + 127) / 255, pg = (g * a + 127) / 255, pb = (b * a + 127) / 255;
  return (uint32_t(a) << 24) | (pr << 16) | (pg << 8) | pb;
}

namespace {

// The length of s must be a multiple of digitsPer, or the inner loop reads past its end;
// ParseColorLiteral checks the length first.
bool ParseHex(std::u16string_view s, std::vector<int>& bytes, int digitsPer) {
  for (size_t i = 0; i < s.size(); i += digitsPer) {
    int v = 0;
    for (int k = 0; k < digitsPer; ++k) {
      int d = HexDigitValue(s[i + k]);
      if (d < 0) return false;
      v = v * 16 + d;
    }
    // A single digit is doubled: 8 becomes 8 * 17 = 136, which is 0x88, and f becomes 255.
    if (digitsPer == 1) v = v * 17;
    bytes.push_back(v);
  }
  return true;
}

}  // namespace

bool ParseColorLiteral(std::u16string_view text, SColor& out) {
  std::u16string t = Trim(text);
  std::vector<int> v;
  if (!t.empty() && t[0] == '#') {
    std::u16string_view h = std::u16string_view(t).substr(1);
    bool ok = false;
    if (h.size() == 3 || h.size() == 4) ok = ParseHex(h, v, 1);
    if (h.size() == 6 || h.size() == 8) ok = ParseHex(h, v, 2);
    if (!ok) return false;
  } else {
    std::u16string low = ToLower(t);
    size_t open = low.find('('), close = low.rfind(')');
    if (open == std::u16string::npos || close != low.size() - 1) return false;
    std::u16string fn = low.substr(0, open);
    if (fn != u"rgb" && fn != u"rgba") return false;
    for (auto& part : Split(std::u16string_view(low).substr(open + 1, close - open - 1), ',')) {
      int n = 0;
      if (!ParseInt(Trim(part), n) || n < 0 || n > 255) return false;
      v.push_back(n);
    }
    if (v.size() != (fn == u"rgb" ? 3u : 4u)) return false;
  }
  // Three components mean opaque: "#f80" yields 255, 136, 0 with alpha 255.
  out = SColor{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v.size() > 3 ? v[3] : 255)};
  return true;
}

int SLayoutSize::ToPixels(int scale) const {
  if (unit == SizeUnit::kPx) return static_cast<int>(value);
  // Halves round up: 10dp at 125 percent is 12.5 and becomes 13. The pixel branch above ignores
  // the scale and drops the fraction.
  return static_cast<int>(std::floor(value * scale / 100.0f + 0.5f));
}

bool ParseLayoutSize(std::u16string_view text, SizeUnit defaultUnit, SLayoutSize& out) {
  std::u16string t = ToLower(Trim(text));
  SizeUnit unit = defaultUnit;
  // The length test leaves a bare "dp" or "px" in place, and strtof then finds no number in it.
  if (t.size() > 2 && t.compare(t.size() - 2, 2, u"dp") == 0) {
    unit = SizeUnit::kDp;
    t.resize(t.size() - 2);
  } else if (t.size() > 2 && t.compare(t.size() - 2, 2, u"px") == 0) {
    unit = SizeUnit::kPx;
    t.resize(t.size() - 2);
  }
  std::string narrow = ToUtf8(t);
  if (narrow.empty()) return false;
  char* end = nullptr;
  float v = std::strtof(narrow.c_str(), &end);
  // The whole text must be consumed, so "10 dp" fails: cutting the unit leaves a trailing space.
  if (end == narrow.c_str() || *end != 0) return false;
  out.value = v;
  out.unit = unit;
  // The special values keep their meaning whatever the unit.
  if (v == kSizeWrapContent || v == kSizeMatchParent) out.unit = SizeUnit::kPx;
  return true;
}

std::u16string ToLower(std::u16string_view text) { return AsciiLowerCopy(text); }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  return ToLower(a) == ToLower(b);
}

// Empty pieces are kept: "a,,b" gives three parts and empty text gives one empty part, so callers
// can check the count.
std::vector<std::u16string> Split(std::u16string_view text, char16_t sep) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = text.find(sep, start);
    parts.emplace_back(text.substr(start, p == std::u16string_view::npos ? std::u16string_view::npos : p - start));
    if (p == std::u16string_view::npos) break;
    start = p + 1;
  }
  return parts;
}

std::u16string Trim(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
  return std::u16string(text.substr(b, e - b));
}

bool ParseInt(std::u16string_view text, int& out) {
  std::u16string t = Trim(text);
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (t[0] == '-' || t[0] == '+') {
    neg = t[0] == '-';
    i = 1;
  }
  if (i == t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    // Checking after each digit keeps v far from overflowing. The limit applies before the sign,
    // so -2147483648 is rejected too.
    if (v > 0x7fffffffLL) return false;
  }
  out = static_cast<int>(neg ? -v : v);
  return true;
}

// Unrecognised or empty text counts as false, the opposite of ParseSwitch.
bool ParseBool(std::u16string_view text) {
  std::u16string t = ToLower(Trim(text));
  return t == u"1" || t == u"true" || t == u"yes";
}

bool ParseSwitch(std::u16string_view text) {
  std::u16string t = ToLower(Trim(text));
  return !(t == u"0" || t == u"false");
}

bool ParseRectValues(std::u16string_view text, SizeUnit defaultUnit, int scale, RECT& out) {
  auto parts = Split(text, ',');
  int v[4];
  if (parts.size() != 1 && parts.size() != 2 && parts.size() != 4) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    SLayoutSize s;
    if (!ParseLayoutSize(parts[i], defaultUnit, s)) return false;
    v[i] = s.ToPixels(scale);
  }
  if (parts.size() == 1) v[1] = v[2] = v[3] = v[0];
  // Two values are horizontal, then vertical: "4,8" becomes 4,8,4,8.
  if (parts.size() == 2) v[2] = v[0], v[3] = v[1];
  out = RECT{v[0], v[1], v[2], v[3]};
  return true;
}

void SplitResId(std::u16string_view id, std::u16string& type, std::u16string& name) {
  size_t p = id.find(':');
  if (p == std::u16string_view::npos) {
    type.clear();
    name = std::u16string(id);
  } else {
    type = std::u16string(id.substr(0, p));
    name = std::u16string(id.substr(p + 1));
  }
}

std::u16string FromUtf8(std::string_view text) { return Utf82UnicodeStr(text); }
std::string ToUtf8(std::u16string_view text) { return Unicode2Utf8Str(text); }

}  // namespace kit
