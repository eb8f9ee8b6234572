// Popup menus from layout resources:
//   <menu><item id="9" text="通用设置"/><sep/><menu text="更多">...</menu></menu>
// SMenu and SMenuEx share this form and track with the system's popup menu;
// the choice reaches the owner as WM_COMMAND with notification code 0.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include <pugixml.hpp>

namespace kit {

class SMenu {
 public:
  SMenu() = default;
  virtual ~SMenu();
  SMenu(const SMenu&) = delete;
  SMenu& operator=(const SMenu&) = delete;

  // "TYPE:name"; false when the resource is missing or not a menu.
  bool LoadMenu(const std::u16string& resId);
  bool LoadMenu(pugi::xml_node node);
  // MF_STRING (id, text), MF_SEPARATOR, MF_POPUP (id = the submenu's HMENU).
  bool AppendMenu(UINT flags, UINT_PTR id, const std::u16string& text);
  bool InsertMenu(UINT position, UINT flags, UINT_PTR id, const std::u16string& text);
  bool DeleteMenu(UINT id);
  int GetItemCount() const;
  std::u16string GetItemText(UINT id) const;
  bool CheckMenuItem(UINT id, bool check);
  bool EnableMenuItem(UINT id, bool enable);
  // Shows the menu at a screen point; scale (percent) is taken for the
  // item texts' size where the system menu allows it. Returns the chosen id
  // (0 for none); without TPM_RETURNCMD the choice is also posted to the
  // owner as WM_COMMAND(id, 0).
  UINT TrackPopupMenu(UINT flags, int x, int y, HWND owner, int scale = 100);
  HMENU GetHMenu() const { return menu_; }

  // Replaces the system's tracking in tests: gets the menu and the point,
  // returns the id to choose.
  using TrackHook = std::function<UINT(SMenu& menu, POINT pt, HWND owner)>;
  static TrackHook SetTrackHookForTesting(TrackHook hook);

 private:
  bool Build(HMENU target, pugi::xml_node node);
  HMENU menu_ = nullptr;
};

class SMenuEx : public SMenu {};

}  // namespace kit
