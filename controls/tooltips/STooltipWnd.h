// What the two tooltip windows share: a tool window on a layout with a
// txt_tip text element, Hidden, Waiting (timer 1, the show delay) or Shown
// (timer 2, the hide delay). The host relays its mouse messages; a move
// inside the element's rectangle starts the wait, a move outside it or a
// button press hides the tip at once.
#pragma once

#include <string>

#include "controls/dialogs/SDlgBaseWnd.h"
#include "platform/kit/ToolTip.h"

class STooltipWnd : public kit::IToolTip, public SDlgBaseWnd {
 public:
  STooltipWnd(const char16_t* layoutId, UINT showDelay);
  ~STooltipWnd() override;

  // A popup tool window that takes no activation, hidden.
  bool CreateTipWindow();

  BOOL PreTranslateMessage(MSG* msg) override;
  void UpdateTip(kit::SWND owner, const kit::CRect& rc, const std::u16string& text, int scale) override;
  void ClearTip() override;
  void RelayEvent(const MSG* msg) override;
  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;

  UINT GetShowDelay() const { return showDelay_; }
  UINT GetHideDelay() const { return hideDelay_; }
  const std::u16string& GetTipText() const { return text_; }
  bool IsShown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
  bool IsWaiting() const { return waiting_; }

  static constexpr UINT_PTR kShowTimer = 1;
  static constexpr UINT_PTR kHideTimer = 2;

 protected:
  // The text as shown (STooltip breaks long lines).
  virtual std::u16string RewriteText(const std::u16string& text) { return text; }
  // Where the window waits, from the mouse point in screen coordinates.
  virtual void PlaceWaiting(POINT screenPt) = 0;
  // Where the sized window shows (its current rectangle comes in).
  virtual RECT PlaceShown(const RECT& sized) = 0;
  // The window of the element's host: rectangles are in its client space.
  HWND GetElementHost() const { return elementHost_; }
  const kit::CRect& GetElementRect() const { return rect_; }

 private:
  void Show();
  void Hide();

  UINT showDelay_;
  UINT hideDelay_ = 5000;
  std::u16string text_;
  kit::CRect rect_;
  kit::SWND owner_ = 0;
  HWND elementHost_ = nullptr;
  kit::SWindow* textElement_ = nullptr;
  bool waiting_ = false;
  POINT lastPoint_{0, 0};
};
