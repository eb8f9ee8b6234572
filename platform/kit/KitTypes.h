// Small value types shared by the whole window kit: rectangles, colours,
// layout sizes with their units, and the text helpers the XML side needs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Every element has a process-unique handle; look-ups through it never touch
// a destroyed element.
using SWND = uint32_t;

struct CRect : RECT {
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  CRect(const RECT& rc) { *static_cast<RECT*>(this) = rc; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(POINT pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }
  void Offset(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  void Deflate(const RECT& m) { left += m.left, top += m.top, right -= m.right, bottom -= m.bottom; }
  void Inflate(const RECT& m) { left -= m.left, top -= m.top, right += m.right, bottom += m.bottom; }
  CRect Intersect(const RECT& o) const;
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// Straight (not premultiplied) colour, as written in the XML.
struct SColor {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool IsTransparent() const { return a == 0; }
  bool operator==(const SColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  // Premultiplied BGRA pixel as the kit's bitmaps and DIBs hold it.
  uint32_t Premultiplied() const;
  COLORREF ToColorRef() const { return RGB(r, g, b); }
};

// "#rgb", "#rrggbb", "#rrggbbaa", "rgb(r,g,b)", "rgba(r,g,b,a)". False on
// anything else; named colours ("@color/x") are resolved by the application.
bool ParseColorLiteral(std::u16string_view text, SColor& out);

// Sizes as layouts write them: a number with an optional unit, or the two
// special values wrap content (-1) and fill the parent (-2).
enum class SizeUnit { kPx, kDp };
constexpr int kSizeWrapContent = -1;
constexpr int kSizeMatchParent = -2;

struct SLayoutSize {
  float value = 0;
  SizeUnit unit = SizeUnit::kPx;
  bool IsWrapContent() const { return value == kSizeWrapContent && unit == SizeUnit::kPx; }
  bool IsMatchParent() const { return value == kSizeMatchParent && unit == SizeUnit::kPx; }
  bool IsSpecial() const { return IsWrapContent() || IsMatchParent(); }
  // Pixels at a window scale in percent (100 = 96 dpi).
  int ToPixels(int scale) const;
};

// "10", "10px", "10dp", "-1", "-2". A plain number takes the application's
// default unit. False when the text is not a number.
bool ParseLayoutSize(std::u16string_view text, SizeUnit defaultUnit, SLayoutSize& out);

// Text helpers for XML values.
std::u16string ToLower(std::u16string_view text);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
std::vector<std::u16string> Split(std::u16string_view text, char16_t sep);
std::u16string Trim(std::u16string_view text);
// Integer with optional sign; false on anything else.
bool ParseInt(std::u16string_view text, int& out);
bool ParseBool(std::u16string_view text);
// A switch as the program's controls read it: "0" and "false" (any case) are
// off, anything else is on.
bool ParseSwitch(std::u16string_view text);
// "l,t,r,b", or one value for all four; in pixels after scaling.
bool ParseRectValues(std::u16string_view text, SizeUnit defaultUnit, int scale, RECT& out);
// Splits "type:name" at its first ':'. Without ':' the type is empty.
void SplitResId(std::u16string_view id, std::u16string& type, std::u16string& name);

// UTF-8 <-> UTF-16 for pugixml, which works on UTF-8 here.
std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);

}  // namespace kit
