// A window part placed in a host layout: an element of class "part" whose
// attribute src ("type:name", or a name of type LAYOUT) names a layout whose
// include node becomes its children. The host forwards its commands, timers,
// copy-data records and application messages to the registered parts
// (AddPart); each hands them to its handler. Pressing on the part drags the
// host window, as a caption does.
#pragma once

#include <string>

#include "controls/parts/ISCtrlPartHandler.h"
#include "controls/parts/SCaptionEx.h"

class SCtrlPart : public SCaptionEx {
  KIT_CLASS_NAME(SCtrlPart, SCaptionEx, u"part")
 public:
  // Stores the handler (not owned) and runs its OnInit.
  void SetPartHandler(ISCtrlPartHandler* handler);
  ISCtrlPartHandler* GetPartHandler() const { return handler_; }
  const std::u16string& GetSource() const { return source_; }

  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

 protected:
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void LoadSource(const std::u16string& value);

  std::u16string source_;
  ISCtrlPartHandler* handler_ = nullptr;
};

template <typename T>
T* ISCtrlPartHandler::FindWidget(std::u16string_view name) const {
  return part_ ? part_->FindChildByName2<T>(name) : nullptr;
}
