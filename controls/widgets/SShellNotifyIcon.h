// SShellNotifyIcon ("shellnotifyicon"): the notification-area icon as an
// element of the main window's layout. It draws nothing; at child creation
// it makes its own message-only window (CShellNotifyHwnd2), which gets the
// icon's mouse callbacks, the tray menu's commands and the animation timer,
// and adds the icon through the shell. The icon can be animated through the
// frames of its icon list and is added again when the taskbar restarts.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/kit/SWindow.h"

class CShellNotifyHwnd2;

// What the tray asks of the window that holds it (the main window): its
// floating ball, for the menu entry that shows it again.
class IFloatWindowHolder {
 public:
  virtual ~IFloatWindowHolder() = default;
  // Null when no floating window is attached.
  virtual HWND GetFloatWindow() const = 0;
};

class SShellNotifyIcon : public kit::SWindow {
  KIT_CLASS_NAME(SShellNotifyIcon, kit::SWindow, u"shellnotifyicon")
 public:
  static constexpr UINT kIconId = 100;
  static constexpr UINT kCallbackMessage = 1138;
  static constexpr UINT_PTR kFrameTimer = 8;
  enum MenuMode { kMenuClassic = 0, kMenuExtended = 1, kMenuNone = 2 };

  SShellNotifyIcon();
  // The final release: the icon leaves the tray and the message window closes.
  ~SShellNotifyIcon() override;

  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void OnPaint(kit::IRenderTarget* rt) override {}
  void DrawTree(kit::IRenderTarget* rt) override {}

  // Ignored for an index past the list; shown at once unless animating.
  void SetDefaultIcon(int index);
  // Runs the frames from the start frame on timer 8; needs more than start
  // frame + 1 icons and the message window.
  void StartAnimation();
  // Back to the default icon.
  void StopAnimation();
  // Timer 8: the next frame, wrapping to the start frame.
  void NextFrame();
  // The taskbar was re-created: the icon is added again.
  void ReAddIcon();

  const NOTIFYICONDATAW& GetNotifyData() const { return data_; }
  MenuMode GetMenuMode() const { return menuMode_; }
  const std::u16string& GetMenuResource() const { return menu_; }
  size_t GetIconCount() const { return icons_.size(); }
  HICON GetIcon(size_t index) const { return index < icons_.size() ? icons_[index] : nullptr; }
  int GetDefaultIconIndex() const { return defaultIcon_; }
  int GetCurrentFrame() const { return frame_; }
  bool IsAnimating() const { return animating_; }
  CShellNotifyHwnd2* GetMsgWnd() const { return msgWnd_; }

 protected:
  // Child creation: the message window and the icon.
  void OnInitFinished(pugi::xml_node node) override;

 private:
  void LoadIcons(const std::u16string& list);
  void DestroyIcons();
  void SetMenu(const std::u16string& resource);
  void ShowIcon(HICON icon);
  // The default icon of the list (an index past it becomes 0), else the logo.
  HICON DefaultIcon();

  std::vector<HICON> icons_;
  std::u16string tip_;
  std::u16string menu_;
  MenuMode menuMode_ = kMenuNone;
  CShellNotifyHwnd2* msgWnd_ = nullptr;
  int defaultIcon_ = 0;
  int frame_ = 0;
  int startFrame_ = 1;
  int duration_ = 200;
  bool animating_ = false;
  HICON fallbackIcon_ = nullptr;  // "ICON_LOGO" when the list is empty
  NOTIFYICONDATAW data_;
};
