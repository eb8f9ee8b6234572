// The current theme. Layouts and the global theme styles carry one <style>
// per theme ("default", "panda", "dark"); only the current theme's is used.
#pragma once

#include <string>

#include <pugixml.hpp>

#include "platform/kit/Styles.h"

std::u16string GetThemeName();
void SetThemeName(const std::u16string& name);

// Loads into pool the classes of the first <style theme="..."> child of a
// themeStyle node whose theme is the current one; the others are ignored.
// Returns the number of classes loaded (0 when no style matches).
int LoadCurrentThemeStyle(pugi::xml_node themeStyle, kit::SStylePool& pool);
