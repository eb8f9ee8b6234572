/*
 * Checks a sliding switch in two parts: the arithmetic for its timer period, and a click on the
 * control in a real window. The click is posted as mouse messages, and the test then pumps until
 * the control reports its change, because the report waits for the slide to end. Both a zero and a
 * non-zero change time go through the same steps.
 */
#include <vector>

#include "controls/widgets/Registration.h"
#include "controls/widgets/SWitchControl.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

struct PeriodCase {
  int changeTime, step, range;
  UINT period;
};
class SwitchPeriod : public ::testing::TestWithParam<PeriodCase> {};
TEST_P(SwitchPeriod, SlideTakesAboutChangeTime) {
  const PeriodCase& c = GetParam();
  EXPECT_EQ(SwitchTickPeriod(c.changeTime, c.step, c.range), c.period);
}
// The period is changeTime * step / range: 500 * 10 / 100 = 50 and 300 * 30 / 100 = 90. For a time
// of 1 the division gives 0, which is raised to 1, and an empty range gives 1 instead of a
// division by zero.
INSTANTIATE_TEST_SUITE_P(Cases, SwitchPeriod,
                         ::testing::Values(PeriodCase{500, 10, 100, 50}, PeriodCase{1, 10, 100, 1},
                                           PeriodCase{500, 10, 0, 1}, PeriodCase{300, 30, 100, 90}));

class Switch : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    RegisterProgramControls(kittest::App());
    for (const char* t : {"0", "20"})
      kittest::AddXml(u"LAYOUT", kit::FromUtf8(std::string("sw_") + t),
                      kittest::HostLayout("size='120,60'", "colorBkgnd='#ffffff'",
                                          std::string("<switchcontrol name='btn_switch' pos='10,10' size='36,18'"
                                                      " left-margin='1' right-margin='1' top-margin='1'"
                                                      " bottom-margin='1' currentState='0' changeTime='") +
                                              t + "'/>"));
  }
};

TEST_P(Switch, ClickFlipsSlidesToTheEndAndFiresOnce) {
  kit::SHostWnd host(kit::FromUtf8(std::string("LAYOUT:sw_") + GetParam()).c_str());
  ASSERT_NE(host.Create(), nullptr);
  host.ShowWindow(SW_SHOWNOACTIVATE);
  testsupport::PumpPending();
  auto* sw = host.FindChildByName2<SWitchControl>(u"btn_switch");
  ASSERT_NE(sw, nullptr);
  EXPECT_FALSE(sw->GetState());
  std::vector<bool> events;
  sw->subscribeEvent(kit::EVT_SWITCH_SELECT_CHANGE, [&](kit::EventArgs* e) {
    events.push_back(static_cast<kit::EventWBSelChanging*>(e)->bSelect);
    EXPECT_EQ(sw->GetValue(), sw->GetMax());  // the event comes when the slide has ended
    return true;
  });
  kit::CRect rc = sw->GetWindowRect();
  // A point near the left end at half height. The click flips the switch wherever it lands, so the
  // point need not be on the side it slides to.
  LPARAM at = MAKELPARAM(rc.left + 5, (rc.top + rc.bottom) / 2);
  PostMessageW(host.m_hWnd, WM_MOUSEMOVE, 0, at);
  PostMessageW(host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(host.m_hWnd, WM_LBUTTONUP, 0, at);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !events.empty(); }));
  // Pumps once more after the first event, so that a second one, if the control fired it, would be
  // in the list before the comparison.
  testsupport::PumpPending();
  EXPECT_EQ(events, std::vector<bool>{true});
  EXPECT_TRUE(sw->GetState());
  EXPECT_EQ(sw->GetValue(), sw->GetMax());
  sw->SetState(true);  // same state: nothing
  testsupport::PumpPending();
  EXPECT_EQ(events.size(), 1u);
  kit::SaveWindowScreenshot(host, testsupport::ScreenshotPath(u"switch_on.png"));
  host.DestroyWindow();
  testsupport::PumpPending();
}

// The text serves both as the end of the layout's name and as its changeTime, so a value added
// here needs a layout from SetUpTestSuite.
INSTANTIATE_TEST_SUITE_P(ChangeTimes, Switch, ::testing::Values("0", "20"));

}  // namespace
