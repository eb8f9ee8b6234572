/*
 * Holds one theme name for the whole process and uses it to pick the matching style node.
 */
#include "controls/themes/ThemeName.h"

#include "platform/kit/KitTypes.h"

namespace {
std::u16string& CurrentTheme() {
  // Never freed, so the name can still be read during exit.
  static auto* name = new std::u16string(u"default");
  return *name;
}
}  // namespace

std::u16string GetThemeName() { return CurrentTheme(); }
void SetThemeName(const std::u16string& name) { CurrentTheme() = name; }

int LoadCurrentThemeStyle(pugi::xml_node themeStyle, kit::SStylePool& pool) {
  const std::u16string theme = GetThemeName();
  // The comparison is exact, so "Dark" does not match "dark".
  for (auto style : themeStyle.children("style"))
    if (kit::FromUtf8(style.attribute("theme").value()) == theme) return pool.Init(style);
  return 0;
}
