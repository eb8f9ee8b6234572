// Loaders of the global UI definitions: skins, styles, colours, the current
// theme's styles (and named strings on demand). Each loader keeps its own
// resource provider in the application's list while it lives.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/kit/ResProvider.h"

class SSouiResourceLoader {
 public:
  enum Kind { kStyle = 0, kThemeStyle = 1, kSkin = 2, kColor = 3, kString = 4 };
  explicit SSouiResourceLoader(int kind) : kind_(kind) {}
  // Removes its provider from the application.
  ~SSouiResourceLoader();
  SSouiResourceLoader(const SSouiResourceLoader&) = delete;
  SSouiResourceLoader& operator=(const SSouiResourceLoader&) = delete;

  // "TYPE:name" from module through a provider of the given type; false
  // when the text has no type or the document does not load (the pools are
  // then left as they were).
  bool Load(HMODULE module, const std::u16string& resId, int providerType);
  int GetKind() const { return kind_; }
  kit::IResProvider* GetProvider() const { return provider_.get(); }

 private:
  int kind_;
  std::unique_ptr<kit::IResProvider> provider_;
};

class SThemeResources {
 public:
  SThemeResources() = default;
  ~SThemeResources() { Release(); }
  SThemeResources(const SThemeResources&) = delete;
  SThemeResources& operator=(const SThemeResources&) = delete;

  // Skins, styles, colours, then the theme styles, from the module's own
  // resources. True when all four loaded.
  bool Load(HMODULE module);
  void Release();
  std::shared_ptr<SSouiResourceLoader> skin, style, themeStyle, color, string;
};
