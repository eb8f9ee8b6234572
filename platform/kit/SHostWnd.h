// SHostWnd: one real Win32 window holding a tree of elements made from a
// layout resource ("TYPE:name"). It owns painting (a GDI render target on a
// 32-bit DIB; layered with per-pixel alpha when the layout is translucent),
// mouse and keyboard routing, capture, hover, focus, accelerators, element
// timers and timeline ticks, and relayout.
//
// Subclasses add a message map by overriding ProcessWindowMessage and
// calling the base's at the end; they see events that no subscriber handled
// through _HandleEvent. No C++ exception leaves the window procedure.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/kit/MessageLoop.h"
#include "platform/kit/SInputRouter.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/ToolTip.h"

namespace kit {

class SGdiRenderTarget;
class SDropTargetDispatcher;

class SHostWnd : public ISwndContainer, private IInputRouterOwner {
 public:
  explicit SHostWnd(const char16_t* layoutId = nullptr);
  virtual ~SHostWnd();
  SHostWnd(const SHostWnd&) = delete;
  SHostWnd& operator=(const SHostWnd&) = delete;

  // Creates the window; a size of 0 takes the layout's size. The layout is
  // read while WM_CREATE is handled.
  HWND Create(HWND parent = nullptr, DWORD style = 0, DWORD exStyle = 0, int x = 0, int y = 0, int cx = 0,
              int cy = 0);
  HWND m_hWnd = nullptr;

  // The <SOUI> node of a layout: host attributes, themeStyle, then <root>.
  virtual BOOL InitFromXml(pugi::xml_node node);
  SWindow* GetRoot() { return &root_; }
  SWindow* FindChildByName(std::u16string_view name, int depth = -1) { return root_.FindChildByName(name, depth); }
  SWindow* FindChildByID(int id, int depth = -1) { return root_.FindChildByID(id, depth); }
  template <typename T>
  T* FindChildByName2(std::u16string_view name, int depth = -1) {
    return root_.FindChildByName2<T>(name, depth);
  }
  template <typename T>
  T* FindChildByID2(int id, int depth = -1) {
    return root_.FindChildByID2<T>(id, depth);
  }

