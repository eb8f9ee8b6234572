/*
 * Software renderer over a DIB section: each drawing call ends in a loop over target pixels that
 * blends premultiplied colour. Rectangles and bitmaps go straight through ForEachInRow, which
 * applies the top entry of the clip stack, and Over, which blends one pixel. Text, lines, rounded
 * rectangles and ellipses are first drawn by GDI in white on a temporary black DIB, whose red
 * channel then serves as coverage for the same two steps. Fonts come from a process-wide cache
 * that drawing and measuring share, so measured and drawn text use the same handles. Clips are
 * combined when pushed, so drawing consults one entry.
 */
#include "platform/kit/GdiRenderTarget.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/kit/ImageCodec.h"

namespace kit {

namespace {

// One hit is enough: returning 0 ends the enumeration.
int CALLBACK OnFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Remembers misses as well as hits, so each name is enumerated once per process and a font
// installed later is not noticed.
bool FaceExists(const std::u16string& face) {
  static auto* known = new std::map<std::u16string, bool>();
  auto it = known->find(face);
  if (it != known->end()) return it->second;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  HDC dc = ::GetDC(nullptr);
  bool found = false;
  EnumFontFamiliesExW(dc, &lf, OnFontFound, reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, dc);
  (*known)[face] = found;
  return found;
}

// The layouts name the target systems' Chinese UI font; where it is missing
// the first installed CJK face of this list takes its place.
std::u16string ResolveFace(const std::u16string& face) {
  // An empty name must not reach FaceExists: GDI takes an empty face name as a request for all
  // fonts, so it would count as found.
  if (!face.empty() && FaceExists(face)) return face;
  for (const char16_t* f : {u"微软雅黑", u"Microsoft YaHei", u"WenQuanYi Micro Hei", u"文泉驿微米黑", u"SimSun"})
    if (FaceExists(f)) return f;
  // Nothing from the list is installed either: the name goes on unchanged and GDI's font mapper
  // picks a substitute.
  return face;
}

// A top-down 32-bit DIB section for dc; bits receives its pixels.
HBITMAP CreateDib32(HDC dc, int w, int h, uint32_t** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  // The negative height makes row 0 the top one, so pixel (x, y) is at index y * w + x throughout.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* p = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = bmp ? static_cast<uint32_t*>(p) : nullptr;
  return bmp;
}

// A mask DIB: white-on-black drawing whose red channel is the coverage.
struct MaskDib {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  int w = 0, h = 0;
  MaskDib(int width, int height) : w(width), h(height) {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateDib32(dc, w, h, &bits);
    if (bmp) old = SelectObject(dc, bmp);
    if (bits) std::memset(bits, 0, size_t(w) * h * 4);
    // In the default opaque mode text would also paint its background box, white by default, and
    // the whole box would read as coverage.
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(WHITE_PEN));
  }
  ~MaskDib() {
    // A bitmap cannot be deleted while a DC holds it, so the original one goes back first.
    if (old) SelectObject(dc, old);
    if (bmp) DeleteObject(bmp);
    if (dc) DeleteDC(dc);
  }
  // No range check: x and y must lie inside the mask and bits must not be null, which the callers
  // test after construction.
  uint8_t At(int x, int y) const { return uint8_t((bits[size_t(y) * w + x] >> 16) & 255); }
};

}  // namespace

// Returns a cached handle per description and scale. The cache keeps it for the life of the
// process, so callers select it but must not delete it.
HFONT GdiFontFor(const SFontDesc& font, int scale) {
  static auto* cache = new std::map<std::string, HFONT>();
  std::string key = font.ToString() + "@" + std::to_string(scale);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  LOGFONTW lf{};
  // A negative height asks for the character height without internal leading. Size 13 at 125
  // percent gives 16.25, rounded to 16 and passed as -16. The minimum of 1 matters because 0 would
  // make GDI choose a default size.
  lf.lfHeight = -std::max(1, int(std::floor(font.size * scale / 100.0f + 0.5f)));
  lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.italic;
  lf.lfUnderline = font.underline;
  lf.lfStrikeOut = font.strike;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Grey-scale coverage, so that the mask composite gives clean edges.
  lf.lfQuality = ANTIALIASED_QUALITY;
  std::u16string face = ResolveFace(font.face);
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  HFONT h = CreateFontIndirectW(&lf);
  (*cache)[key] = h;
  return h;
}

namespace {
HDC MeasureDc() {
  static HDC dc = CreateCompatibleDC(nullptr);  // never released: process-wide
  return dc;
}
}  // namespace

