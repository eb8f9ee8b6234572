/*
 * Builds Win32 popup menus from XML or by calls, and shows them either as the system draws them or
 * owner-drawn in a kit style. LoadMenu collects the style, then Build turns nodes into menu items
 * and records icons by command id. TrackPopupMenu runs the test hook or the virtual Track and
 * posts the chosen command to the owner. SMenuEx overrides Track: it marks the items owner-drawn
 * for the duration of one call, lets a hidden window measure and paint them, then restores them.
 */
#include "platform/kit/SMenu.h"

#include <algorithm>
#include <vector>

#include "platform/kit/GdiRenderTarget.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/UiMap.h"

namespace kit {

namespace {
SMenu::TrackHook& Hook() {
  // Allocated once and not freed, so the hook stays usable while other statics are destroyed at
  // exit.
  static auto* hook = new SMenu::TrackHook();
  return *hook;
}

bool IsMenuRoot(std::string_view tag) { return tag == "menu" || tag == "menuRoot" || tag == "menuItem"; }

}  // namespace

bool SMenuStyle::Apply(const std::u16string& rawName, const std::u16string& value) {
  SApplication* app = SApplication::getSingletonPtr();
  std::u16string n = ToLower(rawName);
  int v = 0;
  // A number that does not parse makes its branch fail, and the chain ends in false with the field
  // unchanged. Negative sizes become 0.
  if (n == u"font") font.Apply(value);
  else if (n == u"itemheight" && ParseInt(value, v)) itemHeight = std::max(v, 0);
  else if (n == u"minwidth" && ParseInt(value, v)) minWidth = std::max(v, 0);
  else if (n == u"textoffset" && ParseInt(value, v)) textOffset = std::max(v, 0);
  else if (n == u"iconskin") iconSkin = app ? app->GetSkin(value) : nullptr;
  else if (n == u"colortext") return app && app->ParseColor(value, colorText);
  else if (n == u"coloritemhover") return app && app->ParseColor(value, colorItemHover);
  else if (n == u"colorbkgnd") return app && app->ParseColor(value, colorBkgnd);
  else return false;
  return true;
}

namespace {

SMenu::TrackHook SetHook(SMenu::TrackHook hook) {
  SMenu::TrackHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

}  // namespace

SMenu::TrackHook SMenu::SetTrackHookForTesting(TrackHook hook) { return SetHook(std::move(hook)); }

SMenu::~SMenu() {
  // DestroyMenu also destroys the submenus attached to the menu.
  if (menu_) DestroyMenu(menu_);
}

bool SMenu::LoadMenu(const std::u16string& resId) {
  SApplication* app = SApplication::getSingletonPtr();
  pugi::xml_document doc;
  if (!app || !app->LoadXmlDoc(doc, resId)) return false;
  return LoadMenu(doc.first_child());
}

bool SMenu::LoadMenu(pugi::xml_node node) {
  // A node of the wrong kind is refused before the existing menu is touched. Past this point the
  // old handle, style and icons are gone, even if building fails.
  if (!node || !IsMenuRoot(node.name())) return false;
  if (menu_) DestroyMenu(menu_);
  style_ = SMenuStyle();
  icons_.clear();
  SApplication* app = SApplication::getSingletonPtr();
  // The class's attributes first, the root's own over them.
  if (auto cls = node.attribute("class"); cls && app)
    if (const SAttrList* style = app->GetStyle(FromUtf8(cls.value())))
      for (auto& [n, v] : *style) style_.Apply(n, v);
  for (auto a : node.attributes()) style_.Apply(FromUtf8(a.name()), FromUtf8(a.value()));
  menu_ = CreatePopupMenu();
  return menu_ && Build(menu_, node);
}

bool SMenu::Build(HMENU target, pugi::xml_node node) {
  SApplication* app = SApplication::getSingletonPtr();
  for (auto child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string_view tag = child.name();
    // A text attribute wins over the element's own text.
    std::u16string text = FromUtf8(child.attribute("text") ? child.attribute("text").value() : child.text().get());
    if (app) text = app->ResolveText(Trim(text));
    if (tag == "sep") {
      ::AppendMenuW(target, MF_SEPARATOR, 0, nullptr);
    } else if ((tag == "item" || tag == "menuItem") && !child.first_child().first_child() &&
               child.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }).empty()) {
      // An item without child elements becomes a command; one that has them becomes a submenu
      // below. A menu tag becomes a submenu even when empty.
      UINT flags = MF_STRING;
      if (child.attribute("check").as_bool()) flags |= MF_CHECKED;
      if (child.attribute("disable").as_bool()) flags |= MF_GRAYED;
      UINT id = child.attribute("id").as_uint();
      // Icons are kept per command id, so items sharing an id share the icon read last.
      if (child.attribute("icon")) icons_[id] = child.attribute("icon").as_int(-1);
      ::AppendMenuW(target, flags, id, text.c_str());
    } else if (tag == "menu" || tag == "menuItem" || tag == "item") {
      HMENU sub = CreatePopupMenu();
      // Once appended as a popup, the submenu belongs to its parent and is destroyed with it.
      Build(sub, child);
      ::AppendMenuW(target, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
    }
  }
  return true;
}

bool SMenu::AppendMenu(UINT flags, UINT_PTR id, const std::u16string& text) {
  if (!menu_) menu_ = CreatePopupMenu();
  return ::AppendMenuW(menu_, flags, id, (flags & MF_SEPARATOR) ? nullptr : text.c_str()) != 0;
}

bool SMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const std::u16string& text) {
  if (!menu_) menu_ = CreatePopupMenu();
  // Unless flags holds MF_BYPOSITION, Windows reads position as the id of the item to insert
  // before.
  return ::InsertMenuW(menu_, position, flags, id, (flags & MF_SEPARATOR) ? nullptr : text.c_str()) != 0;
}

