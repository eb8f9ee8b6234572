/*
 * Checks that a star rating control sets its star count from the pointer's position. The suite
 * set-up adds two one-colour skins and a layout that refers to them by name. Each case then opens
 * its own window, posts three pointer moves and compares the count after the last one.
 */
#include <vector>

#include "controls/widgets/Registration.h"
#include "controls/widgets/SStarsRating.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// A star skin 20 pixels square in one colour.
kit::SSkinPtr StarSkin(const char16_t* name, uint32_t bgra) {
  std::vector<uint32_t> pixels(20 * 20, bgra);
  auto skin = std::make_shared<kit::SSkinImgFrame>();
  skin->SetAttribute(u"name", name);
  // The last argument is the length of a pixel row in bytes: 20 pixels of 4 bytes each.
  skin->SetImage(kit::SBitmap::FromStraight(20, 20, pixels.data(), 20 * 4));
  return skin;
}

struct PointerCase {
  int x;      // from the control's left edge
  int chosen;  // stars chosen afterwards, starting from 5
};

class Stars : public ::testing::TestWithParam<PointerCase> {
 protected:
  static void SetUpTestSuite() {
    RegisterProgramControls(kittest::App());
    kittest::App().GetSkinPool().Add(StarSkin(u"test_star_fore", 0xffcccccc));
    kittest::App().GetSkinPool().Add(StarSkin(u"test_star_choose", 0xff00a0ff));
    kittest::AddXml(u"LAYOUT", u"stars",
                    kittest::HostLayout("size='260,60'", "colorBkgnd='#ffffff'",
                                        "<starsrating name='stars' pos='10,10' starfore='test_star_fore'"
                                        " starchoose='test_star_choose' stargap='4' starnums='5'"
                                        " starchoosenums='5'/>"));
  }
};

TEST_P(Stars, CountFollowsThePointer) {
  kit::SHostWnd host(u"LAYOUT:stars");
  ASSERT_NE(host.Create(), nullptr);
  host.ShowWindow(SW_SHOWNOACTIVATE);
  testsupport::PumpPending();
  auto* stars = host.FindChildByName2<SStarsRating>(u"stars");
  ASSERT_NE(stars, nullptr);
  // Five stars of 20 pixels with four gaps of 4 between them make 116; there is no gap after the
  // last star.
  EXPECT_EQ(stars->GetWindowRect().Width(), 5 * 20 + 4 * 4);
  int left = stars->GetClientRect().left;
  // The count starts at 5, so it is first brought down and then back up to the fifth star. The
  // case's own move then begins from a known count.
  PostMessageW(host.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(left + 5, 20));
  PostMessageW(host.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(left + 100, 20));  // fifth star
  PostMessageW(host.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(left + GetParam().x, 20));
  testsupport::PumpPending();
  EXPECT_EQ(stars->GetChooseNums(), GetParam().chosen);
  if (GetParam().x == 30) kit::SaveWindowScreenshot(host, testsupport::ScreenshotPath(u"stars_two.png"));
  host.DestroyWindow();
  testsupport::PumpPending();
}

// A star and its gap take 24 pixels, and the gap counts with the star before it. So 23 still gives
// 1 and 47 gives 2, while 48 starts the third star. The left edge itself gives 1, not 0.
INSTANTIATE_TEST_SUITE_P(Cases, Stars,
                         ::testing::Values(PointerCase{30, 2}, PointerCase{23, 1}, PointerCase{0, 1},
                                           PointerCase{47, 2}, PointerCase{48, 3}));

}  // namespace
