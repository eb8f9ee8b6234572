/*
 * Reads position and gravity attributes and turns position items into pixel coordinates. ParsePos
 * classifies each item by its leading mark or trailing percent sign and leaves the number to
 * ParseLayoutSize. ResolvePosItem applies that kind to one axis of the parent and scales only
 * then, so parsed items stay usable when the scale changes.
 */
#include "platform/kit/Layout.h"

namespace kit {

// The output is cleared first and filled item by item, so after a failure it may hold the items
// before the bad one.
bool ParsePos(std::u16string_view text, SizeUnit defaultUnit, std::vector<SPosItem>& out) {
  out.clear();
  auto parts = Split(text, ',');
  if (parts.size() != 2 && parts.size() != 4) return false;
  for (auto& raw : parts) {
    std::u16string p = Trim(raw);
    SPosItem item;
    if (!p.empty() && p[0] == '|') {
      item.kind = SPosItem::kFromCenter;
      p = p.substr(1);
    } else if (!p.empty() && p[0] == '[') {
      item.kind = SPosItem::kFromPrevSibling;
      p = p.substr(1);
    } else if (!p.empty() && p[0] == '-') {
      item.kind = SPosItem::kFromEnd;  // "-0" is the far edge itself
      p = p.substr(1);
    }
    if (!p.empty() && p.back() == '%') {
      // A percentage cannot be combined with an anchor mark, so "-50%" is refused.
      if (item.kind != SPosItem::kFromStart) return false;
      item.kind = SPosItem::kPercent;
      p.pop_back();
    }
    if (!ParseLayoutSize(p, defaultUnit, item.size)) return false;
    if (item.kind == SPosItem::kPercent) item.size.unit = SizeUnit::kPx;
    out.push_back(item);
  }
  return true;
}

int ParseGravity(std::u16string_view text) {
  std::u16string t = ToLower(Trim(text));
  if (t == u"left" || t == u"top") return kGravityStart;
  // Across a box the one axis left: "vcenter" in a row, "hcenter" in a column.
  if (t == u"center" || t == u"vcenter" || t == u"hcenter") return kGravityCenter;
  if (t == u"right" || t == u"bottom") return kGravityEnd;
  return kGravityUnset;
}

int ResolvePosItem(const SPosItem& item, int start, int end, int scale, int prevEnd) {
  switch (item.kind) {
    case SPosItem::kFromPrevSibling:
      return prevEnd + item.size.ToPixels(scale);
    case SPosItem::kFromStart:
      return start + item.size.ToPixels(scale);
    case SPosItem::kFromEnd:
      return end - item.size.ToPixels(scale);
    case SPosItem::kFromCenter:
      return (start + end) / 2 + item.size.ToPixels(scale);
    case SPosItem::kPercent:
      // The span is already in pixels, so the percentage is not scaled: 25% of 100..300 gives 150.
      return start + int((end - start) * item.size.value / 100.0f);
  }
  return start;
}

}  // namespace kit