  // The message map: true when handled (result in lResult). The base is the
  // kit's host handling.
  virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                    DWORD msgMapID = 0);
  // Events no subscriber handled; true when handled.
  virtual BOOL _HandleEvent(EventArgs* evt) { return FALSE; }
  // The loop whose message filters this window uses (the application's).
  virtual SMessageLoop* GetMsgLoop();
  void SetMsgHandled(BOOL handled) { msgHandled_ = handled; }
  BOOL IsMsgHandled() const { return msgHandled_; }

  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  BOOL DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }
  BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
  // Centres on the owner (or the given window), else on the work area.
  void CenterWindow(HWND relative = nullptr);
  LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return ::SendMessageW(m_hWnd, msg, wp, lp); }

  const std::u16string& GetTitle() const { return title_; }
  // The layout resource the window was made from ("LAYOUT:XML_MAINWND").
  const std::u16string& GetLayoutId() const { return layoutId_; }
  SIZE GetLayoutSize() const { return layoutSize_; }  // pixels at the current scale
  SIZE GetMinSize() const;                             // 0 x 0 when none
  // The size the root wants when the host wraps its content (a width or
  // height that is not wrap-content stays as the layout gives it), within
  // the layout's "maxWidth".
  SIZE MeasureWrapContent();
  bool IsResizable() const { return resizable_; }
  bool IsTranslucent() const { return translucent_; }
  const RECT& GetShadowMargin() const { return shadowMargin_; }
  bool IsAppMainWnd() const { return appMainWnd_; }
  bool IsToolWindow() const { return toolWindow_.value_or(false); }
  std::u16string GetTranslationContext() const override { return trCtx_; }
  // `bigIcon` / `smallIcon`: "NAME" or "NAME:size" icon resources.
  HICON GetHostIcon(bool big) const { return big ? bigIcon_ : smallIcon_; }
  // A host attribute at run time, as the layout would have given it
  // ("width", "height", "minsize", ...): `width`, `height` and `size` resize
  // the window, `title`, `toolWindow` and the icons apply at once.
  void SetHostAttribute(const std::u16string& name, const std::u16string& value);
  // A wrap-content host takes the size its content wants now.
  void SizeToContent();

  // Layout scale in percent; a change lays the window out again.
  int GetScale() const override { return scale_; }
  void SetScale(int scale);
  // Lays the tree out now (otherwise it happens before the next paint).
  void UpdateLayout();
  // Paints the whole tree into a target of the client size.
  void PaintTo(IRenderTarget* rt);
  // The window as it would appear: painted through the GDI target.
  SBitmapPtr RenderToBitmap();

  IToolTip* GetToolTip() const override { return toolTip_; }
  // The caller keeps ownership of a tooltip set here.
  // A new tooltip is told at once about the element under the mouse.
  void SetToolTip(IToolTip* tip);
  SDropTargetDispatcher* GetDropTargetDispatcher();

  // ISwndContainer.
  HWND GetHostHwnd() const override { return m_hWnd; }
  bool OnFireEvent(EventArgs& evt) override;
  void InvalidateRect(const CRect& rc) override;
  void RequestRelayout() override;
  SWND GetCapture() const override { return router_.GetCapture(); }
  SWND SetCapture(SWND swnd) override;
  bool ReleaseCapture(SWND swnd) override;
  SWND GetFocus() const override { return focus_; }
  void SetFocus(SWND swnd) override;
  SWND GetHover() const override { return router_.GetHover(); }
  bool SetSwndTimer(SWND swnd, char id, UINT elapse) override;
  void KillSwndTimer(SWND swnd, char id) override;
  bool RegisterTimelineHandler(ITimelineHandler* handler) override;
  bool UnregisterTimelineHandler(ITimelineHandler* handler) override;
  void OnElementDestroyed(SWND swnd) override;
  bool RegisterDragDrop(SWND swnd, ::IDropTarget* target) override;
  bool UnregisterDragDrop(SWND swnd) override;

 protected:
  // Called after WM_NCDESTROY; the object may delete itself here.
  virtual void OnFinalMessage(HWND hwnd) {}
  // The element while it still belongs to this tree, else null.
  SWindow* LiveElement(SWND swnd) override;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static void RegisterHostClass();
  void OnPaintMessage();
  // The UI map (UiMap.h) learns that the window was shown, hidden or destroyed.
  void NoteShownOrHidden(HWND hwnd, UINT msg, LPARAM lp);
  void Render();
  void OnHoverChanged(SWindow* hovered) override;
  bool RouteAccelerator(UINT vk);
  // Input method: the finished text to the focused element; its windows
  // beside the element's caret.
  bool DeliverImeResult();
  void PlaceImeWindows();
  void OnTimerMessage(UINT_PTR id);
  void ApplyHostAttribute(const std::u16string& name, const std::u16string& value);
  // layoutSize_ from the layout's width and height (content for wrap).
  void ComputeLayoutSize();
  void ApplyWindowAttributes();  // title and styles
  void ApplyWindowStyles();      // frame, layering, tool window, icons
  UINT UpdateMessage() const;

  // The kit's own message handlers, one per message (SHostWndMessages.cpp);
  // each returns true when it handled the message.
  using MessageHandler = BOOL (SHostWnd::*)(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  static MessageHandler FindMessageHandler(UINT msg);
  BOOL OnUpdateMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnCreateMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnNcCalcSizeMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnNcActivateMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnActivateMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnEraseBkgndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnPaintMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnSizeMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnGetMinMaxInfoMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnNcHitTestMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnMouseMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnMouseWheelMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnSetCursorMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnMouseLeaveMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnCaptureChangedMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnKeyDownMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnCharMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnImeStartCompositionMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnImeCompositionMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnTimerMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  BOOL OnDestroyMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  std::u16string layoutId_;
  SWindow root_;
  BOOL msgHandled_ = FALSE;
  std::u16string title_;
  SIZE layoutSize_{0, 0};
  SLayoutSize layoutW_, layoutH_, minW_, minH_, maxW_;
  bool resizable_ = false, translucent_ = false, appMainWnd_ = false;
  // `toolWindow`: unset leaves the style the window was created with.
  std::optional<bool> toolWindow_;
  HICON bigIcon_ = nullptr, smallIcon_ = nullptr;
  std::u16string trCtx_;  // `trCtx`: the context the layout's texts are translated in
  RECT shadowMargin_{0, 0, 0, 0};
  int scale_ = 100;
  // The last frame's target, drawn again while the size stays: a new one
  // each frame cost a tenth of the frame in fresh memory.
  std::unique_ptr<SGdiRenderTarget> frame_;
  bool layoutDirty_ = true;
  bool updatePosted_ = false;
  // Something changed since the last frame of a translucent window.
  bool framePending_ = false;
  SInputRouter router_{*this, root_, true};
  SWND focus_ = 0;
  SWND inactiveFocus_ = 0;  // the focus when the window was deactivated
  bool trackingLeave_ = false;
  IToolTip* toolTip_ = nullptr;
  bool ownTip_ = false;
  std::map<UINT_PTR, std::pair<SWND, char>> timers_;
  std::set<ITimelineHandler*> timelines_;
  SDropTargetDispatcher* dropTarget_ = nullptr;
};

}  // namespace kit
