// SMCListViewEx ("mclistviewex"): the multi-column file list. Rows come
// from an IMcAdapterEx that keeps a multi-selection; the mouse selects by
// click, Shift range, Ctrl toggle and a rubber band that scrolls the list
// while dragged outside; selected rows can be dragged to a new place.
#pragma once

#include <memory>
#include <vector>

#include "controls/widgets/McAdapterEx.h"
#include "platform/kit/SHeaderCtrl.h"
#include "platform/kit/SItemPanel.h"
#include "platform/kit/SPanel.h"

namespace kit {
enum ListViewEventId { EVT_LV_SELCHANGING = 15100, EVT_LV_SELCHANGED = 15101 };
struct EventLVSelChanging : EventArgs {
  EventLVSelChanging(SWindow* s, int oldSel, int newSel)
      : EventArgs(s, EVT_LV_SELCHANGING), iOldSel(oldSel), iNewSel(newSel) {}
  int iOldSel, iNewSel;
  bool bCancel = false;
};
struct EventLVSelChanged : EventArgs {
  EventLVSelChanged(SWindow* s, int oldSel, int newSel)
      : EventArgs(s, EVT_LV_SELCHANGED), iOldSel(oldSel), iNewSel(newSel) {}
  int iOldSel, iNewSel;
};
}  // namespace kit

class SMCListViewEx;

class SMCListViewDataSetObserverEx : public kit::TObjRefImpl<kit::ILvDataSetObserver> {
 public:
  explicit SMCListViewDataSetObserverEx(SMCListViewEx* view) : view_(view) {}
  void onChanged() override;
  void onInvalidated() override;
  void OnItemChanged(int row) override;

 private:
  SMCListViewEx* view_;
};

class SMCListViewEx : public kit::SPanel, public kit::IItemContainer {
  KIT_CLASS_NAME(SMCListViewEx, kit::SPanel, u"mclistviewex")
 public:
  SMCListViewEx();
  ~SMCListViewEx() override;
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  bool InitFromXml(pugi::xml_node node) override;

  bool SetAdapter(IMcAdapterEx* adapter);
  IMcAdapterEx* GetAdapter() const { return adapter_; }
  kit::SHeaderCtrl* GetHeaderCtrl() const { return header_; }
  void SetSel(int row, bool notify);
  int GetSel() const { return current_; }
  kit::SItemPanel* GetItemPanel(int row);
  void EnsureVisible(int row);
  void UpdateItem(int row);
  void OnDataSetChanged();
  void OnDataSetInvalidated();
  kit::CRect GetListRect() const;
  bool IsBandActive() const { return bandActive_; }

  // Elements.
  kit::SWindow* SwndFromPoint(POINT pt) override;
  void UpdateChildrenPosition() override;
  void DrawTree(kit::IRenderTarget* rt) override;
  void OnPaint(kit::IRenderTarget* rt) override;
  bool OnScroll(bool vertical, int code, int pos) override;
  int GetScrollLineSize(bool vertical) override;

  // IItemContainer.
  void OnItemSetCapture(kit::SItemPanel* panel, bool capture) override;
  kit::CRect OnItemGetRect(const kit::SItemPanel* panel) const override;
  void OnItemRequestRelayout(kit::SItemPanel*) override { OnDataSetChanged(); }

 protected:
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnTimer(char id) override;
  void OnKillFocus() override;

 private:
  using CRect = kit::CRect;
  struct ItemInfo {
    kit::SItemPanel* panel;
    int viewType;
  };
  void HandleMouse(UINT msg, WPARAM wp, LPARAM lp);
  int HitRow(POINT pt, kit::SItemPanel** panel = nullptr);
  CRect RowRect(int row) const;
  void UpdateScrollBars();
  void UpdateVisibleItems();
  void PlaceHeader();
  void PlaceColumns(kit::SItemPanel* panel, const CRect& rc);
  kit::SItemPanel* NewPanel(int viewType);
  void DestroyPanels();
  void SetHover(kit::SItemPanel* panel, WPARAM wp, LPARAM lp);
  CRect BandRect() const;
  void BandCursorExtend(POINT cursor);
  void EndBand();
  void OnHeaderChanged();
  void OnHeaderClick(int item);

  IMcAdapterEx* adapter_ = nullptr;
  SMCListViewDataSetObserverEx* observer_;
  std::unique_ptr<kit::IListViewItemLocator> locator_;
  int firstVisible_ = -1;
  std::vector<ItemInfo> visible_;
  kit::SItemPanel* capturePanel_ = nullptr;
  POINT bandStart_{0, 0}, bandCur_{0, 0};
  bool bandActive_ = false, moving_ = false, moved_ = false, dropAbove_ = false;
  bool armed_ = false;  // a plain press on a selected row may start a move
  int current_ = -1;
  kit::SItemPanel* hover_ = nullptr;
  kit::SColor colorSwapLine_{0, 0, 0, 255}, colorDropBk_{0, 0, 255, 0};
  bool scrollLeft_ = false, scrollRight_ = false, scrollUp_ = false, scrollDown_ = false;
  std::vector<std::vector<kit::SItemPanel*>> recycled_;
  pugi::xml_document template_;
  kit::SSkinPtr dividerSkin_;
  kit::SLayoutSize dividerSize_;
  int wantTab_ = 0;
  bool invalidated_ = true;
  int canSwapItem_ = 1, dropBkAlpha_ = 88;
  int hscrollShow_ = 1, vscrollShow_ = 1;
  ULONGLONG pressTime_ = 0;
  kit::SHeaderCtrl* header_ = nullptr;
  kit::SLayoutSize headerHeight_;
  int hotTrack_ = 0;
  bool timerRunning_ = false;
  int dropLineHeight_ = 1;
  int lastTotalHeight_ = -1;
  bool rebuilding_ = false;
};
