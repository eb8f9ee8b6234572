// Screenshots for tests and for people: the host window painted through the
// GDI render target, written as a PNG.
#pragma once

#include <string>

#include "platform/kit/SHostWnd.h"

namespace kit {

// False when the window has no size or the file cannot be written.
bool SaveWindowScreenshot(SHostWnd& host, const std::u16string& path);

}  // namespace kit
