// Loads two language files into the application's translator manager: the
// first becomes the current language, the second is installed beside it.
#pragma once

#include <string>

// True only when both documents loaded. Needs a translator manager set on
// the application; without one nothing is installed and the result is false.
bool LoadLanguageFiles(const std::u16string& firstName, const std::u16string& firstType,
                       const std::u16string& secondName, const std::u16string& secondType);
