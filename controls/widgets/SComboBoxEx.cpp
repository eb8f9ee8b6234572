/*
 * Shows the current row of a list box in a closed combo box and offers all rows in a drop-down.
 * The list holds the rows, icons and selection, and the combo reads them from it when it paints. A
 * new selection reaches OnSelChanged by two paths: SetCurSel calls it directly, while a choice in
 * the open drop-down comes back through the list's event to OnListSelChanged, which then also
 * fires EventCBSelChanging.
 */
#include "controls/widgets/SComboBoxEx.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

using namespace kit;

namespace {

SApplication* App() { return SApplication::getSingletonPtr(); }

bool ParseSize(const std::u16string& v, SLayoutSize& out) {
  return ParseLayoutSize(Trim(v), App() ? App()->GetDefUnit() : SizeUnit::kPx, out);
}

}  // namespace

SDropDownWndEx_ComboBox::SDropDownWndEx_ComboBox(ISDropDownOwner* owner, SListBox* list)
    : SDropDownWnd_ComboBox(owner, list) {}

SComboBoxEx::SComboBoxEx() : SComboBase(new SListBoxEx()) {
  dropHeight_ = SLayoutSize{-1};  // height from the rows
  defaultItemIcon_ = 0;
  list_->SetID(kListId);
  list_->subscribeEvent(EVT_LB_SELCHANGED, [this](EventArgs* e) { return OnListSelChanged(e); });
  // The list's other events stay with the combo while it is open.
  list_->subscribeEvent(EVT_LB_SELCHANGING, [this](EventArgs*) { return IsDropped(); });
}

const AttrTable<SComboBoxEx>& SComboBoxEx::Attributes() {
  using C = SComboBoxEx;
  using V = const std::u16string&;
  static const auto kTable = new AttrTable<SComboBoxEx>({
      {u"custooltip", [](C& c, V v, bool) { return c.cusToolTip_ = ParseSwitch(v), true; }},
      {u"canwheel", [](C& c, V v, bool) { return c.canWheel_ = ParseSwitch(v), true; }},
      {u"dropdwonwrapcontent", [](C& c, V v, bool) { return c.dropWrapContent_ = ParseSwitch(v), true; }},
      {u"dropdwonoffsetx", [](C& c, V v, bool) { return ParseSize(v, c.dropOffsetX_); }},
      {u"dropdwonoffsety", [](C& c, V v, bool) { return ParseSize(v, c.dropOffsetY_); }},
      {u"dropdwonminwidth", [](C& c, V v, bool) { return ParseSize(v, c.dropMinWidth_); }},
      {u"x-offset", [](C& c, V v, bool) { return ParseSize(v, c.xOffset_); }},
      {u"y-offset", [](C& c, V v, bool) { return ParseSize(v, c.yOffset_); }},
      {u"spacing", [](C& c, V v, bool) { return ParseSize(v, c.spacing_); }},
  });
  return *kTable;
}

bool SComboBoxEx::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  bool found = false;
  bool took = ApplyAttribute(Attributes(), *this, rawName, value, loading, found);
  // A known name with a bad value returns false here; only unknown names go on to the base class.
  return found ? took : SComboBase::SetAttribute(rawName, value, loading);
}

void SComboBoxEx::OnInitFinished(pugi::xml_node node) {
  pugi::xml_node style;
  for (auto child : node.children())
    if (EqualsNoCase(FromUtf8(child.name()), u"liststyle")) style = child;
  std::u16string wndclass = FromUtf8(style.attribute("wndclass").value());
  if (!wndclass.empty() && !EqualsNoCase(wndclass, SListBoxEx::GetClassName()) && App()) {
    // Another list class; one that is no list box leaves the default.
    SWindow* made = App()->CreateWindowByName(wndclass);
    if (auto* list = sobj_cast<SListBox>(made)) {
      delete list_;
      list_ = list;
      // The id and both subscriptions went with the deleted list. Without them on the new one, a
      // choice in the drop-down would not reach OnListSelChanged.
      list_->SetID(kListId);
      list_->subscribeEvent(EVT_LB_SELCHANGED, [this](EventArgs* e) { return OnListSelChanged(e); });
      list_->subscribeEvent(EVT_LB_SELCHANGING, [this](EventArgs*) { return IsDropped(); });
    } else {
      delete made;
    }
  }
  SComboBase::OnInitFinished(node);
  list_->SetAttribute(u"pos", u"0,0,-0,-0", true);
  list_->SetAttribute(u"hotTrack", u"1", true);
}

