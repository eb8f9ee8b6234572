// The window kit's component loader. The kit's render, image-decoder and
// translator components are built into the program, so the loader makes
// them by the module names start-up asks for instead of loading DLLs; a
// name it does not know gives null, as a missing module would, and start-up
// goes on with what it has.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/GdiRenderTarget.h"
#include "platform/kit/Translator.h"

// Decodes image bytes for the render factory (GDI+ underneath).
class ImgDecoderFactory {
 public:
  virtual ~ImgDecoderFactory() = default;
  virtual kit::SBitmapPtr Decode(const void* data, size_t size);
};

// The GDI render factory, decoding through the image-decoder factory it was
// given (through the kit's own decoder while it has none).
class RenderFactory : public kit::SRenderFactoryGdi {
 public:
  void SetImgDecoderFactory(ImgDecoderFactory* decoder) { decoder_ = decoder; }
  ImgDecoderFactory* GetImgDecoderFactory() const { return decoder_; }
  kit::SBitmapPtr DecodeImage(const void* data, size_t size) override;

 private:
  ImgDecoderFactory* decoder_ = nullptr;
};

class ComponentLoader {
 public:
  // imgDecoderName: the image-decoder module's name without ".dll".
  explicit ComponentLoader(std::u16string imgDecoderName);
  ComponentLoader(const ComponentLoader&) = delete;
  ComponentLoader& operator=(const ComponentLoader&) = delete;

  const std::u16string& GetImgDecoderName() const { return imgDecoderName_; }
  // "render-skia.dll"
  std::unique_ptr<RenderFactory> CreateRenderFactory(const std::u16string& module);
  // GetImgDecoderName() + ".dll"
  std::unique_ptr<ImgDecoderFactory> CreateImgDecoderFactory(const std::u16string& module);
  // "translator.dll"
  std::unique_ptr<kit::STranslatorMgr> CreateTranslator(const std::u16string& module);
  // The modules it has made components from, in order.
  const std::vector<std::u16string>& GetLoaded() const { return loaded_; }

 private:
  bool Take(const std::u16string& module, const std::u16string& known);

  std::u16string imgDecoderName_;
  std::vector<std::u16string> loaded_;
};
