// Popup menus from layout resources:
//   <menu><item id="9" text="通用设置"/><sep/><menu text="更多">...</menu></menu>
// or the extended form, whose root is "menuRoot" or "menuItem" and whose
// items are "menuItem" (a menuItem with children is a submenu):
//   <menuRoot class="gcls_md_menu" iconSkin="gs_icons" minWidth="140"
//             textOffset="5"><menuItem id="45" text="隐藏" icon="0"/></menuRoot>
// The root's look (its `class` from the global styles first, then `font`,
// `itemHeight`, `minWidth`, `textOffset`, `iconSkin`, `colorText`,
// `colorItemHover`, `colorBkgnd`) is kept in GetStyle(); SMenuEx draws its
// items with it. Both track with the system's popup menu; the choice
// reaches the owner as WM_COMMAND with notification code 0.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include <pugixml.hpp>

#include "platform/kit/KitTypes.h"
#include "platform/kit/RenderTarget.h"
#include "platform/kit/Skins.h"

namespace kit {

struct SMenuStyle {
  SFontDesc font;
  int itemHeight = 0;  // 0: the system's
  int minWidth = 0;
  int textOffset = 0;
  SSkinPtr iconSkin;
  SColor colorText{0x33, 0x33, 0x33, 255}, colorItemHover{0xe5, 0xf3, 0xff, 255}, colorBkgnd{0xff, 0xff, 0xff, 255};
  // Applies one attribute; false for one a menu does not take.
  bool Apply(const std::u16string& name, const std::u16string& value);
};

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
  const SMenuStyle& GetStyle() const { return style_; }
  // The icon frame of an item (-1: none), as its `icon` attribute gives it.
  int GetItemIcon(UINT id) const;
  void SetItemIcon(UINT id, int frame);

  // Replaces the system's tracking in tests: gets the menu and the point,
  // returns the id to choose.
  using TrackHook = std::function<UINT(SMenu& menu, POINT pt, HWND owner)>;
  static TrackHook SetTrackHookForTesting(TrackHook hook);

 private:
 protected:
  virtual UINT Track(UINT flags, int x, int y, HWND owner, int scale);

 private:
  bool Build(HMENU target, pugi::xml_node node);
  HMENU menu_ = nullptr;
  SMenuStyle style_;
  std::map<UINT, int> icons_;
};

// Draws its items itself in the menu's style (font, height, minimum width,
// text offset, icons from the skin).
class SMenuEx : public SMenu {
 public:
  // The size an item takes: at least minWidth, else the text offset, the
  // icon, the text in the menu's font and a margin.
  SIZE MeasureItem(const std::u16string& text, int scale) const;

 protected:
  UINT Track(UINT flags, int x, int y, HWND owner, int scale) override;
};

}  // namespace kit
