/*
 * Computes column widths for two header controls and applies them on layout and item changes. Two
 * free functions do the arithmetic in units at 100 percent; each Fit converts the client width to
 * those units, calls one of them and writes the result back. SFittingHeader decides when to fit,
 * and the derived classes keep per-column lists that the insert and delete hooks hold in step with
 * the items.
 */
#include "controls/widgets/HeaderCtrls.h"

#include <algorithm>
#include <numeric>

#include "platform/kit/SApplication.h"

using namespace kit;

namespace {

// Gives -1 when no column has a weight. The column found here takes the rounding remainder in both
// functions below.
int FirstWeighted(const std::vector<int>& weights) {
  for (size_t i = 0; i < weights.size(); ++i)
    if (weights[i] != 0) return int(i);
  return -1;
}

// Items with text, width, userData and sortFlag; the text through the
// string table and translator.
template <typename AddItem>
bool ReadItems(pugi::xml_node node, AddItem add) {
  pugi::xml_node items = node.child("items");
  // A missing items node gives false, while an empty one gives true and adds nothing.
  if (!items) return false;
  SApplication* app = SApplication::getSingletonPtr();
  for (pugi::xml_node item : items.children("item")) {
    std::u16string text = Trim(FromUtf8(item.text().get()));
    // The attribute counts only when the element has no text of its own.
    if (text.empty()) text = FromUtf8(item.attribute("text").value());
    if (app) text = app->ResolveText(text);
    add(text, item.attribute("width").as_int(50), item.attribute("weight").as_int(0),
        LPARAM(item.attribute("userData").as_llong(0)), UINT(item.attribute("sortFlag").as_uint(0)));
  }
  return true;
}

}  // namespace

// Shares go out from the last column down, and the first weighted one takes what is left, so
// rounding loses no unit. Base 100, 100, 100 with weights 0, 1, 2 and free 100: the last gets 66
// and becomes 166, the middle takes the other 34 and becomes 134, the first stays 100.
std::vector<int> FitWidthsByWeight(const std::vector<int>& base, const std::vector<int>& weights, int free,
                                   bool weightEx) {
  std::vector<int> out = base;
  int sum = std::accumulate(weights.begin(), weights.end(), 0);
  int first = FirstWeighted(weights);
  if (first < 0 || sum == 0) return out;
  int rest = free;
  for (int j = int(weights.size()) - 1; j > first; --j) {
    if (weights[j] == 0) continue;
    // The product is taken in 64 bits, since width times weight could overflow an int.
    int share = int(int64_t(free) * weights[j] / sum);
    out[j] = std::max(base[j] + share, 0);
    rest -= share;
  }
  // With weightEx the first weighted column never shrinks below its base; without it a negative
  // rest narrows it too.
  out[first] = std::max(base[first] + (weightEx ? std::max(rest, 0) : rest), 0);
  return out;
}

// Here the weights divide the whole width and not just the surplus. Weights 1, 1, 1 and width 100
// give 33 to the last two columns and the remaining 34 to the first.
std::vector<int> SpreadWidthsByWeight(const std::vector<int>& current, const std::vector<int>& weights, int width) {
  std::vector<int> out = current;
  int sum = std::accumulate(weights.begin(), weights.end(), 0);
  if (sum <= 0) return out;
  int first = std::max(FirstWeighted(weights), 0);
  int left = width;
  for (int j = int(weights.size()) - 1; j > first; --j) {
    if (weights[j] == 0) continue;
    out[j] = std::max(int(int64_t(width) * weights[j] / sum), 0);
    left -= out[j];
  }
  out[first] = std::max(left, 0);
  return out;
}

bool SHeaderDividers::SetAttribute(const std::u16string& name, const std::u16string& value, bool& handled) {
  handled = true;
  if (EqualsNoCase(name, u"dividerSkin")) {
    if (SApplication* app = SApplication::getSingletonPtr()) skin_ = app->GetSkin(value);
  } else if (EqualsNoCase(name, u"dividerRight")) {
    right_ = kit::ParseSwitch(value);
  } else {
    // Cleared only for foreign names, so the caller knows to pass the attribute on to its base
    // class.
    handled = false;
  }
  return handled;
}

CRect SHeaderDividers::Draw(IRenderTarget* rt, const CRect& rc, int column, int lastColumn) const {
  CRect inner = rc;
  if (!skin_) return inner;
  // Each column but the leftmost draws the line on its left edge, so a border between two columns
  // is drawn once.
  if (column != 0) {
    skin_->Draw(rt, CRect(rc.left, rc.top, rc.left + 1, rc.bottom), 0);
    inner.left += 1;
  }
  if (right_ && column == lastColumn) {
    skin_->Draw(rt, CRect(rc.right - 1, rc.top, rc.right, rc.bottom), 0);
    inner.right -= 1;
  }
  return inner;
}

bool SFittingHeader::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  bool handled = false;
  if (dividers_.SetAttribute(name, value, handled)) return true;
  if (EqualsNoCase(name, u"matchParent")) {
    int v = 0;
    // A value that does not parse keeps the old mode, yet the attribute counts as handled.
    if (ParseInt(value, v)) matchParent_ = v;
    return true;
  }
  return SHeaderCtrl::SetAttribute(name, value, loading);
}

void SFittingHeader::UpdateChildrenPosition() {
  SHeaderCtrl::UpdateChildrenPosition();
  // Packs width and scale into one key so that a change of either fits again: 400 pixels at scale
  // 150 give 400150.
  int width = GetClientRect().Width() * 1000 + GetScale();
  if (matchParent_ == 1 && width != fittedWidth_) {
    // Stored before Fit, so a layout pass started from inside Fit finds the same key and does not
    // fit again.
    fittedWidth_ = width;
    Fit();
  }
}

