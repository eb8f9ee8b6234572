// Every stand-in module loads by full path from the program's folder and
// offers the exports the program looks up.
#include "tests/support/GTest.h"

#include "platform/modules/include/UserSvcInterfaces.h"
#include "platform/modules/include/WkeInterfaces.h"
#include "tests/platform/modules/ModuleTestUtil.h"

#include <vector>

namespace {

struct ModuleExports {
  const char16_t* file;
  std::vector<const char*> exports;
};

// Turns each entry of the function list into its quoted name, so a function added to that list is
// looked up in node.dll with no edit here.
#define ZAVRO_WKE_NAME(name, ret, args) #name,
const std::vector<const char*> kWkeNames = {ZAVRO_WKE_FUNCTIONS(ZAVRO_WKE_NAME)};
#undef ZAVRO_WKE_NAME

class ModuleExportsTest : public ::testing::TestWithParam<ModuleExports> {};

// Runs once for each module listed below. A module that fails to load ends its run at the first
// assertion, before any lookup.
TEST_P(ModuleExportsTest, LoadsFromProgramFolderWithEveryExport) {
  testsupport::LoadedModule module(GetParam().file);
  ASSERT_NE(module.handle(), nullptr);
  for (const char* name : GetParam().exports) {
    // EXPECT rather than ASSERT, so one run reports every missing export by name instead of
    // stopping at the first.
    EXPECT_NE(GetProcAddress(module.handle(), name), nullptr) << name;
  }
  // Hooks() looks up GetTestHooks itself, so this fails both when that export is missing and when
  // it returns null.
  ASSERT_NE(module.Hooks(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleExportsTest,
    ::testing::Values(ModuleExports{u"usersvc.dll", {"GetUserSvcExport"}},
                      ModuleExports{u"dumpguard.dll", {"getBLLDumpCatchMgrExportInterface", "RaiseDumpCatchForTesting"}},
                      ModuleExports{u"promo.dll",
                                    {"getBLLAdvertiseMgrDLL", "getBLLAdvertiseMgrDLL2", "releaseBLLAdvertiseMgrDLL",
                                     "releaseBLLAdvertiseMgrDLL2", "RunAdStatusForTesting"}},
                      ModuleExports{u"qmto.dll", {"GetExport", "FreeExport"}},
                      ModuleExports{u"node.dll", kWkeNames}));

TEST(ModuleLoadTest, ModulesAreSeparateInstances) {
  testsupport::LoadedModule usersvc(u"usersvc.dll");
  testsupport::LoadedModule qmto(u"qmto.dll");
  ASSERT_NE(usersvc.Hooks(), nullptr);
  ASSERT_NE(qmto.Hooks(), nullptr);
  // Each DLL keeps its own call log; one module's calls never show in another's.
  EXPECT_NE(usersvc.Hooks(), qmto.Hooks());
  // Empties qmto's log first, so an entry found after PreInit could not be left over from before
  // it.
  qmto.Hooks()->ClearCalls();
  usersvc.Proc<GetUserSvcExportFn>("GetUserSvcExport")()->PreInit();
  EXPECT_TRUE(qmto.Hooks()->Calls().empty());
}

}  // namespace
