// The program's message and confirmation dialog: a title bar with a close
// button, an optional icon, one or more lines of text and an OK and a No
// button (an empty text hides a button). The body is made at run time, one
// line element per text line, and sized to the text within fixed limits; a
// body over the line limit or the maximum width scrolls. DoModal gives
// kAnswerOk, kAnswerNo, kAnswerClosed for the close button or Escape,
// kAnswerClosedByStack when the dialog stack closed it. OK and No callbacks
// may refuse the click (the dialog stays).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/dialogs/SDlgBase.h"

class SDlgTipChina : public SDlgBase {
 public:
  using Callback = std::function<bool()>;

  SDlgTipChina();
  SDlgTipChina(const std::u16string& title, const std::u16string& okText, const std::u16string& noText);
  SDlgTipChina(const std::u16string& title, const std::u16string& firstLine, const std::u16string& secondLine,
               const std::u16string& iconSkin, const std::u16string& okText, const std::u16string& noText);

  SDlgTipChina& SetTitle(const std::u16string& title);
  SDlgTipChina& SetIconSkin(const std::u16string& skin);
  SDlgTipChina& SetOkText(const std::u16string& text);
  SDlgTipChina& SetNoText(const std::u16string& text);
  // An empty line is kept but makes no element.
  SDlgTipChina& AddText(const std::u16string& line);
  SDlgTipChina& SetOkCallback(Callback callback);
  SDlgTipChina& SetNoCallback(Callback callback);
  // n >= 1: more than n lines show the first n lines' height and scroll.
  SDlgTipChina& SetLineLimit(int limit);
  SDlgTipChina& SetCentered(bool centered);
  SDlgTipChina& SetSelectable(bool selectable);
  SDlgTipChina& SetTopmost(bool topmost);
  bool IsTopmost() const { return topmost_; }
  SDlgTipChina& SetMaskEnabled(bool enabled);
  // On a shown dialog the body is made again (the old lines go first).
  SDlgTipChina& SetClosable(bool closable);
  bool IsClosable() const { return closable_; }
  bool IsShown() const { return shown_; }

  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;

  static constexpr int kMaxBodyWidth = 800;
  static constexpr int kMinWidth = 320;
  static constexpr int kMinHeight = 204;

 private:
  void OnInitDialog(HWND hWnd, WPARAM wp, LPARAM lp);
  void FindWidgets();
  void GenerateBody();
  // Makes the line element (none for an empty line) and returns it.
  kit::SWindow* AddLineElement(const std::u16string& line, bool selectable);
  void ApplyButton(kit::SWindow* button, const std::u16string& text);
  void FitToContent();
  void ApplyMinimumWidth();
  void FixSize();
  void OnButton(const Callback& callback, DialogAnswer answer);

  std::u16string title_, iconSkin_, okText_, noText_;
  std::vector<std::u16string> lines_;
  Callback okCallback_, noCallback_;
  int lineLimit_ = -1;
  int maxBodyWidth_ = kMaxBodyWidth;
  int minWidth_ = kMinWidth, minHeight_ = kMinHeight;
  bool centered_ = false;
  bool shown_ = false;
  bool closable_ = true;
  bool selectable_ = true;
  kit::SWindow *imgTip_ = nullptr, *wndTip_ = nullptr, *titleName_ = nullptr, *wndBkgnd_ = nullptr;
  kit::SWindow *btnOk_ = nullptr, *btnNo_ = nullptr, *btnClose_ = nullptr;
  bool topmost_ = false;
};