// Measures from the top left of rc and writes the resulting rectangle back to it. Empty text comes
// out zero wide but one line high, taken from the font's metrics. The shared DC gets its previous
// font back.
SIZE GdiMeasureText(const SFontDesc& font, int scale, std::u16string_view text, UINT format, CRect& rc) {
  HDC dc = MeasureDc();
  HGDIOBJ old = SelectObject(dc, GdiFontFor(font, scale));
  RECT r = rc;
  if (text.empty()) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    r.right = r.left;
    r.bottom = r.top + tm.tmHeight;
  } else {
    ::DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.data()), int(text.size()), &r, format | DT_CALCRECT);
  }
  SelectObject(dc, old);
  rc = r;
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// One entry per UTF-16 unit: the distance from the start of the text to the end of that unit.
// Units 7 and 5 pixels wide give 7 and 12. If GDI fails, every entry is 0.
std::vector<int> GdiTextPositions(const SFontDesc& font, int scale, std::u16string_view text) {
  std::vector<int> ends(text.size(), 0);
  if (text.empty()) return ends;
  HDC dc = MeasureDc();
  HGDIOBJ old = SelectObject(dc, GdiFontFor(font, scale));
  SIZE size{0, 0};
  // INT_MAX with no fit count means that no width limit cuts the measurement short.
  if (!GetTextExtentExPointW(dc, reinterpret_cast<LPCWSTR>(text.data()), int(text.size()), INT_MAX, nullptr,
                             ends.data(), &size))
    ends.assign(text.size(), 0);
  SelectObject(dc, old);
  return ends;
}

SGdiRenderTarget::SGdiRenderTarget(int width, int height, int scale)
    : width_(std::max(0, width)), height_(std::max(0, height)), scale_(scale) {
  dc_ = CreateCompatibleDC(nullptr);
  if (width_ > 0 && height_ > 0) {
    bitmap_ = CreateDib32(dc_, width_, height_, &pixels_);
    if (bitmap_) oldBitmap_ = SelectObject(dc_, bitmap_);
  }
  // Without pixels the size becomes 0 x 0, so the drawing loops run over nothing and never touch
  // the null pointer.
  if (!pixels_) width_ = height_ = 0;
  else std::memset(pixels_, 0, size_t(width_) * height_ * 4);
}