void SFittingHeader::Refit() {
  // No real key is -1, so the next layout pass fits even if the client area is still empty now.
  fittedWidth_ = -1;
  if (matchParent_ == 1 && !GetClientRect().IsEmpty()) Fit();
}

void SFittingHeader::DrawItem(IRenderTarget* rt, const CRect& rc, int index) {
  // Dividers follow the display order, which can differ from the item index.
  CRect inner = dividers_.Draw(rt, rc, GetItem(index)->iOrder, GetItemCount() - 1);
  SHeaderCtrl::DrawItem(rt, inner, index);
}

bool SCtrlHeaderCtrl::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  if (EqualsNoCase(name, u"weightEx")) {
    weightEx_ = kit::ParseSwitch(value);
    return true;
  }
  return SFittingHeader::SetAttribute(name, value, loading);
}
bool SCtrlHeaderCtrl::InitFromXml(pugi::xml_node node) {
  SHeaderCtrl::InitFromXml(node);
  // The written widths are kept whatever matchParent says, so the width
  // setters have their bound in every mode.
  bool ok = ReadItems(node, [this](const std::u16string& text, int width, int weight, LPARAM data, UINT sort) {
    // OnItemInserted has put a 0 at this index, which the written weight now replaces. Refit left
    // the key at -1, so the next layout pass uses the real weights.
    weights_[size_t(InsertItem(-1, text, width, data, sort))] = weight;
  });
  if (matchParent_ == 1) SetFixWidth(true);
  return ok;
}

void SCtrlHeaderCtrl::OnItemInserted(int index) {
  // The written width is kept apart from the shown one, so repeated fits start from the same base
  // and do not add up.
  baseWidths_.insert(baseWidths_.begin() + index, int(GetItem(index)->width.value));
  weights_.insert(weights_.begin() + index, 0);
  Refit();
}

void SCtrlHeaderCtrl::OnItemDeleted(int index) {
  if (index < int(baseWidths_.size())) baseWidths_.erase(baseWidths_.begin() + index);
  if (index < int(weights_.size())) weights_.erase(weights_.begin() + index);
  Refit();
}

int SCtrlHeaderCtrl::BaseSum() const { return std::accumulate(baseWidths_.begin(), baseWidths_.end(), 0); }

bool SCtrlHeaderCtrl::SetItemWidth(int index, int width) {
  if (index < 0 || index >= GetItemCount() || index >= int(baseWidths_.size())) return false;
  // With written widths 100, 50 and 50, a width of 200 is accepted and 201 refused.
  if (width < 0 || width > BaseSum()) return false;
  baseWidths_[index] = width;
  // Needed when matchParent is not 1, where no Fit follows to set the width.
  SetItemWidthUnits(index, width);
  fittedWidth_ = -1;
  if (matchParent_ == 1) Fit();
  return true;
}

bool SCtrlHeaderCtrl::SetItemWidthByText(const std::u16string& text, int width) {
  if (width < 0 || text.empty() || width > BaseSum()) return false;
  // Searching from the end means the last of several equal texts is changed.
  for (int i = GetItemCount() - 1; i >= 0; --i)
    if (GetItem(i)->text == text) return SetItemWidth(i, width);
  return false;
}

bool SCtrlHeaderCtrl::SetItemText(int index, const std::u16string& text) {
  SHeaderItem* item = GetItemMutable(index);
  if (!item) return false;
  item->text = text;
  Invalidate();
  return true;
}

void SCtrlHeaderCtrl::Fit() {
  int scale = std::max(GetScale(), 1);
  // The client width is turned into units first: 600 pixels at scale 150 are 400 units, so a base
  // sum of 300 leaves 100 free.
  int free = int(GetClientRect().Width() / (scale / 100.0)) - BaseSum();
  std::vector<int> widths = FitWidthsByWeight(baseWidths_, weights_, free, weightEx_);
  for (size_t i = 0; i < widths.size(); ++i) SetItemWidthUnits(int(i), widths[i]);
}

bool SHeaderCtrlEx::InitFromXml(pugi::xml_node node) {
  SHeaderCtrl::InitFromXml(node);
  ReadItems(node, [this](const std::u16string& text, int width, int, LPARAM data, UINT sort) {
    InsertItem(-1, text, width, data, sort);
  });
  if (matchParent_ == 1) SetFixWidth(true);
  return true;
}

void SHeaderCtrlEx::OnItemInserted(int index) {
  // The written width serves as the weight: columns of 50 and 150 in a header of 400 units become
  // 100 and 300.
  if (matchParent_ == 1) weights_.insert(weights_.begin() + index, int(GetItem(index)->width.value));
  Refit();
}

void SHeaderCtrlEx::OnItemDeleted(int index) {
  if (index < int(weights_.size())) weights_.erase(weights_.begin() + index);
  Refit();
}

void SHeaderCtrlEx::Fit() {
  std::vector<int> current;
  for (int i = 0; i < GetItemCount(); ++i) current.push_back(int(GetItem(i)->width.value));
  // Items added while matchParent was not 1 have no weight. The lists then differ in length, and
  // spreading could index past the end.
  if (weights_.size() != current.size()) return;
  int scale = std::max(GetScale(), 1);
  int width = int(GetClientRect().Width() * 100 / scale);
  std::vector<int> widths = SpreadWidthsByWeight(current, weights_, width);
  for (size_t i = 0; i < widths.size(); ++i) SetItemWidthUnits(int(i), widths[i]);
}

