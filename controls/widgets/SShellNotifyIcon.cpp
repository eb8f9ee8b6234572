/*
 * Drives one notification-area icon through a single NOTIFYICONDATAW, data_, which is filled once
 * and then adjusted and resent for each change. Attributes supply the icons, tip and menu;
 * OnInitFinished then makes the message window and adds the icon, because the shell needs that
 * window's handle. Animation is a timer on the same window that walks frame_ through icons_, and
 * stopping it returns to the default icon. The loaded icon handles are owned here and live until
 * the list is replaced or the element dies.
 */
#include "controls/widgets/SShellNotifyIcon.h"

#include <shlwapi.h>

#include <algorithm>

#include "controls/widgets/CShellNotifyHwnd2.h"
#include "platform/kit/SApplication.h"

namespace {

// "NAME" or "NAME:size"; null when the resources hold no such icon.
HICON LoadNamedIcon(const std::u16string& entry) {
  // For "ICON_LOGO:16" the name is ICON_LOGO and the size 16; without a size, LR_DEFAULTSIZE picks
  // the system's icon size. The handle is not loaded as shared, so the caller has to destroy it.
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  HINSTANCE instance = app ? app->GetInstance() : GetModuleHandleW(nullptr);
  std::u16string name = entry;
  int size = 0;
  size_t colon = entry.find(u':');
  if (colon != std::u16string::npos) {
    name = entry.substr(0, colon);
    StrToIntExW(entry.c_str() + colon + 1, STIF_DEFAULT, &size);
  }
  if (name.empty()) return nullptr;
  return static_cast<HICON>(LoadImageW(instance, name.c_str(), IMAGE_ICON, size, size, size > 0 ? 0 : LR_DEFAULTSIZE));
}

// On failure out is left alone, so a malformed attribute keeps the earlier number.
bool ParseInt(const std::u16string& value, int& out) {
  int n = 0;
  if (!StrToIntExW(value.c_str(), STIF_SUPPORT_HEX, &n)) return false;
  out = n;
  return true;
}

}  // namespace

SShellNotifyIcon::SShellNotifyIcon() { ZeroMemory(&data_, sizeof data_); }

SShellNotifyIcon::~SShellNotifyIcon() {
  // NIM_DELETE finds the icon by the window handle and id in data_, so it runs before the window
  // closes and the icons are destroyed.
  if (msgWnd_) {
    Shell_NotifyIconW(NIM_DELETE, &data_);
    // The window may still get a timer or TaskbarCreated before its
    // WM_CLOSE: it must no longer reach this element.
    msgWnd_->Detach();
    if (animating_) msgWnd_->KillTimer(kFrameTimer);
    msgWnd_->PostMessage(WM_CLOSE);
    msgWnd_ = nullptr;
  }
  DestroyIcons();
  if (fallbackIcon_) DestroyIcon(fallbackIcon_);
}

bool SShellNotifyIcon::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  if (kit::EqualsNoCase(name, u"ico")) {
    LoadIcons(value);
    // The shown icon was one of those just destroyed.
    if (msgWnd_ && !animating_) ShowIcon(DefaultIcon());
  } else if (kit::EqualsNoCase(name, u"tip")) {
    if (value.empty()) return true;
    kit::SApplication* app = kit::SApplication::getSingletonPtr();
    tip_ = app ? app->ResolveText(value) : value;  // "@string/title" as well as a literal
    if (!loading) {
      data_.uFlags = (data_.uFlags | NIF_TIP) & ~NIF_INFO;
      lstrcpynW(data_.szTip, tip_.c_str(), ARRAYSIZE(data_.szTip));
      Shell_NotifyIconW(NIM_MODIFY, &data_);
    }
  } else if (kit::EqualsNoCase(name, u"menu")) {
    SetMenu(value);
  } else if (kit::EqualsNoCase(name, u"deficoidx")) {
    ParseInt(value, defaultIcon_);
  } else if (kit::EqualsNoCase(name, u"startframe")) {
    ParseInt(value, startFrame_);
  } else if (kit::EqualsNoCase(name, u"duration")) {
    ParseInt(value, duration_);
  } else {
    return kit::SWindow::SetAttribute(name, value, loading);
  }
  return true;
}

void SShellNotifyIcon::DestroyIcons() {
  for (HICON icon : icons_) DestroyIcon(icon);
  icons_.clear();
}

