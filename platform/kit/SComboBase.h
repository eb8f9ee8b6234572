// Combo boxes: SComboBase shows the chosen row of its list and opens the
// list in SDropDownWnd_ComboBox, a real popup window below (or above) the
// combo, as wide as the widest row needs. While it is open the popup holds
// the mouse; it closes on a choice (a click on a row, Enter), on Escape or
// F4, on a press outside it and when the combo or its window loses focus.
// The arrow keys in an open drop-down only move its cursor; the selection
// changes when a row is chosen, and then EventCBSelChange follows.
//
// Layout: <combobase curSel="0" dropHeight="200" itemHeight="26">
//           <listStyle colorItemSelBkgnd="#3399ff"/>
//           <items><item text="UTF-8"/></items></combobase>
#pragma once

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SListBox.h"

namespace kit {

enum ComboEventId { EVT_CB_SELCHANGE = 15210, EVT_CB_DROPDOWN = 15211 };

struct EventCBSelChange : EventArgs {
  EventCBSelChange(SWindow* s, int oldSel, int newSel)
      : EventArgs(s, EVT_CB_SELCHANGE), nOldSel(oldSel), nCurSel(newSel) {}
  int nOldSel, nCurSel;
};
// Raised when the drop-down opens (bDropped true) and when it closes.
struct EventCBDropdown : EventArgs {
  EventCBDropdown(SWindow* s, bool dropped) : EventArgs(s, EVT_CB_DROPDOWN), bDropped(dropped) {}
  bool bDropped;
};

class SDropDownWnd_ComboBox;

// What a drop-down window needs from the element it belongs to.
class ISDropDownOwner {
 public:
  virtual ~ISDropDownOwner() = default;
  virtual SWindow* GetDropDownOwner() = 0;
  // The window exists: the owner puts its content into the window's root.
  virtual void OnCreateDropDown(SDropDownWnd_ComboBox* dropDown) = 0;
  // The window is closing: the owner takes its content back.
  virtual void OnDestroyDropDown(SDropDownWnd_ComboBox* dropDown) = 0;
  // The drop-down asks to close; chosen is the row picked, -1 for none.
  virtual void OnDropDownEnd(int chosen) = 0;
  // A key reached the open drop-down; true when used.
  virtual bool OnDropDownKey(UINT vk, UINT flags) = 0;
};

class SDropDownWnd_ComboBox : public SHostWnd {
 public:
  SDropDownWnd_ComboBox(ISDropDownOwner* owner, SListBox* list);
  ~SDropDownWnd_ComboBox() override;

  // Makes and shows the popup at a screen rectangle (owned by ownerHwnd)
  // and takes the mouse. armed: the press that opened it is still down, so
  // its release over a row chooses that row.
  bool Open(HWND ownerHwnd, const RECT& screenRect, bool armed);
  // Gives the content back and destroys the window; the object stays
  // usable (and deletable) afterwards.
  void Close();
  bool IsOpen() const { return open_; }
  ISDropDownOwner* GetOwner() const { return owner_; }
  SListBox* GetListBox() const { return list_; }
  HWND GetOwnerHwnd() const { return ownerHwnd_; }
  // The frame around the list, in pixels.
  virtual int GetFrameWidth() const { return 0; }

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD msgMapID = 0) override;
  // Deletes a closed drop-down once the current message is done (it may be
  // the one whose window procedure is running).
  static void DeleteLater(SDropDownWnd_ComboBox* dropDown);

