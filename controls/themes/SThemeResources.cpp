/*
 * Fills the application's global pools from resource documents, with one loader per kind of
 * definition. A loader registers its provider before asking the application for the document, then
 * passes the matching node to the pool its kind selects. SThemeResources runs four loaders in turn
 * and shares ownership of them, so their providers stay registered until the last reference goes.
 */
#include "controls/themes/SThemeResources.h"

#include "controls/themes/ThemeName.h"
#include "platform/kit/SApplication.h"

SSouiResourceLoader::~SSouiResourceLoader() {
  // This runs before provider_ is destroyed, so the application lets go of the pointer while it is
  // still valid.
  if (provider_)
    if (kit::SApplication* app = kit::SApplication::getSingletonPtr()) app->RemoveResProvider(provider_.get());
}

bool SSouiResourceLoader::Load(HMODULE module, const std::u16string& resId, int providerType) {
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  if (!app) return false;
  // The provider is made and registered once; a later Load only initialises it again for the new
  // module, and its providerType is then ignored.
  if (!provider_) {
    provider_.reset(kit::CreateResProvider(providerType));
    if (!provider_) return false;
    app->AddResProvider(provider_.get(), nullptr);
  }
  provider_->Init(module);
  std::u16string type, name;
  kit::SplitResId(resId, type, name);
  // A false result from here on leaves the provider registered until the loader is destroyed.
  if (type.empty()) return false;
  pugi::xml_document doc;
  if (!app->LoadXmlDoc(doc, type, name)) return false;
  switch (kind_) {
    case kStyle: app->GetGlobalStylePool().Init(doc.child("style")); break;
    case kThemeStyle: LoadCurrentThemeStyle(doc.child("themeStyle"), app->GetGlobalStylePool()); break;
    case kSkin: app->GetSkinPool().Load(doc.child("skin")); break;
    case kColor: app->GetNamedColor().Init(doc.child("color")); break;
    case kString: app->GetNamedString().Init(doc.child("string")); break;
    default: return false;
  }
  return true;
}

bool SThemeResources::Load(HMODULE module) {
  skin = std::make_shared<SSouiResourceLoader>(SSouiResourceLoader::kSkin);
  style = std::make_shared<SSouiResourceLoader>(SSouiResourceLoader::kStyle);
  color = std::make_shared<SSouiResourceLoader>(SSouiResourceLoader::kColor);
  themeStyle = std::make_shared<SSouiResourceLoader>(SSouiResourceLoader::kThemeStyle);
  bool ok = skin->Load(module, u"UIDEFGLOBAL:global_skin", kit::kResProviderPE);
  // Load stands to the left of ok so that it runs even after an earlier failure; the other order
  // would short-circuit past it.
  ok = style->Load(module, u"UIDEFGLOBAL:global_style", kit::kResProviderPE) && ok;
  ok = color->Load(module, u"UIDEFGLOBAL:global_color", kit::kResProviderPE) && ok;
  ok = themeStyle->Load(module, u"UIDEFGLOBAL:global_theme_style", kit::kResProviderPE) && ok;
  return ok;
}

void SThemeResources::Release() {
  skin.reset();
  style.reset();
  themeStyle.reset();
  color.reset();
  // Load does not create this one, and resetting an empty pointer does nothing.
  string.reset();
}
