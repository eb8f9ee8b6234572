/*
 * Drives icon controls in a real window and reads their look back from rendered pixels. The suite
 * registers the program's controls, two generated skins and a layout once; then each test creates
 * its own host from that layout. Mouse moves the system cursor and posts the matching message,
 * then pumps the queue, so state and picture are settled when it returns. Because every state has
 * its own flat colour, one pixel at the centre of an icon tells which state was drawn.
 */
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
  // The states lie side by side in one strip, and x / 24 picks the colour: with three colours the
  // strip is 72 wide, and x = 50 falls into the third frame.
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
    "<iconex name='ic_faces' pos='190,10' size='40,40' src='ICON:ICON_LOGO' srcHover='test_icon_green'"
    " iconSize='24'/>";

class Icon : public ::testing::Test {
 protected:
  // Controls, skins and the layout belong to the shared application, so they are added once, ahead
  // of the first host that uses them.
  static void SetUpTestSuite() {
    RegisterProgramControls(kittest::App());
    // Grey, blue, dark blue.
    kittest::App().GetSkinPool().Add(StateSkin(u"test_icon_states", {0xffb0b0b0, 0xff3399ff, 0xff0050a0}));
    kittest::App().GetSkinPool().Add(StateSkin(u"test_icon_green", {0xff00c000}));
    kittest::AddXml(u"LAYOUT", u"icons", kittest::HostLayout("size='240,60'", "colorBkgnd='#ffffff'", kIcons));
  }
  void SetUp() override {
    host = std::make_unique<kit::SHostWnd>(u"LAYOUT:icons");
    ASSERT_NE(host->Create(), nullptr);
    host->ShowWindow(SW_SHOWNOACTIVATE);
    // On top: the system cursor is moved with the messages below.
    SetWindowPos(host->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    testsupport::PumpPending();
  }
  void TearDown() override {
    SetCursorPos(1279, 1023);  // out of the way of later windows
    host->DestroyWindow();
    testsupport::PumpPending();
  }
  // The cursor stands where the message says, so the move the system makes
  // after a capture ends agrees with it.
  void Mouse(UINT msg, POINT pt, WPARAM flags = 0) {
    // pt is in client coordinates: the cursor needs it converted to the screen, while the message
    // carries it unchanged.
    POINT screen = pt;
    ClientToScreen(host->m_hWnd, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageW(host->m_hWnd, msg, flags, MAKELPARAM(pt.x, pt.y));
    testsupport::PumpPending();
  }
  static POINT Centre(kit::SWindow* w) {
    kit::CRect rc = w->GetWindowRect();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  std::unique_ptr<kit::SHostWnd> host;
};

TEST_F(Icon, IconsComeFromTheResourcesByName) {
  auto* res = host->FindChildByName2<kit::SIconWnd>(u"ic_res");
  ASSERT_NE(res, nullptr);
  ASSERT_NE(res->GetIconBitmap(), nullptr);
  EXPECT_EQ(res->GetIconBitmap()->Width(), 32);
  // The box spans 10 to 50, so a 32 pixel icon leaves 8 to spare, 4 on either side: 14 to 46.
  EXPECT_EQ(res->GetIconRect(), kit::CRect(14, 14, 46, 46));  // centred
  auto* png = host->FindChildByName2<kit::SIconWnd>(u"ic_png");
  ASSERT_TRUE(png->HasIcon());
  // Wrap content takes the image's own size.
  EXPECT_EQ(png->GetWindowRect().Width(), png->GetIconBitmap()->Width());
  EXPECT_FALSE(host->FindChildByName2<kit::SIconWnd>(u"ic_none")->HasIcon());
  auto* skin = host->FindChildByName2<kit::SIconWnd>(u"ic_skin");
  EXPECT_NE(skin->GetIconSkin(), nullptr);
  // Unlike a failed picture load in the image control, an unknown name here also takes away the
  // icon that was shown before.
  EXPECT_FALSE(skin->SetIcon(u"no_such_skin_or_icon"));
  EXPECT_FALSE(skin->HasIcon());
}

TEST_F(Icon, ProgramIconShowsHoverAndPressAndClicksOnce) {
  auto* ic = host->FindChildByName2<SCtrlIConEx>(u"ic_skin");
  ASSERT_NE(ic, nullptr);
  std::vector<int> clicks;
  ic->subscribeEvent(kit::EVT_CMD, [&](kit::EventArgs* e) {
    clicks.push_back(e->idFrom);
    return true;
  });
  auto pixel = [&](POINT pt) {
    // The frame is rendered afresh for each look, and the mask drops alpha so that colours compare
    // as plain RGB.
    kit::SBitmapPtr shot = host->RenderToBitmap();
    return shot->At(pt.x, pt.y) & 0xffffff;
  };
  POINT c = Centre(ic);
  EXPECT_EQ(pixel(c), 0xb0b0b0u);
  Mouse(WM_MOUSEMOVE, c);
  EXPECT_TRUE(ic->IsHovered());
  EXPECT_EQ(pixel(c), 0x3399ffu);
  Mouse(WM_LBUTTONDOWN, c, MK_LBUTTON);
  EXPECT_EQ(pixel(c), 0x0050a0u);
  kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"icon_pressed.png"));
  Mouse(WM_LBUTTONUP, c);
  EXPECT_EQ(clicks.size(), 1u);
  // The pointer still rests on the icon after the release, so it returns to the hover colour and
  // not to grey.
  EXPECT_EQ(pixel(c), 0x3399ffu);
  // Pressed on it, released outside: no click.
  Mouse(WM_LBUTTONDOWN, c, MK_LBUTTON);
  // The button goes up outside, which must cancel the click: the count stays at 1.
  Mouse(WM_MOUSEMOVE, POINT{5, 55}, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, POINT{5, 55});
  EXPECT_EQ(clicks.size(), 1u);
  Mouse(WM_MOUSEMOVE, POINT{5, 55});
  EXPECT_EQ(pixel(c), 0xb0b0b0u);
  // A separate hover face replaces the icon while the pointer is over it.
  auto* faces = host->FindChildByName2<SCtrlIConEx>(u"ic_faces");
  POINT f = Centre(faces);
  // ic_faces shows the logo at first; green can come from srcHover alone.
  EXPECT_NE(pixel(f), 0x00c000u);
  Mouse(WM_MOUSEMOVE, f);
  EXPECT_EQ(pixel(f), 0x00c000u);
  kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"icon_hover.png"));
}

}  // namespace
