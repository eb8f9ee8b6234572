/*
 * Joins a layout element to the handler object that carries its logic. The src attribute fills the
 * element with children from a layout document. SetPartHandler links the two and sends
 * WM_INITDIALOG, which returns through ProcessSwndMessage as the handler's OnInit; later routed
 * messages take the same path.
 */
#include "controls/parts/SCtrlPart.h"

#include "platform/kit/SApplication.h"

void ISCtrlPartHandler::SetMsgHandled(BOOL handled) {
  if (part_) part_->SetMsgHandled(handled);
}

void SCtrlPart::SetPartHandler(ISCtrlPartHandler* handler) {
  handler_ = handler;
  // The handler needs its part before the message below, because FindWidget gives null and
  // SetMsgHandled does nothing without one.
  if (handler_) handler_->SetPart(this);
  SSendMessage(WM_INITDIALOG);
}

bool SCtrlPart::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  if (kit::EqualsNoCase(name, u"src") && !value.empty()) LoadSource(value);
  return SCaptionEx::SetAttribute(name, value, loading);
}

void SCtrlPart::LoadSource(const std::u16string& value) {
  // Every child of the old layout goes before the new one is made, so a
  // part set twice never holds both.
  DestroyAllChildren();
  source_ = value;
  // The first colon divides type from name: "LAYOUT:page" and plain "page" both give type LAYOUT
  // and name "page".
  size_t colon = value.find(u':');
  std::u16string type = colon == std::u16string::npos ? u"LAYOUT" : value.substr(0, colon);
  std::u16string name = colon == std::u16string::npos ? value : value.substr(colon + 1);
  pugi::xml_document doc;
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  // When the document does not load, the part stays empty, since the old children are already
  // gone.
  if (app && app->LoadXmlDoc(doc, type, name)) CreateChildren(doc.child("include"));
  RequestRelayout();
}

BOOL SCtrlPart::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  bool routed = msg == WM_COPYDATA || msg == WM_COMMAND || msg == WM_TIMER || msg == WM_INITDIALOG || msg >= WM_USER;
  if (!routed) return SCaptionEx::ProcessSwndMessage(msg, wp, lp, result);
  // Cleared before the handler test, so a part without a handler does not report a flag left over
  // from an earlier message.
  SetMsgHandled(FALSE);
  result = 0;
  if (!handler_) return TRUE;  // not handled: the host tries the next part
  switch (msg) {
    case WM_COPYDATA:
      handler_->OnCopyData(wp, lp);
      break;
    case WM_COMMAND:
      handler_->OnCommand(HIWORD(wp), LOWORD(wp), reinterpret_cast<HWND>(lp));
      break;
    case WM_TIMER:
      handler_->OnTimer(wp);
      break;
    case WM_INITDIALOG:
      handler_->OnInit();
      break;
    default:
      result = handler_->OnMessage(msg, wp, lp);
      break;
  }
  return TRUE;
}
