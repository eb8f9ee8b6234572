/*
 * Shows a message with an OK and a No button, built from texts and options that the setters store
 * beforehand. On WM_INITDIALOG the window finds its widgets, makes the body and sizes itself to
 * it, lets the base class initialise, enforces the minimum width, centres itself and records its
 * final size. Clicks return through _HandleEvent, where OK and No consult their callback before
 * the dialog ends. Apart from SetClosable, the setters do not refresh a dialog already on screen,
 * so they belong before DoModal.
 */
#include "controls/dialogs/SDlgTipChina.h"

#include <algorithm>
#include <utility>

#include "controls/helpers/DrawHelpers.h"
#include "foundation/text/FormatString.h"
#include "foundation/window/WindowHelpers.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"

namespace {
const names::WidgetNamesTable& N = names::WidgetNames;
// The width the buttons' class gives them, and the room kept on either side
// of a text that needs more (both at 100 percent).
constexpr int kButtonWidth = 80;
constexpr int kButtonInset = 12;
}  // namespace

SDlgTipChina::SDlgTipChina() : SDlgBase(names::ResourceNames.LAYOUT.XML_DLG_TIP) {}

SDlgTipChina::SDlgTipChina(const std::u16string& title, const std::u16string& okText, const std::u16string& noText)
    : SDlgTipChina() {
  title_ = title, okText_ = okText, noText_ = noText;
}

SDlgTipChina::SDlgTipChina(const std::u16string& title, const std::u16string& firstLine,
                           const std::u16string& secondLine, const std::u16string& iconSkin,
                           const std::u16string& okText, const std::u16string& noText)
    : SDlgTipChina(title, okText, noText) {
  iconSkin_ = iconSkin;
  AddText(firstLine);
  AddText(secondLine);
}

// The setters use the comma operator to store the value and then return the dialog itself, so
// calls can be chained.
SDlgTipChina& SDlgTipChina::SetTitle(const std::u16string& title) { return title_ = title, *this; }
SDlgTipChina& SDlgTipChina::SetIconSkin(const std::u16string& skin) { return iconSkin_ = skin, *this; }
SDlgTipChina& SDlgTipChina::SetOkText(const std::u16string& text) { return okText_ = text, *this; }
SDlgTipChina& SDlgTipChina::SetNoText(const std::u16string& text) { return noText_ = text, *this; }
SDlgTipChina& SDlgTipChina::AddText(const std::u16string& line) { return lines_.push_back(line), *this; }
SDlgTipChina& SDlgTipChina::SetOkCallback(Callback callback) { return okCallback_ = std::move(callback), *this; }
SDlgTipChina& SDlgTipChina::SetNoCallback(Callback callback) { return noCallback_ = std::move(callback), *this; }
SDlgTipChina& SDlgTipChina::SetLineLimit(int limit) { return lineLimit_ = limit, *this; }
SDlgTipChina& SDlgTipChina::SetCentered(bool centered) { return centered_ = centered, *this; }
SDlgTipChina& SDlgTipChina::SetSelectable(bool selectable) { return selectable_ = selectable, *this; }
SDlgTipChina& SDlgTipChina::SetTopmost(bool topmost) { return topmost_ = topmost, *this; }
SDlgTipChina& SDlgTipChina::SetMaskEnabled(bool enabled) { return SetMaskOption(enabled), *this; }

SDlgTipChina& SDlgTipChina::SetClosable(bool closable) {
  closable_ = closable;
  // Before the dialog is shown there is no body to refresh; OnInitDialog makes it later.
  if (shown_) GenerateBody();
  return *this;
}

BOOL SDlgTipChina::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  if (msg != WM_INITDIALOG) return SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
  // OnInitDialog passes this message to the base itself, in the middle of its own steps, so it
  // must not be passed on again here.
  OnInitDialog(hWnd, wp, lp);
  result = TRUE;
  return TRUE;
}

