// The logic of a window part: the host window makes one per part element,
// attaches it with SCtrlPart::SetPartHandler (which runs OnInit at once) and
// deletes it. The element clears its handled flag before each call; a
// handler that takes the message sets it with SetMsgHandled(TRUE).
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/kit/SHostWnd.h"

class SCtrlPart;

class ISCtrlPartHandler {
 public:
  explicit ISCtrlPartHandler(kit::SHostWnd* owner = nullptr) : owner_(owner) {}
  virtual ~ISCtrlPartHandler() = default;

  virtual void OnInit() = 0;
  // WM_COMMAND: the notify code (high word of wParam), the id (low word),
  // the control's window (lParam).
  virtual void OnCommand(UINT code, UINT id, HWND control) = 0;
  // Any message from WM_USER up.
  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;
  // WM_COPYDATA (lParam: the COPYDATASTRUCT).
  virtual void OnCopyData(WPARAM wp, LPARAM lp) = 0;
  virtual void OnTimer(UINT_PTR id) { SetMsgHandled(FALSE); }

  kit::SHostWnd* GetOwner() const { return owner_; }
  SCtrlPart* GetPart() const { return part_; }
  void SetPart(SCtrlPart* part) { part_ = part; }

 protected:
  // Marks the message being handled as taken (or not).
  void SetMsgHandled(BOOL handled);
  // A named widget under the part (any depth) of the class T expects; null
  // when absent or of another class.
  template <typename T>
  T* FindWidget(std::u16string_view name) const;

 private:
  kit::SHostWnd* owner_;
  SCtrlPart* part_ = nullptr;
};
