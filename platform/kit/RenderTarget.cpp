/*
 * Holds the parts of drawing that need no particular target: reading and writing font
 * descriptions, and cutting a nine-patch into plain bitmap draws. Apply changes only fields its
 * text names, so descriptions can be layered one over another. DrawBitmap9Patch paints solely
 * through the virtual DrawBitmap, so a target gets nine-patches by implementing that one method.
 */
#include "platform/kit/RenderTarget.h"

namespace kit {

void SFontDesc::Apply(std::u16string_view text) {
  for (auto& part : Split(text, ',')) {
    size_t colon = part.find(':');
    if (colon == std::u16string::npos) continue;
    std::u16string key = ToLower(Trim(part.substr(0, colon)));
    std::u16string value = Trim(part.substr(colon + 1));
    // A size that is not a number, or not above zero, keeps the old one.
    int n = 0;
    if (key == u"face") face = value;
    else if (key == u"size" && ParseInt(value, n) && n > 0) size = n;
    else if (key == u"bold") bold = ParseBool(value);
    else if (key == u"italic") italic = ParseBool(value);
    else if (key == u"underline") underline = ParseBool(value);
    else if (key == u"strike") strike = ParseBool(value);
  }
}

std::string SFontDesc::ToString() const {
  return "face:" + ToUtf8(face) + ",size:" + std::to_string(size) + (bold ? ",bold:1" : "") +
         (italic ? ",italic:1" : "") + (underline ? ",underline:1" : "");
}

void IRenderTarget::DrawBitmap9Patch(const CRect& d, const SBitmap& bmp, const CRect& s, const RECT& m,
                                     BitmapMode mode, BitmapFilter filter, uint8_t alpha) {
  // Margins larger than the destination shrink rather than overlap.
  int ml = m.left, mr = m.right, mt = m.top, mb = m.bottom;
  // With margins 8 and 8 on a width of 10, both become 5 and the middle column is empty.
  if (ml + mr > d.Width()) ml = mr = d.Width() / 2;
  if (mt + mb > d.Height()) mt = mb = d.Height() / 2;
  // Source cuts use the original margins, so a reduced corner still shows its whole source corner,
  // scaled down.
  int xs[4] = {int(s.left), int(s.left) + int(m.left), int(s.right) - int(m.right), int(s.right)};
  int ys[4] = {int(s.top), int(s.top) + int(m.top), int(s.bottom) - int(m.bottom), int(s.bottom)};
  int xd[4] = {int(d.left), int(d.left) + ml, int(d.right) - mr, int(d.right)};
  int yd[4] = {int(d.top), int(d.top) + mt, int(d.bottom) - mb, int(d.bottom)};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      CRect dst(xd[col], yd[row], xd[col + 1], yd[row + 1]);
      CRect src(xs[col], ys[row], xs[col + 1], ys[row + 1]);
      if (dst.IsEmpty() || src.IsEmpty()) continue;
      // Corners are stretched whatever the mode; only edge and centre pieces may tile.
      bool middle = row == 1 || col == 1;
      DrawBitmap(dst, bmp, src, middle ? mode : BitmapMode::kStretch, filter, alpha);
    }
}

}  // namespace kit
