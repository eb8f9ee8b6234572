#include "controls/widgets/SImageWndEx.h"

#include "controls/widgets/LoadFile.h"
#include "platform/kit/ImageCodec.h"

using namespace kit;

bool SImageWndEx::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  if (EqualsNoCase(name, u"url")) {
    if (!value.empty()) SetImageUrl(value);
    return true;
  }
  return SImageWnd::SetAttribute(name, value, loading);
}

bool SImageWndEx::SetImageUrl(const std::u16string& source) {
  url_ = source;
  return fetch_.Start(source, [this](const AsyncBitmapResult& r) { Finish(r.ok, r.bitmap, r.error); });
}

bool SImageWndEx::LoadFromFile(const std::u16string& source) {
  fetch_.Stop();
  std::u16string path = source;
  CLoadFile file;
  if (IsFileUrl(source) && !FileUrlToPath(source, path)) {
    Finish(false, nullptr, u"无法识别的图片地址:" + source);
    return false;
  }
  if (!file.Load(path)) {
    Finish(false, nullptr, file.GetErrorText());
    return false;
  }
  return LoadFromMemory(file.GetData().data(), file.GetSize());
}

bool SImageWndEx::LoadFromMemory(const void* data, size_t size) {
  fetch_.Stop();
  SBitmapPtr bmp = DecodeImageBytes(data, size);
  Finish(bmp != nullptr, bmp, bmp ? u"" : u"不是可以显示的图片");
  return bmp != nullptr;
}

void SImageWndEx::Finish(bool ok, SBitmapPtr bitmap, const std::u16string& error) {
  if (ok && bitmap) SetImage(std::move(bitmap));
  EventImageLoaded evt(this, ok, error);
  FireEvent(evt);
}