void SDlgTipChina::OnInitDialog(HWND hWnd, WPARAM wp, LPARAM lp) {
  FindWidgets();
  GenerateBody();
  FitToContent();
  LRESULT ignored = 0;
  SDlgBase::ProcessWindowMessage(hWnd, WM_INITDIALOG, wp, lp, ignored);
  // The width is settled before centring, because widening keeps the left edge in place and would
  // leave a centred window off to one side.
  ApplyMinimumWidth();
  CenterWindow(nullptr);
  shown_ = true;
  if (topmost_) {
    ForceForegroundWindow(hWnd);
    ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  FixSize();
}

// A lookup can fail if the layout lacks the name, so the methods below test these pointers before
// using them.
void SDlgTipChina::FindWidgets() {
  imgTip_ = FindChildByName(N.img_tip);
  wndTip_ = FindChildByName(N.wnd_tip);
  titleName_ = FindChildByName(N.title_name);
  wndBkgnd_ = FindChildByName(N.wnd_bkgnd);
  btnOk_ = FindChildByName(N.btn_ok);
  btnNo_ = FindChildByName(N.btn_no);
  btnClose_ = FindChildByName(N.btn_close);
}

kit::SWindow* SDlgTipChina::AddLineElement(const std::u16string& line, bool selectable) {
  if (line.empty() || !wndTip_) return nullptr;
  const char16_t* align = centered_ ? u"align=\"center\"" : u"align=\"left\"";
  std::u16string xml = selectable ? FormatString(u"<edit class=\"cls_tip_txt\" %s/>", align)
                                  : FormatString(u"<window class=\"cls_tip_txt\" %s/>", align);
  kit::SWindow* element = wndTip_->CreateChildrenFromXml(xml);
  if (!element) return nullptr;
  // The text is set on the finished element instead of being written into the XML, so characters
  // such as < and & need no escaping.
  element->SetWindowText(line);
  element->SetToolTipText(line);
  return element;
}

// Builds and measures in one pass: each line gets its element, and the running width and height
// then decide whether the body needs a fixed size and a scrolling view. The pixel sums use the
// current scale, so the width limit is scaled before the comparison.
void SDlgTipChina::GenerateBody() {
  if (titleName_) titleName_->SetWindowText(title_);
  if (m_hWnd) ::SetWindowTextW(m_hWnd, title_.c_str());
  if (imgTip_) {
    imgTip_->SetAttribute(u"skin", iconSkin_, false);
    if (iconSkin_.empty()) imgTip_->SetAttribute(u"extend", u"0,0,0,0", false);
  }
  if (!wndTip_) return;
  if (centered_) wndTip_->SetAttribute(u"gravity", u"center", false);
  // A body made again (SetClosable on a shown dialog) starts from no lines.
  wndTip_->DestroyAllChildren();
  int scale = GetScale();
  int maxWidth = ScaleByPercent(maxBodyWidth_, scale);
  int widest = 0, height = 0, made = 0;
  // Without a limit every line may add to the height; with one, only the first lineLimit_ elements
  // do. For a limit of 3 and five non-empty lines, height sums three lines while made reaches 5,
  // so the body is fixed at the height of three. Empty lines make no element and use up none of
  // the limit.
  int remaining = lineLimit_ >= 1 ? lineLimit_ : int(lines_.size());
  for (const std::u16string& line : lines_) {
    kit::SWindow* element = AddLineElement(line, selectable_);
    if (!element) continue;
    SIZE size = MeasureWindowText(element, line);
    if (selectable_ && size.cx > maxWidth) {
      // The kit's edit does not wrap words: a line wider than the body is
      // shown as text, which wraps, instead of being cut off.
      wndTip_->DestroyChild(element);
      element = AddLineElement(line, false);
      if (!element) continue;
      size = MeasureWindowText(element, line);
    }
    ++made;
    RECT m = element->GetStyleMargin();
    if (remaining > 0) {
      // An edit's rows can be taller than the measured text: the body shows
      // whole lines.
      int rows = element->GetDesiredSize(maxWidth, 10000).cy;
      // The larger value wins: a text 20 high with margins of 4 above and below needs 28, but an
      // element asking for 30 counts as 30.
      height += std::max<int>(size.cy + m.top + m.bottom, rows);
      --remaining;
    }
    widest = std::max<int>(widest, size.cx + m.left + m.right);
  }
  bool overLimit = lineLimit_ >= 1 && made > lineLimit_;
  // Each broken bound fixes its own side only. A body that is too wide but within the line limit
  // gets a pixel width and keeps -1 for its height.
  if (overLimit || widest > maxWidth) {
    // Pixels, so a relayout at another scale does not grow the body.
    std::u16string w = widest > maxWidth ? FormatString(u"%dpx", maxWidth) : u"-1";
    std::u16string h = overLimit ? FormatString(u"%dpx", height) : u"-1";
    wndTip_->SetAttribute(u"size", FormatString(u"%s,%s", w, h), false);
    wndTip_->SetAttribute(u"viewSize", u"-2,-1", false);
  }
  // With no lines, or only empty ones, the body would have no child. The 28 spaces give it one,
  // since AddLineElement rejects only a string of length zero.
  if (wndTip_->GetChildrenCount() == 0) AddLineElement(std::u16string(28, u' '), selectable_);
  ApplyButton(btnOk_, okText_);
  ApplyButton(btnNo_, noText_);
}

void SDlgTipChina::ApplyButton(kit::SWindow* button, const std::u16string& text) {
  if (!button) return;
  button->SetWindowText(text);
  button->SetToolTipText(text);
  // The buttons' class gives them a width for two to four characters; a
  // longer text ("更换至推荐目录") widens its button instead of being cut.
  const int scale = std::max(1, button->GetScale());
  // The measured pixels are converted back to 100 percent before the insets are added, as the
  // class width is given at that scale. At scale 150, a text 120 pixels wide gives 120 * 100 / 150
  // + 24 = 104, which exceeds 80, so the button is set to 104.
  const int wanted = int(MeasureWindowText(button, text).cx) * 100 / scale + 2 * kButtonInset;
  if (wanted > kButtonWidth) button->SetAttribute(u"width", FormatString(u"%d", wanted), false);
  button->RequestRelayout();
  button->SetVisible(!text.empty());
}

void SDlgTipChina::FitToContent() {
  // The window was made before its body; its size follows the content.
  SIZE want = MeasureWrapContent();
  // A measurement without area is ignored, or the window would collapse.
  if (want.cx > 0 && want.cy > 0)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, want.cx, want.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SDlgTipChina::ApplyMinimumWidth() {
  if (!m_hWnd) return;
  UpdateLayout();
  kit::SWindow* root = GetRoot();
  RECT margin = root->GetStyleMargin(), pad = root->GetPadding();
  // The minimum applies to the content, so the root's margins and padding come on top. At 100
  // percent, with margins of 10 and padding of 5 on both sides, 320 becomes 350, and a window 300
  // wide grows to 350 with its left edge unmoved.
  int minimum = ScaleByPercent(minWidth_, GetScale()) + margin.left + margin.right + pad.left + pad.right;
  RECT rc;
  ::GetWindowRect(m_hWnd, &rc);
  if (rc.right - rc.left >= minimum) return;
  rc.right = rc.left + minimum;
  if (kit::SWindow* content = FindChildByName(N.wnd_content)) content->SetAttribute(u"width", u"-2", false);
  if (wndTip_) wndTip_->SetAttribute(u"width", u"-2", false);
  ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// Must run after the last size change in OnInitDialog, because it stores the window's current
// pixel size as the host's width and height.
void SDlgTipChina::FixSize() {
  RECT rc;
  ::GetWindowRect(m_hWnd, &rc);
  SetHostAttribute(u"width", FormatString(u"%dpx", int(rc.right - rc.left)));
  SetHostAttribute(u"height", FormatString(u"%dpx", int(rc.bottom - rc.top)));
  if (wndBkgnd_) wndBkgnd_->SetAttribute(u"size", u"-2,-2", false);
}

// A missing callback counts as consent, so the click ends the dialog directly.
void SDlgTipChina::OnButton(const Callback& callback, DialogAnswer answer) {
  if (callback && !callback()) return;  // the caller keeps the dialog open
  EndDialog(answer);
}

BOOL SDlgTipChina::_HandleEvent(kit::EventArgs* evt) {
  if (evt->GetID() != kit::EVT_CMD) return SDlgBase::_HandleEvent(evt);
  // The table stores the addresses of the name entries and reads them at each click, so it does
  // not depend on their values when it was first built. The close button ends the dialog without
  // consulting a callback.
  static const std::pair<const char16_t* const*, void (*)(SDlgTipChina&)> kHandlers[] = {
      {&N.btn_close, [](SDlgTipChina& d) { d.EndDialog(kAnswerClosed); }},
      {&N.btn_no, [](SDlgTipChina& d) { d.OnButton(d.noCallback_, kAnswerNo); }},
      {&N.btn_ok, [](SDlgTipChina& d) { d.OnButton(d.okCallback_, kAnswerOk); }},
  };
  for (const auto& [name, handler] : kHandlers)
    if (evt->nameFrom == *name) {
      handler(*this);
      return TRUE;
    }
  return SDlgBase::_HandleEvent(evt);
}
