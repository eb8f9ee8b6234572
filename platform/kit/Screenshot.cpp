/*
 * Renders a host window to a bitmap and saves that bitmap as PNG.
 */
#include "platform/kit/Screenshot.h"

#include "platform/kit/ImageCodec.h"

namespace kit {

bool SaveWindowScreenshot(SHostWnd& host, const std::u16string& path) {
  SBitmapPtr bmp = host.RenderToBitmap();
  return bmp && !bmp->IsEmpty() && SaveBitmapAsPng(*bmp, path);
}

}  // namespace kit
