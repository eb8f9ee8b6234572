#include <memory>
#include <string>
#include <vector>

#include "controls/widgets/Registration.h"
#include "controls/widgets/SCtrlIConEx.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// A skin 24 pixels square with a colour per state.
kit::SSkinPtr StateSkin(const char16_t* name, std::vector<uint32_t> colors) {
  int n = int(colors.size());
  std::vector<uint32_t> pixels(size_t(24 * n) * 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24 * n; ++x) pixels[size_t(y) * 24 * n + x] = colors[size_t(x / 24)];
  auto skin = std::make_shared<kit::SSkinImgFrame>();
  skin->SetAttribute(u"name", name);
  skin->SetAttribute(u"states", kit::FromUtf8(std::to_string(n)));
  skin->SetImage(kit::SBitmap::FromStraight(24 * n, 24, pixels.data(), 24 * n * 4));
  return skin;
}

const char* kIcons =
    "<icon name='ic_res' pos='10,10' size='40,40' src='ICON:ICON_LOGO' iconSize='32'/>"
    "<icon name='ic_png' pos='60,10' src='PNGGLOBAL:BTN_DLG_CLOSE'/>"
    "<icon name='ic_none' pos='110,10' size='20,20' src='ICON:NO_SUCH_ICON'/>"
    "<iconex name='ic_skin' pos='140,10' size='40,40' src='test_icon_states'/>"
    "<iconex name='ic_sized' pos='190,10' size='40,40' src2='ICON_LOGO:24'/>"
    "<iconex name='ic_named' pos='240,10' size='40,40' src2='ICON_LOGO'/>";

class Icon : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterProgramControls(kittest::App());
    // Grey, blue, dark blue.
    kittest::App().GetSkinPool().Add(StateSkin(u"test_icon_states", {0xffb0b0b0, 0xff3399ff, 0xff0050a0}));
    kittest::AddXml(u"LAYOUT", u"icons", kittest::HostLayout("size='290,60'", "colorBkgnd='#ffffff'", kIcons));
  }
  void SetUp() override {
    host = std::make_unique<kit::SHostWnd>(u"LAYOUT:icons");
    ASSERT_NE(host->Create(), nullptr);
    host->ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
  }
  void TearDown() override {
    host->DestroyWindow();
    testsupport::PumpPending();
  }
  std::unique_ptr<kit::SHostWnd> host;
};

TEST_F(Icon, IconsComeFromTheResourcesByName) {
  auto* res = host->FindChildByName2<kit::SIconWnd>(u"ic_res");
  ASSERT_NE(res, nullptr);
  ASSERT_NE(res->GetIconBitmap(), nullptr);
  EXPECT_EQ(res->GetIconBitmap()->Width(), 32);
  EXPECT_EQ(res->GetIconRect(), kit::CRect(14, 14, 46, 46));  // centred
  auto* png = host->FindChildByName2<kit::SIconWnd>(u"ic_png");
  ASSERT_TRUE(png->HasIcon());
  // Wrap content takes the image's own size.
  EXPECT_EQ(png->GetWindowRect().Width(), png->GetIconBitmap()->Width());
  EXPECT_FALSE(host->FindChildByName2<kit::SIconWnd>(u"ic_none")->HasIcon());
  auto* skin = host->FindChildByName2<kit::SIconWnd>(u"ic_skin");
  EXPECT_NE(skin->GetIconSkin(), nullptr);
  EXPECT_FALSE(skin->SetIcon(u"no_such_skin_or_icon"));
  EXPECT_FALSE(skin->HasIcon());
}

// src2 "NAME:size" loads at the size scaled by the window; a name alone
// takes the default size and half the desired width as its base size.
TEST_F(Icon, Src2LoadsAtTheScaledSizeAndAgainOnEveryScaleChange) {
  auto* sized = host->FindChildByName2<SCtrlIConEx>(u"ic_sized");
  auto* named = host->FindChildByName2<SCtrlIConEx>(u"ic_named");
  ASSERT_NE(sized, nullptr);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(sized->GetIconName(), u"ICON_LOGO");
  EXPECT_EQ(sized->GetBaseSize(), 24);
  EXPECT_EQ(named->GetBaseSize(), 20);  // 40 wide at 100 %
  struct Step {
    int scale, loaded;
    const char16_t* shot;
  };
  for (Step step : {Step{100, 24, u"iconex_100.png"}, Step{150, 36, u"iconex_150.png"}, Step{100, 24, nullptr}}) {
    host->SetScale(step.scale);
    host->UpdateLayout();
    EXPECT_EQ(sized->GetLoadedSize(), step.loaded) << step.scale;
    ASSERT_NE(sized->GetIconBitmap(), nullptr);
    EXPECT_EQ(sized->GetIconBitmap()->Width(), step.loaded);
    EXPECT_NE(sized->GetIconHandle(), nullptr);
    if (step.shot) kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(step.shot));
  }
  // Another handle is shown as given; the same one again changes nothing.
  HICON app = LoadIconW(nullptr, IDI_APPLICATION);
  sized->SetIconHandle(app);
  EXPECT_EQ(sized->GetIconHandle(), app);
  sized->SetIconHandle(app);
  EXPECT_EQ(sized->GetIconHandle(), app);
  EXPECT_TRUE(sized->HasIcon());
  // A name the resources lack shows no icon.
  sized->SetAttribute(u"src2", u"NO_SUCH_ICON:24");
  EXPECT_FALSE(sized->HasIcon());
}

}  // namespace
