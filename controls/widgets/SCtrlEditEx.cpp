/*
 * Ties an edit's focus to an editing state: OnSetFocus and OnKillFocus both go through SetEditing,
 * which updates the check state and the message filter and then fires the change event. While
 * editing, PreTranslateMessage watches presses in the message loop, and a press outside the
 * control or the accelerator key calls DropFocus. DropFocus leaves editing_ alone; the state
 * changes when the loss of focus arrives in OnKillFocus.
 */
#include "controls/widgets/SCtrlEditEx.h"

#include "platform/kit/SApplication.h"

using namespace kit;

namespace {
SMessageLoop* Loop() {
  SApplication* app = SApplication::getSingletonPtr();
  return app ? app->GetMsgLoop() : nullptr;
}
}  // namespace

SCtrlEditEx::~SCtrlEditEx() {
  // The loop was given a plain pointer to this object, which would dangle if it stayed registered.
  if (SMessageLoop* loop = Loop()) loop->RemoveMessageFilter(this);
}

bool SCtrlEditEx::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  SApplication* app = SApplication::getSingletonPtr();
  if (EqualsNoCase(rawName, u"accel")) {
    key_ = ParseAccelerator(app ? app->ResolveText(value) : value);
    return true;
  }
  if (EqualsNoCase(rawName, u"colorTextDisable")) {
    hasDisabledColor_ = app && app->ParseColor(value, disabledColor_);
    if (!loading) Invalidate();
    return hasDisabledColor_;
  }
  return SEdit::SetAttribute(rawName, value, loading);
}

void SCtrlEditEx::SetEditing(bool editing) {
  editing_ = editing;
  if (editing) ModifyState(WndState_Check, 0);
  else ModifyState(0, WndState_Check);
  if (SMessageLoop* loop = Loop()) {
    if (editing && !loop->HasMessageFilter(this)) loop->AddMessageFilter(this);
    if (!editing) loop->RemoveMessageFilter(this);
  }
  SEvtEditStateChanged evt(this, editing);
  FireEvent(evt);
}

void SCtrlEditEx::OnSetFocus() {
  SEdit::OnSetFocus();
  SetEditing(true);
}

void SCtrlEditEx::OnKillFocus() {
  SEdit::OnKillFocus();
  SetEditing(false);
}

void SCtrlEditEx::DropFocus() {
  if (ISwndContainer* c = GetContainer(); c && IsFocused()) c->SetFocus(0);
}

bool SCtrlEditEx::OnAcceleratorPressed() {
  if (editing_) DropFocus();
  return true;
}

BOOL SCtrlEditEx::PreTranslateMessage(MSG* msg) {
  if (!editing_ || msg->message != WM_LBUTTONDOWN) return FALSE;
  ISwndContainer* c = GetContainer();
  HWND host = c ? c->GetHostHwnd() : nullptr;
  if (!host) return FALSE;
  POINT pt{short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
  ClientToScreen(msg->hwnd, &pt);
  CRect rc = GetWindowRect();
  // The control's rectangle is relative to the host, so it is shifted to screen coordinates, where
  // it can be compared with a press from another window.
  POINT topLeft{rc.left, rc.top};
  ClientToScreen(host, &topLeft);
  rc.Offset(topLeft.x - rc.left, topLeft.y - rc.top);
  if (!rc.Contains(pt)) DropFocus();
  return FALSE;
}

void SCtrlEditEx::BeforePaint(IRenderTarget* rt) {
  SEdit::BeforePaint(rt);
  if (!IsDisabled(true)) return;
  SColor c = hasDisabledColor_ ? disabledColor_ : GetTextColor();
  // This dims a copy, so repeated paints do not fade the colour further; an alpha of 255 becomes
  // 178.
  c.a = uint8_t(c.a * 0.7);
  rt->SetTextColor(c);
}
