// Tooltips: the host tells its tooltip which element the mouse rests on and
// that element's tip text; what is shown is the tooltip's business. The
// application's factory makes one per host window (the program installs its
// own factory); the default one keeps the tip as data and shows no window.
#pragma once

#include <string>

#include "platform/kit/KitTypes.h"
#include "platform/kit/MessageLoop.h"

namespace kit {

class IToolTip : public IMsgFilter {
 public:
  virtual void UpdateTip(SWND owner, const CRect& rc, const std::u16string& text, int scale) = 0;
  virtual void ClearTip() = 0;
  // The mouse messages of the host window, after the host has handled them
  // (point in lParam, client coordinates of msg->hwnd).
  virtual void RelayEvent(const MSG* msg) {}
  BOOL PreTranslateMessage(MSG*) override { return FALSE; }
};

class IToolTipFactory {
 public:
  virtual ~IToolTipFactory() = default;
  virtual IToolTip* CreateToolTip(HWND host) = 0;
  virtual void DestroyToolTip(IToolTip* tip) = 0;
};

class SDefaultToolTip : public IToolTip {
 public:
  void UpdateTip(SWND owner, const CRect& rc, const std::u16string& text, int) override {
    owner_ = owner, rect_ = rc, text_ = text;
  }
  void ClearTip() override { owner_ = 0, text_.clear(); }
  SWND Owner() const { return owner_; }
  const std::u16string& Text() const { return text_; }

 private:
  SWND owner_ = 0;
  CRect rect_;
  std::u16string text_;
};

class SDefaultToolTipFactory : public IToolTipFactory {
 public:
  IToolTip* CreateToolTip(HWND) override { return new SDefaultToolTip(); }
  void DestroyToolTip(IToolTip* tip) override { delete tip; }
};

}  // namespace kit
