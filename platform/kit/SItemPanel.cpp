#include "platform/kit/SItemPanel.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

namespace kit {

SItemPanel::SItemPanel(IItemContainer* owner) : owner_(owner) { clickable_ = true; }

bool SItemPanel::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  SApplication* app = SApplication::getSingletonPtr();
  if (n == u"colorselbkgnd") {
    if (app) app->ParseColor(value, colorSel_);
    return true;
  }
  if (n == u"colorhoverbkgnd") {
    if (app) app->ParseColor(value, colorHover_);
    return true;
  }
  return SWindow::SetAttribute(rawName, value, loading);
}

void SItemPanel::OnPaint(IRenderTarget* rt) {
  SWindow::OnPaint(rt);
  if (IsChecked()) rt->FillRect(GetWindowRect(), colorSel_);
  else if (IsHovered()) rt->FillRect(GetWindowRect(), colorHover_);
}

void SItemPanel::OnLButtonDown(UINT, POINT) {
  EventItemPanelClick evt(this);
  evt.bubbleUp = false;
  FireEvent(evt);
}

int SListViewItemLocatorFix::GetTotalHeight() const {
  int n = Count();
  return n > 0 ? n * (height_ + divider_) : 0;
}

int SListViewItemLocatorFix::Position2Item(int pos) const {
  int n = Count();
  if (n == 0 || pos < 0) return n == 0 ? -1 : 0;
  return std::min(pos / (height_ + divider_), n - 1);
}

int SListViewItemLocatorFlex::GetItemHeight(int row) const {
  return row >= 0 && row < int(heights_.size()) ? heights_[row] : defHeight_;
}

void SListViewItemLocatorFlex::SetItemHeight(int row, int height) {
  if (row >= 0 && row < int(heights_.size())) heights_[row] = std::max(height, 1);
}

int SListViewItemLocatorFlex::GetTotalHeight() const {
  int total = 0;
  for (int h : heights_) total += h + divider_;
  return total;
}

int SListViewItemLocatorFlex::Item2Position(int row) const {
  int pos = 0;
  for (int i = 0; i < row && i < int(heights_.size()); ++i) pos += heights_[i] + divider_;
  return pos;
}

int SListViewItemLocatorFlex::Position2Item(int pos) const {
  if (heights_.empty()) return -1;
  int top = 0;
  for (int i = 0; i < int(heights_.size()); ++i) {
    top += heights_[i] + divider_;
    if (pos < top) return i;
  }
  return int(heights_.size()) - 1;
}

}  // namespace kit