SGdiRenderTarget::~SGdiRenderTarget() {
  if (oldBitmap_) SelectObject(dc_, oldBitmap_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

void SGdiRenderTarget::Reset(int scale) {
  if (pixels_) std::memset(pixels_, 0, size_t(width_) * height_ * 4);
  clips_.clear();
  font_ = SFontDesc{};
  textColor_ = SColor{0, 0, 0, 255};
  scale_ = scale;
}

namespace {

// Source over, premultiplied: the source scaled by coverage, then blended.
inline void Over(uint32_t& dst, uint32_t src, unsigned coverage) {
  // Nothing let through or nothing to add leaves the pixel; an opaque
  // source let through whole replaces it: what the sums below give, sooner.
  if (coverage == 0 || src == 0) return;
  // Worked case for the general path below: opaque white at coverage 128 over opaque black gives
  // sa = 128, colour channels 128 + 0 and alpha 128 + 127 = 255.
  if (coverage == 255 && (src >> 24) == 255) {
    dst = src;
    return;
  }
  auto ch = [](uint32_t p, int s) { return (p >> s) & 255; };
  uint32_t sa = ch(src, 24) * coverage / 255;
  uint32_t out = 0;
  for (int s : {0, 8, 16, 24}) {
    uint32_t sc = ch(src, s) * coverage / 255;
    uint32_t v = sc + ch(dst, s) * (255 - sa) / 255;
    // The cap keeps a source whose colour exceeds its alpha from carrying into the neighbouring
    // channel.
    out |= std::min(v, 255u) << s;
  }
  dst = out;
}

}  // namespace

template <typename Fn>
void SGdiRenderTarget::ForEachInRow(int y, int left, int right, Fn fn) {
  // Rows off the target leave here, before any pointer into pixels_ or the mask is formed.
  if (y < 0 || y >= height_) return;
  left = std::max(left, 0);
  right = std::min(right, width_);
  const uint8_t* mask = nullptr;
  if (!clips_.empty()) {
    // The top entry suffices, because each push has already intersected its bounds and mask with
    // those of the entry below.
    const Clip& c = clips_.back();
    if (y < c.bounds.top || y >= c.bounds.bottom) return;
    left = std::max(left, int(c.bounds.left));
    right = std::min(right, int(c.bounds.right));
    // Masks cover the whole target, not just bounds, so they are indexed by the same x and y as
    // the pixels.
    if (!c.mask.empty()) mask = c.mask.data() + size_t(y) * width_;
  }
  uint32_t* row = pixels_ + size_t(y) * width_;
  if (mask) {
    for (int x = left; x < right; ++x) fn(x, row[x], unsigned(mask[x]));
  } else {
    for (int x = left; x < right; ++x) fn(x, row[x], 255u);
  }
}

// Overwrites instead of blending and ignores the clip, so a transparent colour really empties the
// target.
void SGdiRenderTarget::Clear(SColor color) {
  uint32_t p = color.Premultiplied();
  for (size_t i = 0; i < size_t(width_) * height_; ++i) pixels_[i] = p;
}

void SGdiRenderTarget::FillRect(const CRect& rc, SColor color) {
  CRect r = rc.Intersect(CRect(0, 0, width_, height_));
  uint32_t p = color.Premultiplied();
  for (int y = r.top; y < r.bottom; ++y)
    ForEachInRow(y, r.left, r.right, [p](int, uint32_t& dst, unsigned clip) { Over(dst, p, clip); });
}

template <typename Fn>
void SGdiRenderTarget::DrawThroughMask(const CRect& area, SColor color, Fn draw) {
  CRect r = area.Intersect(CRect(0, 0, width_, height_));
  if (r.IsEmpty() || color.IsTransparent()) return;
  // The mask is only as large as the visible part of the area, which bounds the cost of each call.
  MaskDib mask(r.Width(), r.Height());
  if (!mask.bits) return;
  // Shifts the origin so that draw can use target coordinates: target pixel (r.left, r.top) lands
  // on mask pixel (0, 0).
  SetViewportOrgEx(mask.dc, -r.left, -r.top, nullptr);
  draw(mask.dc);
  // GDI may batch its calls. Without the flush the loop below could read mask pixels not yet
  // drawn.
  GdiFlush();
  uint32_t p = color.Premultiplied();
  for (int y = 0; y < r.Height(); ++y)
    ForEachInRow(r.top + y, r.left, r.right, [&](int x, uint32_t& dst, unsigned clip) {
      // Shape coverage and clip multiply: 128 under a clip of 128 gives 16384 / 255 = 64.
      if (uint8_t c = mask.At(x - r.left, y)) Over(dst, p, c * clip / 255);
    });
}

void SGdiRenderTarget::FillRoundRect(const CRect& rc, POINT round, SColor color) {
  DrawThroughMask(rc, color, [&](HDC dc) {
    SelectObject(dc, GetStockObject(NULL_PEN));
    // With a null pen GDI leaves out the last column and row, hence the + 1. RoundRect wants the
    // full width and height of the corner ellipse, so the radii are doubled.
    RoundRect(dc, rc.left, rc.top, rc.right + 1, rc.bottom + 1, round.x * 2, round.y * 2);
  });
}

void SGdiRenderTarget::FillEllipse(const CRect& rc, SColor color) {
  DrawThroughMask(rc, color, [&](HDC dc) {
    SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, rc.left, rc.top, rc.right + 1, rc.bottom + 1);
  });
}

// Four strips inside rc. The side strips stop short of the top and bottom ones, so a translucent
// colour is not blended twice in the corners: with width 2 on rows 0 to 9 the sides cover rows 2
// to 7.
void SGdiRenderTarget::DrawRect(const CRect& rc, SColor color, int width) {
  int w = std::max(1, width);
  FillRect(CRect(rc.left, rc.top, rc.right, rc.top + w), color);
  FillRect(CRect(rc.left, rc.bottom - w, rc.right, rc.bottom), color);
  FillRect(CRect(rc.left, rc.top + w, rc.left + w, rc.bottom - w), color);
  FillRect(CRect(rc.right - w, rc.top + w, rc.right, rc.bottom - w), color);
}

void SGdiRenderTarget::DrawRoundRect(const CRect& rc, POINT round, SColor color, int width) {
  DrawThroughMask(rc, color, [&](HDC dc) {
    // PS_INSIDEFRAME keeps a thick stroke within the rectangle. A centred stroke would lose its
    // outer half, since the mask ends at rc.
    HPEN pen = CreatePen(PS_INSIDEFRAME, std::max(1, width), RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, round.x * 2, round.y * 2);
    // The pen must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  });
}

void SGdiRenderTarget::DrawLine(POINT a, POINT b, SColor color, int width) {
  int w = std::max(1, width);
  // The stroke spreads to both sides of the line, so the area grows by the full width: (10, 10) to
  // (20, 10) at width 3 gives 7..24 by 7..14, right and bottom exclusive.
  CRect area(std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::max(a.x, b.x) + w + 1, std::max(a.y, b.y) + w + 1);
  DrawThroughMask(area, color, [&](HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, w, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    SelectObject(dc, old);
    DeleteObject(pen);
  });
}

// With DT_CALCRECT nothing is drawn and rc receives the measured rectangle. Otherwise rc stays as
// it is and also bounds the mask, so text beyond it is cut even with DT_NOCLIP.
void SGdiRenderTarget::DrawText(std::u16string_view text, CRect& rc, UINT format) {
  if (format & DT_CALCRECT) {
    GdiMeasureText(font_, scale_, text, format & ~DT_CALCRECT, rc);
    return;
  }
  if (text.empty()) return;
  DrawThroughMask(rc, textColor_, [&](HDC dc) {
    SelectObject(dc, GdiFontFor(font_, scale_));
    RECT r = rc;
    ::DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.data()), int(text.size()), &r, format);
  });
}

SIZE SGdiRenderTarget::MeasureText(std::u16string_view text) {
  CRect rc(0, 0, 0, 0);
  return GdiMeasureText(font_, scale_, text, DT_SINGLELINE, rc);
}

// Narrows the current bounds and carries the current mask along, so a rectangle inside a rounded
// clip still respects the round corners.
void SGdiRenderTarget::PushClipRect(const CRect& rc) {
  Clip c;
  c.bounds = rc.Intersect(clips_.empty() ? CRect(0, 0, width_, height_) : clips_.back().bounds);
  if (!clips_.empty()) c.mask = clips_.back().mask;
  clips_.push_back(std::move(c));
}

// Coverage of a shape (kind 0: rounded rectangle, else ellipse) over the whole target. If the mask
// DIB cannot be made the result is all zeros, which hides everything; an empty vector would mean
// no mask at all.
std::vector<uint8_t> SGdiRenderTarget::ShapeMask(const CRect& rc, int kind, POINT round) {
  std::vector<uint8_t> out(size_t(width_) * height_, 0);
  MaskDib mask(width_, height_);
  if (!mask.bits) return out;
  SelectObject(mask.dc, GetStockObject(NULL_PEN));
  if (kind == 0) RoundRect(mask.dc, rc.left, rc.top, rc.right + 1, rc.bottom + 1, round.x * 2, round.y * 2);
  else Ellipse(mask.dc, rc.left, rc.top, rc.right + 1, rc.bottom + 1);
  GdiFlush();
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out[size_t(y) * width_ + x] = mask.At(x, y);
  return out;
}

void SGdiRenderTarget::PushShapeClip(const CRect& rc, int kind, POINT round) {
  if (width_ == 0 || height_ == 0) {
    // Even here an entry is pushed, so that the matching PopClip does not remove an outer clip.
    clips_.push_back(Clip{});
    return;
  }
  Clip c;
  c.bounds = rc.Intersect(clips_.empty() ? CRect(0, 0, width_, height_) : clips_.back().bounds);
  c.mask = ShapeMask(rc, kind, round);
  // Multiplying means a nested shape can never let through more than the outer one: 255 inside 128
  // stays 128.
  if (!clips_.empty() && !clips_.back().mask.empty())
    for (size_t i = 0; i < c.mask.size(); ++i) c.mask[i] = uint8_t(c.mask[i] * clips_.back().mask[i] / 255);
  clips_.push_back(std::move(c));
}

void SGdiRenderTarget::PushClipRoundRect(const CRect& rc, POINT round) { PushShapeClip(rc, 0, round); }
void SGdiRenderTarget::PushClipEllipse(const CRect& rc) { PushShapeClip(rc, 1, POINT{0, 0}); }

void SGdiRenderTarget::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void SGdiRenderTarget::DrawBitmap(const CRect& dest, const SBitmap& bmp, const CRect& src, BitmapMode mode,
                                  BitmapFilter filter, uint8_t alpha) {
  CRect s = src.Intersect(CRect(0, 0, bmp.Width(), bmp.Height()));
  if (s.IsEmpty() || dest.IsEmpty() || alpha == 0) return;
  CRect d = dest.Intersect(CRect(0, 0, width_, height_));
  if (d.IsEmpty()) return;
  // The scale comes from the whole of dest, not its visible part d, so a bitmap partly off the
  // target keeps its size and position.
  const double sx = double(s.Width()) / dest.Width(), sy = double(s.Height()) / dest.Height();
  const uint32_t* pixels = bmp.Pixels();
  const size_t stride = size_t(bmp.Width());
  // Where each column and row of the destination samples the source, worked
  // out once per call rather than once per pixel.
  const size_t columns = size_t(d.Width());
  // Tiling, nearest sampling and unscaled copies take one source pixel per target pixel. Tiling
  // ignores the filter.
  if (mode == BitmapMode::kTile ||
      filter == BitmapFilter::kNearest || (s.Width() == dest.Width() && s.Height() == dest.Height())) {
    const bool tile = mode == BitmapMode::kTile;
    std::vector<int> px(columns);
    for (size_t i = 0; i < columns; ++i) {
      const int x = d.left + int(i);
      // Tiling wraps: offset 23 in a source 10 wide starting at 4 reads column 7. Stretching 4
      // pixels over 10 maps offset 9 to 3.6, so column 3; the minimum guards the last column
      // against rounding.
      px[i] = tile ? s.left + (x - dest.left) % s.Width() : s.left + std::min(s.Width() - 1, int((x - dest.left) * sx));
    }
    for (int y = d.top; y < d.bottom; ++y) {
      const int py = tile ? s.top + (y - dest.top) % s.Height() : s.top + std::min(s.Height() - 1, int((y - dest.top) * sy));
      const uint32_t* line = pixels + size_t(py) * stride;
      ForEachInRow(y, d.left, d.right, [&](int x, uint32_t& dst, unsigned clip) {
        Over(dst, line[px[size_t(x - d.left)]], alpha * clip / 255);
      });
    }
    return;
  }
  struct Sample {
    int a, b;   // the two source pixels, left and right (or above and below)
    double t;   // how far towards b
  };
  auto sample = [](double f, int size) {
    // Clamping keeps the outer half pixel from reading beyond the source. For size 4, 2.75 gives
    // pixels 2 and 3 with t = 0.75, and 3.0 gives pixel 3 twice.
    f = std::clamp(f, 0.0, double(size - 1));
    Sample out{int(f), 0, 0};
    out.b = std::min(out.a + 1, size - 1);
    out.t = f - out.a;
    return out;
  };
  std::vector<Sample> cols(columns);
  // The halves line up pixel centres. At double size column 0 maps to -0.25, clamped to 0, and
  // column 1 to 0.25, a quarter of the way to the second pixel.
  for (size_t i = 0; i < columns; ++i) cols[i] = sample((int(i) + d.left - dest.left + 0.5) * sx - 0.5, s.Width());
  for (int y = d.top; y < d.bottom; ++y) {
    const Sample row = sample((y - dest.top + 0.5) * sy - 0.5, s.Height());
    const double ty = row.t;
    const uint32_t* above = pixels + size_t(s.top + row.a) * stride + s.left;
    const uint32_t* below = pixels + size_t(s.top + row.b) * stride + s.left;
    ForEachInRow(y, d.left, d.right, [&](int x, uint32_t& dst, unsigned clip) {
      const Sample& col = cols[size_t(x - d.left)];
      const double tx = col.t;
      const uint32_t q[4] = {above[col.a], above[col.b], below[col.a], below[col.b]};
      // Four equal pixels weigh to that pixel: the sums' rounding stays far
      // below the half that the rounding to a whole number adds.
      if (q[0] == q[1] && q[0] == q[2] && q[0] == q[3]) {
        Over(dst, q[0], alpha * clip / 255);
        return;
      }
      uint32_t p = 0;
      for (int sh : {0, 8, 16, 24}) {
        // The four weights add up to 1. Mixing premultiplied values keeps the colour of
        // transparent neighbours from bleeding into edges.
        double v = ((q[0] >> sh) & 255) * (1 - tx) * (1 - ty) + ((q[1] >> sh) & 255) * tx * (1 - ty) +
                   ((q[2] >> sh) & 255) * (1 - tx) * ty + ((q[3] >> sh) & 255) * tx * ty;
        p |= uint32_t(std::min(255.0, v + 0.5)) << sh;
      }
      Over(dst, p, alpha * clip / 255);
    });
  }
}

SBitmapPtr SGdiRenderTarget::Snapshot() const {
  // Drawing done through the DC must have reached the DIB before its pixels are read directly.
  GdiFlush();
  return SBitmap::FromPremultiplied(width_, height_, pixels_, width_ * 4);
}

SBitmapPtr SRenderFactoryGdi::DecodeImage(const void* data, size_t size) { return DecodeImageBytes(data, size); }

}  // namespace kit
