// The base of every modal dialog: a kit host dialog with its own theme style
// pool, a tooltip manager and part forwarding (as SDlgBaseWnd), registered
// with the dialog stack for the length of its modal run and shown over a
// translucent mask that covers its parent.
//
// Usage: construct on the stack, DoModal(CMgrDlgStack::GetInstance()
// .GetParentWnd()) (or DoModalOnTop), act on the result, a DialogAnswer.
#pragma once

#include <memory>

#include "controls/dialogs/DialogAnswer.h"
#include "controls/dialogs/IDlgRecall.h"
#include "controls/dialogs/SDlgBaseWnd.h"
#include "controls/dialogs/SDlgHostSupport.h"
#include "platform/kit/SDpiHandler.h"
#include "platform/kit/SHostDialog.h"

class SDlgBase : public kit::SHostDialog, public IDlgRecall, public kit::SDpiHandler<SDlgBase> {
 public:
  explicit SDlgBase(const char16_t* layoutId);
  ~SDlgBase() override;

  kit::SMessageLoop* GetMsgLoop() override;
  BOOL InitFromXml(pugi::xml_node node) override;
  INT_PTR DoModal(HWND parent = nullptr) override;
  void EndDialog(INT_PTR code) override;
  INT_PTR DoModalOnTop();
  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;

  // IDlgRecall.
  int Close() override;
  HWND GetHwnd() override { return m_hWnd; }

  void AddPart(kit::SWindow* part) { support_.AddPart(part); }
  void RemovePart(kit::SWindow* part) { support_.RemovePart(part); }
  bool IsPartListEmpty() const { return support_.IsPartListEmpty(); }
  SMgrTooltip* GetMgrTooltip() const { return support_.GetMgrTooltip(); }
  const kit::SStylePoolPtr& GetStylePool() const { return support_.GetStylePool(); }
  // The mask over the parent while a masked run is in progress.
  SDlgBaseWnd* GetMaskWnd() const { return mask_.get(); }

 protected:
  // Subclasses may change the options before the window exists.
  void SetTooltipOption(bool on) { support_.tooltipOption = on; }
  void SetMaskOption(bool on) { maskOption_ = on; }
  bool GetMaskOption() const { return maskOption_; }

 private:
  void OpenMask(HWND parent);
  void CloseMask(HWND parent, bool parentHadFocus);
  void FollowParent();

  SDlgHostSupport support_;
  std::shared_ptr<SDlgBaseWnd> mask_;
  bool maskOption_ = true;
  HWND savedParent_ = nullptr;
  bool ownLoop_ = false;
};
