/*
 * Makes the built-in components by module name: each Create call passes its name to Take, which
 * compares and records it, and returns null when Take refuses.
 */
#include "app/startup/ComponentLoader.h"

#include "platform/kit/ImageCodec.h"
#include "platform/kit/KitTypes.h"

kit::SBitmapPtr ImgDecoderFactory::Decode(const void* data, size_t size) { return kit::DecodeImageBytes(data, size); }

kit::SBitmapPtr RenderFactory::DecodeImage(const void* data, size_t size) {
  // The decoder is a borrowed pointer, so its factory has to outlive the decoding done here.
  return decoder_ ? decoder_->Decode(data, size) : SRenderFactoryGdi::DecodeImage(data, size);
}

ComponentLoader::ComponentLoader(std::u16string imgDecoderName) : imgDecoderName_(std::move(imgDecoderName)) {}

bool ComponentLoader::Take(const std::u16string& module, const std::u16string& known) {
  // Module names compare as Windows file names do.
  if (!kit::EqualsNoCase(module, known)) return false;
  // Recorded only after a match, in the caller's spelling; a refused name leaves no entry.
  loaded_.push_back(module);
  return true;
}

std::unique_ptr<RenderFactory> ComponentLoader::CreateRenderFactory(const std::u16string& module) {
  return Take(module, u"render-skia.dll") ? std::make_unique<RenderFactory>() : nullptr;
}

std::unique_ptr<ImgDecoderFactory> ComponentLoader::CreateImgDecoderFactory(const std::u16string& module) {
  // With the name imgdecoder-gdip, only imgdecoder-gdip.dll is accepted, in any letter case.
  return Take(module, imgDecoderName_ + u".dll") ? std::make_unique<ImgDecoderFactory>() : nullptr;
}

std::unique_ptr<kit::STranslatorMgr> ComponentLoader::CreateTranslator(const std::u16string& module) {
  return Take(module, u"translator.dll") ? std::make_unique<kit::STranslatorMgr>() : nullptr;
}
