// The stand-in advertising and partner modules record what the program
// calls; the advertising module can send a status to the registered UI.
#include "tests/support/GTest.h"

#include "platform/modules/include/PromoInterfaces.h"
#include "platform/modules/include/QmtoInterfaces.h"
#include "tests/platform/modules/ModuleTestUtil.h"

#include <vector>

namespace {

// Keeps the status texts in order of arrival, so the whole sequence can be compared once the
// manager has been released.
class RecordingUi : public IBLLAdvertiseMgrInterface {
 public:
  void RunAdStatus(const std::u16string& text) override { statuses.push_back(text); }
  bool BindAdClick() override { return true; }
  std::vector<std::u16string> statuses;
};

TEST(PromoModuleTest, RegisteredUiReceivesStatusesUntilReleased) {
  testsupport::LoadedModule module(u"promo.dll");
  ASSERT_NE(module.handle(), nullptr);
  auto get = module.Proc<GetAdvertiseMgrFn>("getBLLAdvertiseMgrDLL");
  auto release = module.Proc<ReleaseAdvertiseMgrFn>("releaseBLLAdvertiseMgrDLL");
  auto run = module.Proc<RunAdStatusForTestingFn>("RunAdStatusForTesting");
  ASSERT_TRUE(get && release && run);
  // Drops what was recorded while the module was loading, so that the indexes below start at the
  // getter.
  module.Hooks()->ClearCalls();

  RecordingUi ui;
  IBLLAdvertiseMgr* manager = get();
  ASSERT_NE(manager, nullptr);
  // ui is registered by address and is a local of this test, so it has to stay alive until
  // release() ends the registration.
  manager->RegisterUI(&ui);
  manager->SetUserId(u"u42");
  manager->OnClick(u"ad1", u"https://x.example/", u"");
  // The result tells whether a status found a registered UI: true here, false for "late" after the
  // release. The apostrophe has to arrive unchanged.
  EXPECT_TRUE(run(u"it's ok"));
  release();
  EXPECT_FALSE(run(u"late"));
  EXPECT_THAT(ui.statuses, ::testing::ElementsAre(u"it's ok"));
  auto calls = module.Hooks()->Calls();
  // The five records are the getter, RegisterUI at index 1, SetUserId, OnClick and the release.
  // Neither call of run adds one.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0], u"getBLLAdvertiseMgrDLL()");
  EXPECT_EQ(calls[2], u"Mgr.SetUserId(u42)");
  // The empty third argument still takes its place, after the last bar.
  EXPECT_EQ(calls[3], u"Mgr.OnClick(ad1|https://x.example/|)");
  EXPECT_EQ(calls[4], u"releaseBLLAdvertiseMgrDLL()");
}

TEST(PromoModuleTest, SecondManagerIsReleasedByHandingItBack) {
  testsupport::LoadedModule module(u"promo.dll");
  auto get2 = module.Proc<GetAdvertiseMgr2Fn>("getBLLAdvertiseMgrDLL2");
  auto release2 = module.Proc<ReleaseAdvertiseMgr2Fn>("releaseBLLAdvertiseMgrDLL2");
  ASSERT_TRUE(get2 && release2);
  module.Hooks()->ClearCalls();
  IBLLAdvertiseMgr* second = get2();
  ASSERT_NE(second, nullptr);
  // Unlike the first pair, this release takes the manager as its argument, and the record names it
  // as Mgr2.
  release2(second);
  EXPECT_THAT(module.Hooks()->Calls(),
              ::testing::ElementsAre(u"getBLLAdvertiseMgrDLL2()", u"releaseBLLAdvertiseMgrDLL2(Mgr2)"));
}

TEST(QmtoModuleTest, RecordsExportServiceAndRelease) {
  testsupport::LoadedModule module(u"qmto.dll");
  auto get = module.Proc<GetQmtoExportFn>("GetExport");
  auto free_export = module.Proc<FreeQmtoExportFn>("FreeExport");
  ASSERT_TRUE(get && free_export);
  module.Hooks()->ClearCalls();
  IQmtoExport* exported = get();
  ASSERT_NE(exported, nullptr);
  // A repeated call gives the same pointer but is recorded again, so GetExport() stands twice in
  // the list below.
  EXPECT_EQ(get(), exported);
  EXPECT_EQ(exported->GetPartnerValue(u"nothing-here"), u"");
  exported->GetPartnerService()->Shutdown();
  free_export();
  EXPECT_THAT(module.Hooks()->Calls(),
              ::testing::ElementsAre(u"GetExport()", u"GetExport()", u"GetPartnerValue(nothing-here)",
                                     u"GetPartnerService()", u"Shutdown()", u"FreeExport()"));
}

}  // namespace