// "A;;B:32" gives A and B:32: the empty piece between the semicolons is skipped, and the last
// piece ends at the string's end. Names that fail to load are skipped too, so an index counts
// loaded icons, not list entries.
void SShellNotifyIcon::LoadIcons(const std::u16string& list) {
  DestroyIcons();
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = std::min(list.find(u';', start), list.size());
    if (end > start)
      if (HICON icon = LoadNamedIcon(list.substr(start, end - start))) icons_.push_back(icon);
    start = end + 1;
  }
}

// The document is loaded only to classify its root element; just the resource name is kept.
// Resetting first means a failed load or another root leaves kMenuNone and no name.
void SShellNotifyIcon::SetMenu(const std::u16string& resource) {
  menuMode_ = kMenuNone;
  menu_.clear();
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  pugi::xml_document doc;
  if (!app || !app->LoadXmlDoc(doc, resource)) return;
  std::string_view root = doc.document_element().name();
  if (root == "menu")
    menuMode_ = kMenuClassic;
  else if (root == "menuRoot" || root == "menuItem")
    menuMode_ = kMenuExtended;
  if (menuMode_ != kMenuNone) menu_ = resource;
}

void SShellNotifyIcon::OnInitFinished(pugi::xml_node) {
  if (!msgWnd_) {
    msgWnd_ = CShellNotifyHwnd2::Make(GetContainer(), this);
    if (!msgWnd_) return;
  }
  HICON icon = DefaultIcon();
  data_.cbSize = sizeof(NOTIFYICONDATAW);
  data_.hWnd = msgWnd_->m_hWnd;
  data_.uID = kIconId;
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data_.uCallbackMessage = kCallbackMessage;
  data_.hIcon = icon;
  lstrcpynW(data_.szTip, tip_.c_str(), ARRAYSIZE(data_.szTip));
  Shell_NotifyIconW(NIM_ADD, &data_);
}

HICON SShellNotifyIcon::DefaultIcon() {
  // The reset is stored, so a longer list loaded later does not bring the old index back.
  if (defaultIcon_ < 0 || size_t(defaultIcon_) >= icons_.size()) defaultIcon_ = 0;
  if (!icons_.empty()) return icons_[defaultIcon_];
  if (!fallbackIcon_) fallbackIcon_ = LoadNamedIcon(u"ICON_LOGO:16");
  return fallbackIcon_;
}

void SShellNotifyIcon::ShowIcon(HICON icon) {
  data_.uFlags = (data_.uFlags | NIF_ICON) & ~NIF_INFO;
  data_.hIcon = icon;
  Shell_NotifyIconW(NIM_MODIFY, &data_);
}

void SShellNotifyIcon::SetDefaultIcon(int index) {
  if (index < 0 || size_t(index) >= icons_.size()) return;
  defaultIcon_ = index;
  if (!animating_) ShowIcon(icons_[index]);
}

void SShellNotifyIcon::StartAnimation() {
  // With start frame 1, two icons are refused and three run as 1, 2, 1, 2. The first frame appears
  // only after one full period.
  if (!msgWnd_ || startFrame_ < 0 || icons_.size() <= size_t(startFrame_) + 1) return;
  data_.uFlags = (data_.uFlags | NIF_ICON) & ~NIF_INFO;
  frame_ = startFrame_;
  msgWnd_->SetTimer(kFrameTimer, UINT(std::max(duration_, 1)));
  animating_ = true;
}

void SShellNotifyIcon::StopAnimation() {
  frame_ = 0;
  if (animating_) {
    animating_ = false;
    if (msgWnd_) msgWnd_->KillTimer(kFrameTimer);
  }
  ShowIcon(DefaultIcon());
}

void SShellNotifyIcon::NextFrame() {
  if (icons_.empty()) return;
  if (frame_ < 0 || size_t(frame_) >= icons_.size()) frame_ = startFrame_;
  // The start frame itself can lie outside a list that was replaced during the animation, hence
  // the second test.
  if (frame_ < 0 || size_t(frame_) >= icons_.size()) return;
  ShowIcon(icons_[frame_]);
  ++frame_;
}

void SShellNotifyIcon::ReAddIcon() {
  // cbSize stays zero until OnInitFinished fills data_, so nothing is added before then.
  if (data_.cbSize == sizeof(NOTIFYICONDATAW)) Shell_NotifyIconW(NIM_ADD, &data_);
}
