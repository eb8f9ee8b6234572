#include "platform/kit/SMenu.h"

#include "platform/kit/SApplication.h"

namespace kit {

namespace {
SMenu::TrackHook& Hook() {
  static auto* hook = new SMenu::TrackHook();
  return *hook;
}
}  // namespace

SMenu::TrackHook SMenu::SetTrackHookForTesting(TrackHook hook) {
  TrackHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

SMenu::~SMenu() {
  if (menu_) DestroyMenu(menu_);
}

bool SMenu::LoadMenu(const std::u16string& resId) {
  SApplication* app = SApplication::getSingletonPtr();
  pugi::xml_document doc;
  if (!app || !app->LoadXmlDoc(doc, resId)) return false;
  return LoadMenu(doc.first_child());
}

bool SMenu::LoadMenu(pugi::xml_node node) {
  if (!node) return false;
  if (menu_) DestroyMenu(menu_);
  menu_ = CreatePopupMenu();
  return menu_ && Build(menu_, node);
}

bool SMenu::Build(HMENU target, pugi::xml_node node) {
  SApplication* app = SApplication::getSingletonPtr();
  for (auto child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string_view tag = child.name();
    std::u16string text = FromUtf8(child.attribute("text") ? child.attribute("text").value() : child.text().get());
    if (app) text = app->ResolveText(Trim(text));
    if (tag == "sep") {
      ::AppendMenuW(target, MF_SEPARATOR, 0, nullptr);
    } else if (tag == "item") {
      UINT flags = MF_STRING;
      if (child.attribute("check").as_bool()) flags |= MF_CHECKED;
      if (child.attribute("disable").as_bool()) flags |= MF_GRAYED;
      ::AppendMenuW(target, flags, child.attribute("id").as_uint(), text.c_str());
    } else if (tag == "menu") {
      HMENU sub = CreatePopupMenu();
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
  return ::InsertMenuW(menu_, position, flags, id, (flags & MF_SEPARATOR) ? nullptr : text.c_str()) != 0;
}

bool SMenu::DeleteMenu(UINT id) { return menu_ && ::DeleteMenu(menu_, id, MF_BYCOMMAND); }

int SMenu::GetItemCount() const { return menu_ ? GetMenuItemCount(menu_) : 0; }

std::u16string SMenu::GetItemText(UINT id) const {
  char16_t buf[256] = {};
  if (!menu_ || !GetMenuStringW(menu_, id, buf, 256, MF_BYCOMMAND)) return {};
  return buf;
}

bool SMenu::CheckMenuItem(UINT id, bool check) {
  return menu_ && ::CheckMenuItem(menu_, id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED)) != DWORD(-1);
}

bool SMenu::EnableMenuItem(UINT id, bool enable) {
  return menu_ && ::EnableMenuItem(menu_, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED)) != -1;
}

UINT SMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner, int) {
  if (!menu_) return 0;
  UINT id = 0;
  if (Hook()) {
    TrackHook hook = Hook();
    id = hook(*this, POINT{x, y}, owner);
  } else {
    // The owner must be in front for the menu to close when it loses focus.
    if (owner) SetForegroundWindow(owner);
    id = UINT(::TrackPopupMenu(menu_, flags | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, owner, nullptr));
  }
  if (id && owner && !(flags & TPM_RETURNCMD)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return id;
}

}  // namespace kit
