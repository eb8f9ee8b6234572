// SWindow: the lightweight element of the kit. Elements form a tree inside a
// host window; each has a name, an id, a class with is-a tests, attributes,
// text, state, layout parameters and event subscribers. Elements never touch
// Win32: the host (the element's container) owns the window handle,
// painting, timers, capture and focus.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/AttrTable.h"
#include "platform/kit/Events.h"
#include "platform/kit/Layout.h"
#include "platform/kit/RenderTarget.h"
#include "platform/kit/SObject.h"
#include "platform/kit/Skins.h"

struct IDropTarget;

namespace kit {

class SWindow;
class IToolTip;

enum WndState : unsigned {
  WndState_Normal = 0,
  WndState_Hover = 1,
  WndState_PushDown = 2,
  WndState_Check = 4,
  WndState_Invisible = 8,
  WndState_Disable = 16,
};

class ITimelineHandler {
 public:
  virtual ~ITimelineHandler() = default;
  virtual void OnNextFrame() = 0;
};

// What an element needs from its host.
class ISwndContainer {
 public:
  virtual ~ISwndContainer() = default;
  virtual HWND GetHostHwnd() const = 0;
  virtual int GetScale() const = 0;
  virtual bool OnFireEvent(EventArgs& evt) = 0;
  virtual void InvalidateRect(const CRect& rc) = 0;
  virtual void RequestRelayout() = 0;
  virtual SWND GetCapture() const = 0;
  virtual SWND SetCapture(SWND swnd) = 0;
  virtual bool ReleaseCapture(SWND swnd) = 0;
  virtual SWND GetFocus() const = 0;
  virtual void SetFocus(SWND swnd) = 0;
  // Whether the focus came by a key (Tab), so the focused element shows it.
  virtual bool IsFocusByKey() const { return false; }
  virtual SWND GetHover() const = 0;
  virtual bool SetSwndTimer(SWND swnd, char id, UINT elapse) = 0;
  virtual void KillSwndTimer(SWND swnd, char id) = 0;
  virtual bool RegisterTimelineHandler(ITimelineHandler* handler) = 0;
  virtual bool UnregisterTimelineHandler(ITimelineHandler* handler) = 0;
  virtual void OnElementDestroyed(SWND swnd) = 0;
  // OLE drops over the element go to target (a reference is taken).
  virtual bool RegisterDragDrop(SWND swnd, ::IDropTarget* target) = 0;
  virtual bool UnregisterDragDrop(SWND swnd) = 0;
  // The tooltip of the host window; null when it has none.
  virtual IToolTip* GetToolTip() const { return nullptr; }
  // The layout's translation context (the host's `trCtx`); empty: none.
  virtual std::u16string GetTranslationContext() const { return {}; }
  // Where the mouse pointer is, in the host's client coordinates.
  virtual POINT GetCursorPoint() const {
    POINT pt{0, 0};
    if (HWND host = GetHostHwnd()) {
      ::GetCursorPos(&pt);
      ::ScreenToClient(host, &pt);
    }
    return pt;
  }
};

class SWindow : public SObject {
  KIT_CLASS_NAME(SWindow, SObject, u"window")
 public:
  SWindow();
  ~SWindow() override;
  SWindow(const SWindow&) = delete;
  SWindow& operator=(const SWindow&) = delete;
  static ObjType GetClassType() { return ObjType::kWindow; }
  // The element behind a handle; null when it no longer exists.
  static SWindow* FromSwnd(SWND swnd);

  // Tree. Children are owned and destroyed with their parent.
  SWND GetSwnd() const { return swnd_; }
  SWindow* GetParent() const { return parent_; }
  SWindow* GetRoot();
  size_t GetChildrenCount() const { return children_.size(); }
  SWindow* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  void InsertChild(SWindow* child, SWindow* after = nullptr);  // after null: last
  bool RemoveChild(SWindow* child);                            // not deleted
  bool DestroyChild(SWindow* child);
  void DestroyAllChildren();
  // The nearest ancestor's container for its subtree, else the root's.
  ISwndContainer* GetContainer() const;
  void SetContainer(ISwndContainer* container) { container_ = container; }
  // Descendants of this element see this container instead of the host's
  // (an item panel is a small host for its own children).
  void SetContainerForChildren(ISwndContainer* container) { childContainer_ = container; }

  // Look-ups at any depth (depth -1) or down to a depth (1 = children).
  SWindow* FindChildByName(std::u16string_view name, int depth = -1) const;
  SWindow* FindChildByID(int id, int depth = -1) const;
  template <typename T>
  T* FindChildByName2(std::u16string_view name, int depth = -1) const {
    return sobj_cast<T>(FindChildByName(name, depth));
  }
  template <typename T>
  T* FindChildByID2(int id, int depth = -1) const {
    return sobj_cast<T>(FindChildByID(id, depth));
  }