bool SComboBoxEx::SetCurSel(int index) {
  int old = GetCurSel();
  if (!list_->SetCurSel(index)) return false;
  OnSelChanged(old, index);
  return true;
}

void SComboBoxEx::DeleteAllItems() {
  // The rows then go from the last to the first, so no remaining index shifts.
  SetCurSel(-1);
  while (GetCount() > 0) DeleteString(GetCount() - 1);
}

bool SComboBoxEx::OnListSelChanged(EventArgs* e) {
  if (!IsDropped()) return false;
  auto* changed = static_cast<EventLBSelChanged*>(e);
  OnSelChanged(changed->nOldSel, changed->nNewSel);
  EventCBSelChanging evt(this, changed->nOldSel, changed->nNewSel);
  FireEvent(evt);
  return true;
}

void SComboBoxEx::OnDropDownEnd(int chosen) {
  if (chosen < 0 || !IsDropped()) {
    SComboBase::OnDropDownEnd(chosen);
    return;
  }
  // The list's own change runs the steps above; then the click closes.
  list_->SelectByUser(chosen);
  // Closing has to come last: OnListSelChanged returns early once IsDropped is false, so closing
  // first would lose both the selection-changed step and EventCBSelChanging.
  CloseUp();
}

SDropDownWnd_ComboBox* SComboBoxEx::CreateDropDownWnd() {
  if (cusToolTip_) return new SDropDownWndEx_ComboBox(this, list_);
  return SComboBase::CreateDropDownWnd();
}

void SComboBoxEx::OnCreateDropDown(SDropDownWnd_ComboBox* dropDown) {
  SComboBase::OnCreateDropDown(dropDown);
  dropDown->GetRoot()->UpdateChildrenPosition();
  list_->SetVisible(true, false);
  list_->SetToolTipText(u"");
  list_->EnsureVisible(GetCurSel());
}

// A set height only caps what the rows and margins need: 5 rows of 20 pixels with margins of 1 and
// 1 need 102, so a setting of 80 gives 80 and one of 200 gives 102. Without rows the set height is
// used as it is, but at least 1.
SIZE SComboBoxEx::GetDropDownSize(int) const {
  int rows = GetCount();
  int height = dropHeight_.IsSpecial() ? -1 : Px(dropHeight_);
  if (rows > 0) {
    RECT margin = list_->GetStyleMargin();
    int natural = rows * list_->GetItemHeight() + margin.top + margin.bottom;
    height = height > 0 ? std::min(height, natural) : natural;
  }
  return SIZE{std::max(GetWindowRect().Width(), 0), std::max(height, 1)};
}

// The steps build on each other: content width, then minimum width, then the list's margins on
// both sides. A rectangle from 0 to 100 with a wanted width of 140, a minimum of 120 and margins
// of 1 ends up running from -1 to 141.
void SComboBoxEx::AdjustDropDownRect(CRect& rc, bool below) {
  if (dropWrapContent_) {
    int want = 0;
    if (auto* ex = GetListBoxEx()) want = ex->GetListDesiredSize().cx;
    else want = list_->MeasureWidestItem(GetScale());
    if (rc.Width() < want) rc.right = rc.left + want;
  }
  int minWidth = dropMinWidth_.IsSpecial() ? -1 : Px(dropMinWidth_);
  if (minWidth > 0 && rc.Width() < minWidth) rc.right = rc.left + minWidth;
  RECT margin = list_->GetStyleMargin();
  rc.left -= margin.left;
  rc.right += margin.right;
  // The vertical offset is negated above the combo, so a positive value moves the drop-down away
  // from it on either side.
  rc.Offset(Px(dropOffsetX_), below ? Px(dropOffsetY_) : -Px(dropOffsetY_));
}

