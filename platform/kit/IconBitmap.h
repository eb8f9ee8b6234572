// Icons from a module's resources as kit bitmaps.
#pragma once

#include <windows.h>

#include <string>

#include "platform/kit/Bitmap.h"

namespace kit {

// The icon resource `name` at size x size pixels (0: the system's icon
// size); null when the module has no such icon.
SBitmapPtr LoadIconBitmap(HINSTANCE module, const std::u16string& name, int size);
// The icon resource as a handle the caller destroys; null when none.
HICON LoadIconHandle(HINSTANCE module, const std::u16string& name, int size);
// The pixels of an icon (not destroyed); null for none.
SBitmapPtr BitmapFromIcon(HICON icon);

}  // namespace kit
