// SCtrlEditEx ("edit2"): an edit that reports the start and end of editing
// (SEvtEditStateChanged, "on_richedit_edit_end", 10000011: true when it takes
// the focus, false when it loses it) and, while editing, drops its focus on
// a press anywhere outside it (seen through the message loop, never taken)
// and on its accelerator key (`accel`). `colorTextDisable` is the text
// colour while disabled; disabled text is drawn at 0.7 of its alpha.
#pragma once

#include "platform/kit/MessageLoop.h"
#include "platform/kit/SEdit.h"

enum { EVT_EDIT_STATE_CHANGED = 10000011 };

struct SEvtEditStateChanged : kit::EventArgs {
  SEvtEditStateChanged(kit::SWindow* s, bool editing) : EventArgs(s, EVT_EDIT_STATE_CHANGED), bEditing(editing) {}
  bool bEditing;
};

class SCtrlEditEx : public kit::SEdit, public kit::IMsgFilter {
  KIT_CLASS_NAME(SCtrlEditEx, kit::SEdit, u"edit2")
 public:
  ~SCtrlEditEx() override;
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  bool IsEditing() const { return editing_; }
  // The key counts only while editing.
  UINT GetAccelerator() const override { return editing_ ? key_ : 0; }
  bool OnAcceleratorPressed() override;
  // A press outside the control drops its focus; never consumed.
  BOOL PreTranslateMessage(MSG* msg) override;
  void BeforePaint(kit::IRenderTarget* rt) override;

 protected:
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  void SetEditing(bool editing);
  void DropFocus();

  bool editing_ = false;
  UINT key_ = 0;
  bool hasDisabledColor_ = false;
  kit::SColor disabledColor_{};
};