bool SMenu::DeleteMenu(UINT id) { return menu_ && ::DeleteMenu(menu_, id, MF_BYCOMMAND); }

int SMenu::GetItemCount() const { return menu_ ? GetMenuItemCount(menu_) : 0; }

std::u16string SMenu::GetItemText(UINT id) const {
  // Room for 255 characters and the terminator; a longer text comes back cut.
  char16_t buf[256] = {};
  if (!menu_ || !GetMenuStringW(menu_, id, buf, 256, MF_BYCOMMAND)) return {};
  return buf;
}

bool SMenu::CheckMenuItem(UINT id, bool check) {
  // Windows returns the item's previous state, or -1 when no item has that id, so true means the
  // item exists, not that its state changed.
  return menu_ && ::CheckMenuItem(menu_, id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED)) != DWORD(-1);
}

bool SMenu::EnableMenuItem(UINT id, bool enable) {
  return menu_ && ::EnableMenuItem(menu_, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED)) != -1;
}

int SMenu::GetItemIcon(UINT id) const {
  auto it = icons_.find(id);
  return it == icons_.end() ? -1 : it->second;
}

void SMenu::SetItemIcon(UINT id, int frame) { icons_[id] = frame; }

UINT SMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner, int scale) {
  if (!menu_) return 0;
  UINT id = 0;
  if (Hook()) {
    // A copy is called, so a hook that replaces the hook does not destroy itself while running.
    TrackHook hook = Hook();
    id = hook(*this, POINT{x, y}, owner);
  } else {
    // The owner must be in front for the menu to close when it loses focus.
    if (owner) SetForegroundWindow(owner);
    id = Track(flags, x, y, owner, scale);
  }
  // Track asks Windows to return the id without notifying, so the command is posted here unless
  // the caller wanted just the return value. Posting lets this call return before the owner
  // handles it. An id of 0 means nothing was chosen and posts nothing.
  if (id && owner && !(flags & TPM_RETURNCMD)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return id;
}

UINT SMenu::Track(UINT flags, int x, int y, HWND owner, int) {
  return UINT(::TrackPopupMenu(menu_, flags | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, owner, nullptr));
}

// ---------------------------------------------------------------------------
// SMenuEx: owner-drawn items through a hidden window of its own, so the
// owner's message map needs nothing.

namespace {

// Travels through the menu item's data pointer to MenuDrawProc. SMenuEx::Track owns these objects
// and keeps them alive until the items are plain again.
struct DrawnItem {
  const SMenuEx* menu;
  std::u16string text;
  int icon;
  int scale;
};

LRESULT CALLBACK MenuDrawProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MEASUREITEM) {
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    if (auto* item = reinterpret_cast<DrawnItem*>(mi->itemData)) {
      SIZE s = item->menu->MeasureItem(item->text, item->scale);
      mi->itemWidth = UINT(s.cx), mi->itemHeight = UINT(s.cy);
    }
    return TRUE;
  }
  if (msg == WM_DRAWITEM) {
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    auto* item = reinterpret_cast<DrawnItem*>(di->itemData);
    if (!item) return TRUE;
    const SMenuStyle& st = item->menu->GetStyle();
    int w = di->rcItem.right - di->rcItem.left, h = di->rcItem.bottom - di->rcItem.top;
    if (w <= 0 || h <= 0) return TRUE;
    // The item is painted off-screen from 0,0 and copied to its place in one step, which avoids
    // flicker.
    SGdiRenderTarget rt(w, h, item->scale);
    rt.Clear((di->itemState & ODS_SELECTED) ? st.colorItemHover : st.colorBkgnd);
    // Style lengths are given at 100 percent: an offset of 8 at scale 150 is 12 pixels.
    int x = st.textOffset * item->scale / 100;
    if (st.iconSkin && item->icon >= 0) {
      SIZE is = st.iconSkin->GetSkinSize();
      // Centred vertically: a 16 pixel icon in a 30 pixel row spans 7 to 23.
      st.iconSkin->Draw(&rt, CRect(x, (h - is.cy) / 2, x + is.cx, (h + is.cy) / 2), item->icon);
      // This gap of 6 has to match the one in MeasureItem, or the text may no longer fit the
      // measured width.
      x += is.cx + 6 * item->scale / 100;
    }
    rt.SetFontScale(item->scale);
    rt.SetFont(st.font);
    SColor text = st.colorText;
    // Disabled items use the text colour at half alpha, 255 becoming 127.
    if (di->itemState & ODS_GRAYED) text.a = uint8_t(text.a / 2);
    rt.SetTextColor(text);
    CRect trc(x, 0, w, h);
    rt.DrawText(item->text, trc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    BitBlt(di->hDC, di->rcItem.left, di->rcItem.top, w, h, rt.GetDC(), 0, 0, SRCCOPY);
    uimap::MenuItemDrawn(di->hDC, di->rcItem, di->itemID, item->text, (di->itemState & ODS_GRAYED) != 0,
                         (di->itemState & ODS_SELECTED) != 0);
    return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeDrawWindow(HWND owner) {
  // The class is registered on the first call; a class of that name already registered also counts
  // as success.
  static bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = MenuDrawProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"KitMenuDraw";
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) return nullptr;
  return CreateWindowExW(WS_EX_TOOLWINDOW, u"KitMenuDraw", u"", WS_POPUP, 0, 0, 0, 0, owner, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Every string item of the menu tree as owner-drawn, remembering how to undo it.
void MakeOwnerDrawn(HMENU menu, const SMenuEx* ex, int scale, std::vector<std::unique_ptr<DrawnItem>>& items,
                    std::vector<std::pair<HMENU, UINT>>& changed) {
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    char16_t buf[256] = {};
    mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    mii.dwTypeData = buf;
    // GetMenuItemInfoW overwrites cch with the text length, so the structure is set up anew for
    // each item.
    mii.cch = 255;
    if (!GetMenuItemInfoW(menu, UINT(i), TRUE, &mii)) continue;
    // The entry that opens a submenu is itself converted as well, after the submenu's items.
    if (mii.hSubMenu) MakeOwnerDrawn(mii.hSubMenu, ex, scale, items, changed);
    if (mii.fType & MFT_SEPARATOR) continue;
    // Each item is allocated separately because the menu keeps its raw address, which must not
    // move when the vector grows.
    items.push_back(std::make_unique<DrawnItem>(DrawnItem{ex, buf, ex->GetItemIcon(mii.wID), scale}));
    MENUITEMINFOW od{};
    od.cbSize = sizeof od;
    od.fMask = MIIM_FTYPE | MIIM_DATA;
    od.fType = mii.fType | MFT_OWNERDRAW;
    od.dwItemData = ULONG_PTR(items.back().get());
    // Changes are recorded by position, so the menu must not gain or lose items until Track has
    // undone them.
    if (SetMenuItemInfoW(menu, UINT(i), TRUE, &od)) changed.push_back({menu, UINT(i)});
  }
}

}  // namespace

SIZE SMenuEx::MeasureItem(const std::u16string& text, int scale) const {
  const SMenuStyle& st = GetStyle();
  // The rectangle is large so that it does not limit the measured text.
  CRect rc(0, 0, 10000, 10000);
  SIZE t = GdiMeasureText(st.font, scale, text, DT_SINGLELINE, rc);
  // With an icon skin the icon's width is reserved even for items that have none, so the result
  // does not depend on the item.
  int icon = st.iconSkin ? st.iconSkin->GetSkinSize().cx + 6 * scale / 100 : 0;
  // At scale 150 with offset 8, a 16 pixel icon and text 100 wide: 12 + 25 + 100 + 24 = 161. A
  // minWidth of 120 scales to 180 and wins.
  int w = st.textOffset * scale / 100 + icon + t.cx + 16 * scale / 100;
  // Without a set itemHeight the text decides: 20 high at scale 150 gives 20 + 12 = 32.
  int h = st.itemHeight > 0 ? st.itemHeight * scale / 100 : t.cy + 8 * scale / 100;
  return SIZE{std::max<LONG>(w, st.minWidth * scale / 100), h};
}

UINT SMenuEx::Track(UINT flags, int x, int y, HWND owner, int scale) {
  HWND draw = MakeDrawWindow(owner);
  // Without the drawing window the menu still works, drawn by the system.
  if (!draw) return SMenu::Track(flags, x, y, owner, scale);
  std::vector<std::unique_ptr<DrawnItem>> items;
  std::vector<std::pair<HMENU, UINT>> changed;
  MakeOwnerDrawn(GetHMenu(), this, scale, items, changed);
  // The drawing window is the menu's owner here, so the measure and draw messages go to
  // MenuDrawProc. The call returns when the menu closes, so items can live on this stack frame.
  UINT id = UINT(::TrackPopupMenu(GetHMenu(), flags | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, draw, nullptr));
  // The items become plain strings again (their texts stay readable).
  for (auto& [menu, pos] : changed) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_DATA;
    GetMenuItemInfoW(menu, pos, TRUE, &mii);
    mii.fType &= ~UINT(MFT_OWNERDRAW);
    // The data pointer is cleared before items goes out of scope, so the menu, which may be shown
    // again, keeps no dangling address.
    mii.dwItemData = 0;
    SetMenuItemInfoW(menu, pos, TRUE, &mii);
  }
  DestroyWindow(draw);
  uimap::MenusClosed();
  return id;
}

}  // namespace kit
