// SPanel: an element with its own vertical and horizontal scroll bars,
// drawn inside its rectangle. Subclasses set range and page, and see every
// change of position through OnScroll. SScrollView scrolls its children over
// a content size (viewSize).
#pragma once

#include "platform/kit/SWindow.h"

namespace kit {

struct SScrollBarInfo {
  int min = 0, max = 0;  // inclusive
  int page = 0;
  int pos = 0;
  bool shown = false;
  // The largest position that still fills a page.
  int MaxPos() const { return std::max(min, max - std::max(page, 1) + 1); }
};

enum ScrollCode { kScrollLineUp = 0, kScrollLineDown = 1, kScrollPageUp = 2, kScrollPageDown = 3,
                  kScrollThumbPosition = 4, kScrollThumbTrack = 5, kScrollTop = 6, kScrollBottom = 7 };

class SPanel : public SWindow {
  KIT_CLASS_NAME(SPanel, SWindow, u"div")
 public:
  SPanel();
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  SScrollBarInfo& ScrollInfo(bool vertical) { return vertical ? vbar_ : hbar_; }
  void SetScrollRange(bool vertical, int min, int max);
  void SetScrollPage(bool vertical, int page);
  // Clamped to the range less one page.
  void SetScrollPos(bool vertical, int pos);
  int GetScrollPos(bool vertical) const { return vertical ? vbar_.pos : hbar_.pos; }
  void ShowScrollBar(bool vertical, bool show);
  bool HasScrollBar(bool vertical) const { return vertical ? vbar_.shown : hbar_.shown; }
  int GetSbWidth() const;
  // The client rectangle less the shown bars.
  CRect GetViewRect() const;

  // Runs a scroll request as the bars and the wheel do; true when handled.
  virtual bool OnScroll(bool vertical, int code, int pos);
  virtual int GetScrollLineSize(bool vertical) { return scrollSpeed_; }

  void DrawTree(IRenderTarget* rt) override;

 protected:
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  // True when pt is on a bar; then the press was used.
  bool BarPress(POINT pt);
  virtual void DrawScrollBars(IRenderTarget* rt);
  CRect BarRect(bool vertical) const;
  CRect ThumbRect(bool vertical) const;

  SScrollBarInfo vbar_, hbar_;
  int scrollSpeed_ = 20;
  int sbWidth_ = 12;  // pixels at 100 percent
  SSkinPtr sbSkin_;
  int dragBar_ = -1;  // 0 horizontal, 1 vertical while the thumb is dragged
  int dragOrigin_ = 0, dragPos_ = 0;
};

class SScrollView : public SPanel {
  KIT_CLASS_NAME(SScrollView, SPanel, u"scrollview")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void UpdateChildrenPosition() override;
  bool OnScroll(bool vertical, int code, int pos) override;

 private:
  SLayoutSize viewW_, viewH_;
};

}  // namespace kit
