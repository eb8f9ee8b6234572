/*
 * Loads two language documents through one helper, which fills a new translator from each and
 * installs it. For the second, a resource provider over the program's own module joins the
 * application's list for the length of the call. The translator manager's font settings are
 * applied after both attempts, even if one failed.
 */
#include "controls/themes/LanguageFiles.h"

#include "platform/kit/SApplication.h"

namespace {
bool InstallFrom(kit::SApplication& app, const std::u16string& type, const std::u16string& name, bool setLanguage) {
  pugi::xml_document doc;
  kit::STranslatorMgr* mgr = app.GetTranslator();
  if (!mgr || !app.LoadXmlDoc(doc, type, name)) return false;
  kit::ITranslatorPtr t = mgr->CreateTranslator();
  if (!t || !t->Load(doc.child("language"))) return false;
  // The language name comes from the loaded file itself, not from the caller.
  if (setLanguage) mgr->SetLanguage(t->GetName());
  mgr->InstallTranslator(t);
  return true;
}
}  // namespace

bool LoadLanguageFiles(const std::u16string& firstName, const std::u16string& firstType,
                       const std::u16string& secondName, const std::u16string& secondType) {
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  if (!app) return false;
  bool first = InstallFrom(*app, firstType, firstName, true);
  // The second file may live in the program's own resources.
  char16_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  kit::SResProviderPE own;
  own.Init(GetModuleHandleW(path));
  app->AddResProvider(&own, nullptr);
  bool second = InstallFrom(*app, secondType, secondName, false);
  if (kit::STranslatorMgr* mgr = app->GetTranslator()) app->GetFontPool().ApplyFontInfo(mgr->GetFontInfo());
  // The provider is a local object, so it must leave the application's list before this function
  // returns; an early return above would leave a dangling pointer there.
  app->RemoveResProvider(&own);
  return first && second;
}