  // XML. InitFromXml applies the class style, the attributes, the text and
  // the children; CreateChildren makes a child per element node (include
  // nodes bring in another layout's children).
  bool InitFromXml(pugi::xml_node node) override;
  SWindow* CreateChildren(pugi::xml_node parent);
  // Makes children from an XML fragment; returns the last one made.
  SWindow* CreateChildrenFromXml(const std::u16string& xml);
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  // The last value given to an attribute (case-insensitive); empty if none.
  std::u16string GetAttribute(std::u16string_view name) const;
  bool ApplyStyle(const std::u16string& className);

  const std::u16string& GetName() const { return name_; }
  void SetName(const std::u16string& name) { name_ = name; }
  int GetID() const { return id_; }
  void SetID(int id) { id_ = id; }

  virtual void SetWindowText(const std::u16string& text);
  const std::u16string& GetWindowText() const { return text_; }
  void SetToolTipText(const std::u16string& text) { tipText_ = text; }
  const std::u16string& GetToolTipText() const { return tipText_; }

  // State.
  unsigned GetState() const { return state_; }
  unsigned ModifyState(unsigned add, unsigned remove, bool update = true);
  void SetVisible(bool visible, bool update = true);
  // checkParent: visible only when every ancestor is.
  bool IsVisible(bool checkParent = false) const;
  void EnableWindow(bool enable, bool update = true);
  bool IsDisabled(bool checkParent = false) const;
  void SetCheck(bool check);
  bool IsChecked() const { return (state_ & WndState_Check) != 0; }
  bool IsFocusable() const { return focusable_; }
  void SetFocus();
  bool IsFocused() const;
  void SetCapture();
  void ReleaseCapture();
  bool IsHovered() const { return (state_ & WndState_Hover) != 0; }

  // Geometry, in host client coordinates.
  const CRect& GetWindowRect() const { return rect_; }
  // The window rectangle less the style margins.
  CRect GetClientRect() const;
  RECT GetStyleMargin() const;  // pixels
  RECT GetPadding() const;                                // pixels
  void Move(const CRect& rc);
  // The deepest visible element under pt (this one when no child is).
  virtual SWindow* SwndFromPoint(POINT pt);
  SLayoutParam& GetLayoutParam() { return layoutParam_; }
  LayoutType GetLayoutType() const { return layoutType_; }
  // The size this element wants for the given room, margins included.
  virtual SIZE GetDesiredSize(int parentWidth, int parentHeight);
  // Lays the children out in the client rectangle.
  virtual void UpdateChildrenPosition();
  void RequestRelayout();
  int GetScale() const;
  // The host's scale changed; elements reload what depends on it. The
  // default passes it to the children.
  virtual void OnScaleChanged(int scale);

  // Painting.
  void Invalidate();
  void InvalidateRect(const CRect& rc);
  // Paints this element and its visible children.
  virtual void DrawTree(IRenderTarget* rt);
  // Applies the element's font and text colour to the target.
  virtual void BeforePaint(IRenderTarget* rt);
  virtual void OnPaint(IRenderTarget* rt);
  // The background colour, skin and border (what OnPaint draws before the text).
  void PaintBackground(IRenderTarget* rt);
  virtual void DrawText(IRenderTarget* rt, const std::u16string& text, CRect& rc, UINT format);
  // Alignment plus the line mode (DT_SINGLELINE or DT_WORDBREAK).
  UINT GetTextAlign() const { return textAlign_ | (multiLines_ ? DT_WORDBREAK : DT_SINGLELINE); }
  SFontDesc GetFontDesc() const;
  // The text colour of the style (`colorText`), opaque black when none.
  SColor GetTextColor() const { return hasTextColor_ ? colorText_ : SColor{0, 0, 0, 255}; }
  const SSkinPtr& GetBkgndSkin() const { return skin_; }
  // 0 normal, 1 hover, 2 pressed, 3 disabled.
  int GetSkinState() const;
  // The state for skin: a skin of eight states (a check box's frames) shows
  // a checked element in its last four.
  int GetSkinState(const ISkinObj& skin) const;

  // Messages through the kit: ProcessSwndMessage runs with the handled flag
  // set; a handler clears it to pass. handled receives the outcome.
  LRESULT SSendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0, BOOL* handled = nullptr);
  void SetMsgHandled(BOOL handled) { msgHandled_ = handled; }
  BOOL IsMsgHandled() const { return msgHandled_; }

  // Events.
  int subscribeEvent(int eventId, EventHandler handler);
  bool unsubscribeEvent(int cookie);
  // Own subscribers first, then (bubbling) the container's hook.
  bool FireEvent(EventArgs& evt);
  bool FireCommand();
  void SetEventMute(bool mute) { eventMute_ = mute; }
  bool IsEventMuted() const { return eventMute_; }