 protected:
  void OnMouse(UINT msg, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK OwnerHook(int code, WPARAM wp, LPARAM lp);
  static UINT CloseMessage();

  ISDropDownOwner* owner_;
  SListBox* list_;
  HWND ownerHwnd_ = nullptr;
  bool open_ = false;
  bool releasing_ = false;   // our own ReleaseCapture is running
  bool destroying_ = false;  // WM_DESTROY is running
  bool armed_ = false, pressedOnRow_ = false;
  HHOOK hook_ = nullptr;
};

class SComboBase : public SWindow, public ISDropDownOwner {
  KIT_CLASS_NAME(SComboBase, SWindow, u"combobase")
 public:
  // The combo owns its list; null makes a plain SListBox.
  explicit SComboBase(SListBox* list = nullptr);
  ~SComboBase() override;
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  SListBox* GetListBox() const { return list_; }
  int GetCount() const { return list_->GetCount(); }
  int GetCurSel() const { return list_->GetCurSel(); }
  // Selects without events (-1 clears); false for a bad index. Subclasses
  // may run their selection-changed step from here.
  virtual bool SetCurSel(int index);
  std::u16string GetLBText(int index) const { return list_->GetText(index); }
  LPARAM GetItemData(int index) const { return list_->GetItemData(index); }
  int AddString(const std::u16string& text, int icon = -1, LPARAM data = 0);
  int InsertString(int index, const std::u16string& text, int icon = -1, LPARAM data = 0);
  bool DeleteString(int index);
  void ResetContent();
  int FindString(std::u16string_view text, int start = 0) const { return list_->FindString(start, text); }

  // A choice as the user makes it: OnSelChanging may refuse it, then the
  // selection changes and EventCBSelChange follows. False when refused,
  // unchanged or out of range.
  bool ChooseItem(int index);

  bool DropDown(bool byPress = false);
  void CloseUp();
  bool IsDropped() const { return dropDown_ != nullptr; }
  SDropDownWnd_ComboBox* GetDropDownWnd() const { return dropDown_; }
  // The drop-down's size in pixels with a frame of that width: the combo's
  // width or the widest row's, whichever is larger; the rows' height up to
  // dropHeight. Never negative.
  virtual SIZE GetDropDownSize(int frameWidth = 0) const;

  // ISDropDownOwner.
  SWindow* GetDropDownOwner() override { return this; }
  void OnCreateDropDown(SDropDownWnd_ComboBox* dropDown) override;
  void OnDestroyDropDown(SDropDownWnd_ComboBox* dropDown) override;
  void OnDropDownEnd(int chosen) override;
  bool OnDropDownKey(UINT vk, UINT flags) override;

  void OnPaint(IRenderTarget* rt) override;
  SIZE GetDesiredSize(int parentWidth, int parentHeight) override;
  CRect GetButtonRect() const;
  // The drop button: its skin in the button state, else a chevron.
  void DrawDropButton(IRenderTarget* rt);

 protected:
  // The popup to open; subclasses hand out their own kind.
  virtual SDropDownWnd_ComboBox* CreateDropDownWnd();
  // Before a choice changes the selection; false refuses it.
  virtual bool OnSelChanging(int oldSel, int newSel) { return true; }
  // After the selection changed: repaints and raises EventCBSelChange.
  virtual void OnSelChanged(int oldSel, int newSel);
  // The popup's screen rectangle as the kit placed it (below or above the
  // combo); subclasses may widen or shift it.
  virtual void AdjustDropDownRect(CRect& screenRect, bool below) {}
  // The drop button's frame for the current state: 3 disabled, 2 pressed
  // or open, 1 hovered, 0 normal.
  int GetButtonState() const;
  void OnInitFinished(pugi::xml_node node) override;
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override {}
  void OnLButtonDblClk(UINT flags, POINT pt) override { OnLButtonDown(flags, pt); }
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnKillFocus() override;
  // Moves the open drop-down's cursor to a row and shows it.
  void MoveDropDownCursor(int index);

  SListBox* list_;
  SDropDownWnd_ComboBox* dropDown_ = nullptr;
  SLayoutSize dropHeight_{200};
  SLayoutSize btnWidth_{20};
  int pendingSel_ = -1;
  LONG closedAtTime_ = -1;
  DWORD closedAtPos_ = 0;
  SSkinPtr btnSkin_, ncSkin_;
  SColor colorArrow_{0x60, 0x60, 0x60, 255};
  int defaultItemIcon_ = -1;  // icon of an <item> without one
  bool autoFitDropBtn_ = false;
  bool dropDownOnly_ = true;  // `dropDown`: no edit part (the only kind here)
  int animateTime_ = 0;
  bool dotted_ = false, drawFocusRect_ = true;
};

}  // namespace kit