CRect SComboBoxEx::GetIconRect() const {
  const SSkinPtr& skin = list_->GetIconSkin();
  if (!skin) return CRect();
  CRect client = GetClientRect();
  SIZE size = skin->GetSkinSize();
  int top = client.top + (client.Height() - size.cy) / 2;
  return CRect(client.left, top, client.left + size.cx, top + size.cy);
}

// The icon's width is reserved even when the current row's icon is -1, so the text does not jump
// between rows. With a client from 0 to 200, padding 4, the button at 180, a 16 pixel icon, x
// offset 2 and spacing 3, the text runs from 22 to 177.
CRect SComboBoxEx::GetTextRect() const {
  CRect rc = GetClientRect();
  rc.Deflate(GetPadding());
  rc.right = std::min(rc.right, GetButtonRect().left);
  rc.left += GetIconRect().Width() + Px(xOffset_);
  rc.top += Px(yOffset_);
  rc.right -= Px(spacing_);
  return rc;
}

void SComboBoxEx::OnPaint(IRenderTarget* rt) {
  if (ncSkin_) ncSkin_->Draw(rt, GetWindowRect(), GetSkinState());
  PaintBackground(rt);
  int cur = GetCurSel();
  if (cur >= 0) {
    int icon = list_->GetItemIcon(cur);
    if (icon != -1 && list_->GetIconSkin()) list_->GetIconSkin()->Draw(rt, GetIconRect(), icon);
    CRect text = GetTextRect();
    std::u16string shown = GetLBText(cur);
    if (App()) shown = App()->ResolveText(shown);
    UINT fmt = (GetTextAlign() & (DT_LEFT | DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (!shown.empty() && !text.IsEmpty()) rt->DrawText(shown, text, fmt);
  }
  DrawDropButton(rt);
}

void SComboBoxEx::OnScaleChanged(int scale) {
  SComboBase::OnScaleChanged(scale);
  if (!IsDropped()) list_->OnScaleChanged(scale);
}

BOOL SComboBoxEx::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_MOUSEWHEEL && !IsDropped()) {
    // Without canWheel the wheel is left to the elements below.
    if (!canWheel_) return FALSE;
    int cur = GetCurSel();
    // Turning the wheel towards the user gives a negative delta and moves one row down. With no
    // selection (-1) that picks row 0; at either end the selection stays, but the message still
    // counts as handled.
    int next = GET_WHEEL_DELTA_WPARAM(wp) <= 0 ? cur + 1 : cur - 1;
    if (next >= 0 && next < GetCount()) SetCurSel(next);
    result = 0;
    return TRUE;
  }
  return SComboBase::ProcessSwndMessage(msg, wp, lp, result);
}

void SComboBoxEx::OnChar(UINT ch, UINT, UINT) {
  // This is null when liststyle put in a class that is no SListBoxEx; typed characters are then
  // left unhandled, just as control characters below 0x20 are.
  SListBoxEx* list = GetListBoxEx();
  if (ch < 0x20 || !list) {
    SetMsgHandled(FALSE);
    return;
  }
  if (IsDropped()) {
    // In the open list a typed character moves the cursor only.
    int from = list->GetHotItem() >= 0 ? list->GetHotItem() : GetCurSel();
    int found = list->FindNextByFirstChar(from, char16_t(ch));
    if (found >= 0) MoveDropDownCursor(found);
    return;
  }
  int found = list->FindNextByFirstChar(GetCurSel(), char16_t(ch));
  if (found >= 0) ChooseItem(found);
}

bool SelectComboItemByText(SComboBase* combo, std::u16string_view text) {
  if (!combo) return false;
  int index = combo->FindString(text);
  // The index is tested first, so a text that was not found never reaches SetCurSel as -1, which
  // stands for no selection.
  return index >= 0 && combo->SetCurSel(index);
}