  // Accelerators ("enter", "esc", "n", "ctrl+s"); 0 when none.
  virtual UINT GetAccelerator() const { return accel_; }
  // Called by the host for a matching key; true when used.
  virtual bool OnAcceleratorPressed();
  // Text input elements: the finished text of an input method composition
  // (true when taken) and where its window should stand (host coordinates).
  virtual bool OnImeResult(const std::u16string& text) { return false; }
  virtual bool GetImeCaretRect(CRect& rc) const { return false; }
  // The system cursor shown over the element (IDC_...); null: the host's.
  // The layout's `cursor` ("hand", "arrow", "ibeam", ...) when given.
  virtual const char16_t* GetCursorId() const { return cursorId_; }
  // Corner size of the rounded clip of the element (`round`), pixels; 0 none.
  POINT GetRound() const;
  // The inner inset of the content (`inset`), pixels.
  RECT GetInset() const;
  // Children drawn only inside the client rectangle (`clipClient`).
  bool IsClipClient() const { return clipClient_; }
  // The element's opacity (`alpha`, 0..255), applied to its colours.
  uint8_t GetAlpha() const { return alpha_; }

  // Timers (id 0..127 per element) and timeline ticks, through the host.
  bool SetTimer(char id, UINT elapse);
  void KillTimer(char id);

  void SetUserData(ULONG_PTR data) { userData_ = data; }
  ULONG_PTR GetUserData() const { return userData_; }

 protected:
  virtual BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  // Mouse points are in host client coordinates.
  virtual void OnLButtonDown(UINT flags, POINT pt);
  virtual void OnLButtonUp(UINT flags, POINT pt);
  virtual void OnLButtonDblClk(UINT flags, POINT pt) { SetMsgHandled(FALSE); }
  virtual void OnMouseMove(UINT flags, POINT pt) { SetMsgHandled(FALSE); }
  virtual void OnMouseHover();
  virtual void OnMouseLeave();
  virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags) { SetMsgHandled(FALSE); }
  virtual void OnChar(UINT ch, UINT repeat, UINT flags) { SetMsgHandled(FALSE); }
  virtual void OnTimer(char id) { SetMsgHandled(FALSE); }
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  // The size of the content (text, image), without margins and padding.
  virtual SIZE GetContentSize(int maxWidth);
  // Called after InitFromXml.
  virtual void OnInitFinished(pugi::xml_node node) {}
  // Lays the children out in area by the element's layout (a scroll view
  // passes its content rectangle).
  void LayoutChildrenIn(const CRect& area);
  // The size the children want in the given room, by the element's layout.
  SIZE MeasureChildren(int width, int height);
  // Elements that take no input (text, images) are transparent to clicks.
  bool clickable_ = false;
  bool focusable_ = false;
  bool multiLines_ = false;

 private:
  // The element's own attributes (SWindowAttributes.cpp).
  static const AttrTable<SWindow>& Attributes();
  void SetLayoutDirty(bool loading);
  bool SetExtendSide(LONG RECT::*side, const std::u16string& value, bool loading);
  bool SetPaddingSide(LONG RECT::*side, const std::u16string& value, bool loading);
  void LayoutAnchor(const CRect& area);
  void LayoutLinear(const CRect& area, bool vertical);

  SWND swnd_;
  SWindow* parent_ = nullptr;
  std::vector<SWindow*> children_;
  ISwndContainer* container_ = nullptr;  // set on the root by the host
  ISwndContainer* childContainer_ = nullptr;
  std::u16string name_;
  int id_ = 0;
  std::u16string text_, tipText_;
  unsigned state_ = WndState_Normal;
  BOOL msgHandled_ = TRUE;
  bool eventMute_ = false;
  CRect rect_;
  RECT marginRaw_{0, 0, 0, 0};
  SizeUnit marginUnit_ = SizeUnit::kPx;
  RECT paddingRaw_{0, 0, 0, 0};
  SizeUnit paddingUnit_ = SizeUnit::kPx;
  SLayoutParam layoutParam_;
  LayoutType layoutType_ = LayoutType::kAnchor;
  int gravity_ = kGravityUnset;
  SSkinPtr skin_;
  SColor colorBkgnd_{}, colorText_{0, 0, 0, 255}, colorBorder_{};
  bool hasTextColor_ = false;
  std::u16string fontDesc_;
  UINT textAlign_ = DT_LEFT | DT_TOP;
  UINT accel_ = 0;
  ULONG_PTR userData_ = 0;
  const char16_t* cursorId_ = nullptr;
  SLayoutSize roundX_, roundY_;
  RECT insetRaw_{0, 0, 0, 0};
  SizeUnit insetUnit_ = SizeUnit::kPx;
  bool clipClient_ = false;
  uint8_t alpha_ = 255;
  std::map<std::u16string, std::u16string> attrs_;
  struct Subscriber {
    int cookie;
    int eventId;
    EventHandler handler;
  };
  std::vector<Subscriber> subscribers_;
  int nextCookie_ = 1;
};

// "enter", "esc", "space", "tab", "f1".."f12", a letter or digit, with
// "ctrl+", "shift+", "alt+" in front; 0 for anything else.
UINT ParseAccelerator(std::u16string_view text);
UINT MakeAccelerator(UINT vk, bool ctrl, bool shift, bool alt);

}  // namespace kit
