// The program's life as a user sees it: closing while a job runs is
// refused with the busy tip and works once the job is done; a second start
// brings the first window back instead of opening another.
#include "tests/support/GTest.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;
using LifecycleJourney = journeys::JourneyTest;

// Rows enough for the job to outlast the close question and its answer:
// a million rows take about a second and a half here, and each click on a
// busy, loaded machine up to two.
constexpr size_t kLongJobRows = 8000000;

TEST_F(LifecycleJourney, ClosingWhileAJobRunsIsRefusedUntilItEnds) {
  JourneyApp app("close_while_running");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::PrepareBigCsv(app, files_, "long.csv", kLongJobRows));
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_batch_trans"));
  // The close follows at once: the program takes the clicks in order.
  ASSERT_TRUE(journeys::AskToClose(app));
  ASSERT_TRUE(app.WaitFor("the busy tip", [](const UiMap& map) {
    const journey::UiWindow* tip = map.Window(u"XML_DLG_TIP");
    return map.Window(u"XML_EXPORT_TIP") ||
           (tip && tip->ShowsText(u"当前正在处理中！") && tip->ShowsText(u"请在处理完成过后再执行此操作。"));
  }, 60000));
  ASSERT_FALSE(app.Map().Window(u"XML_EXPORT_TIP")) << "the job ended before the close was answered";
  app.Shot("busy_tip");
  ASSERT_TRUE(app.ClickIn(u"XML_DLG_TIP", u"btn_ok"));
  ASSERT_TRUE(app.WaitWindowGone(u"XML_DLG_TIP"));
  EXPECT_TRUE(app.Running()) << "the program ended while its job ran";

  ASSERT_TRUE(app.WaitWindow(u"XML_EXPORT_TIP", 180000)) << "the job did not finish";
  app.Shot("job_done");
  ASSERT_TRUE(journeys::CloseResult(app));
  EXPECT_TRUE(journeys::CloseProgram(app));
}

TEST_F(LifecycleJourney, ASecondStartRaisesTheFirstWindow) {
  JourneyApp app("second_start");
  ASSERT_TRUE(app.Start());
  const HWND main = app.Map().Window(u"XML_MAINWND")->hwnd;
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_min"));
  ASSERT_TRUE(app.WaitFor("the main window minimised", [&](const UiMap&) { return IsIconic(main) != FALSE; }));
  app.Shot("minimised");

  EXPECT_EQ(app.StartSecondInstance(), 0) << "the second start did not end by itself";
  EXPECT_TRUE(app.WaitFor("the first window in front", [&](const UiMap&) {
    return !IsIconic(main) && IsWindowVisible(main) && GetForegroundWindow() == main;
  }));
  app.Shot("raised");
  EXPECT_TRUE(app.Running());
  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
