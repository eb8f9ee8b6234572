/*
 * Loads the advertising module and keeps its four entry points for the life of the object. The
 * constructor does all the loading, the getters only call through the stored pointers, and the
 * destructor releases and unloads. Each failure goes through Fail, which leaves the object empty
 * if the process goes on.
 */
#include "app/main/BLLAdvertiseMgrLoader.h"

#include "platform/core/Seams.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/Translator.h"
#include "services/modules/ModuleFile.h"

namespace {

std::u16string& ModulePath() {
  // Never deleted, so the path stays usable while static objects are destroyed.
  static auto* path = new std::u16string;
  return *path;
}

// Without an application or translator the text is returned untranslated, so a message can still
// be shown.
std::u16string Tr(const std::u16string& text) {
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  kit::STranslatorMgr* translator = app ? app->GetTranslator() : nullptr;
  return translator ? translator->Tr(text, u"text") : text;
}

}  // namespace

void CBLLAdvertiseMgrLoader::SetModulePathForTesting(const std::u16string& path) { ModulePath() = path; }

CBLLAdvertiseMgrLoader::CBLLAdvertiseMgrLoader() {
  // By full path: the current folder is not trusted to hold our module.
  const std::u16string path = ModulePath().empty() ? ProgramFolderPath(u"promo.dll") : ModulePath();
  module_ = LoadLibraryW(path.c_str());
  if (!module_) {
    Fail(u"error:can't load adv,please reinstall");
    return;
  }
  // Each export is looked up only if the one before was found, so testing release2_ at the end
  // covers all four.
  get_ = FindModuleExport<GetAdvertiseMgrFn>(module_, "getBLLAdvertiseMgrDLL");
  if (get_) get2_ = FindModuleExport<GetAdvertiseMgr2Fn>(module_, "getBLLAdvertiseMgrDLL2");
  if (get2_) release_ = FindModuleExport<ReleaseAdvertiseMgrFn>(module_, "releaseBLLAdvertiseMgrDLL");
  if (release_) release2_ = FindModuleExport<ReleaseAdvertiseMgr2Fn>(module_, "releaseBLLAdvertiseMgrDLL2");
  if (!release2_) Fail(u"error:can't get adv function,,please reinstall");
}

CBLLAdvertiseMgrLoader::~CBLLAdvertiseMgrLoader() {
  if (!module_) return;
  // Must come before FreeLibrary, since the function's code lies in the module.
  if (release_) release_();
  FreeLibrary(module_);
  module_ = nullptr;
}

void CBLLAdvertiseMgrLoader::Fail(const char16_t* text) {
  seams::ShowMessageBox(nullptr, Tr(text), Tr(u"提示"), MB_OK);
  // Never 0: a missing module is a failed start, not a normal end.
  seams::ExitProcessNow(kExitCode);
  // Only a test's exit seam returns: the loader then offers nothing.
  if (module_) FreeLibrary(module_);
  // With module_ null the destructor does nothing, so the module is not freed twice, and the
  // getters return null.
  module_ = nullptr;
  get_ = nullptr;
  get2_ = nullptr;
  release_ = nullptr;
  release2_ = nullptr;
}

IBLLAdvertiseMgr* CBLLAdvertiseMgrLoader::GetManager() { return get_ ? get_() : nullptr; }

IBLLAdvertiseMgr* CBLLAdvertiseMgrLoader::GetManager2() { return get2_ ? get2_() : nullptr; }

// Hand the manager back while this loader still exists; afterwards the code behind it may be
// unloaded.
void CBLLAdvertiseMgrLoader::ReleaseManager2(IBLLAdvertiseMgr* manager) {
  if (release2_) release2_(manager);
}
