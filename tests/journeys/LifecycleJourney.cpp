// The program's life as a user sees it: what shows at start, the close
// question (cancelled, and over a running job refused with the busy tip
// until the job is done), a second start bringing the first window back.
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/journey/RealInput.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;
using LifecycleJourney = journeys::JourneyTest;

// Rows enough for the job to outlast the close question and its answer. On
// an idle machine the busy tip shows two and a half to three and a half
// seconds after the job starts, and eight million rows were done in four or
// five, sometimes first; sixteen million take about seven, and stay under
// the readers' limit on a file's text.
constexpr size_t kLongJobRows = 16000000;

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
  // The job may end while the tip is up: its result then comes over the
  // tip and takes the next click. A person closes the result first and then
  // answers the tip.
  bool result_closed = false;
  for (int round = 0; round < 3 && app.Map().Window(u"XML_DLG_TIP"); ++round) {
    bool on_result = false;
    const std::optional<journey::UiElement> target =
        app.WaitSettled("the busy tip's button, or the close of the job's result over it",
                        [&](const UiMap& map) -> const journey::UiElement* {
                          const journey::UiWindow* top = map.Window(u"XML_EXPORT_TIP");
                          on_result = top != nullptr;
                          if (!top) top = map.Window(u"XML_DLG_TIP");
                          return top ? top->Find(on_result ? u"btn_close" : u"btn_ok") : nullptr;
                        });
    ASSERT_TRUE(target);
    if (on_result) app.Shot("job_done");
    journey::Click(target->ScreenCentre());
    ASSERT_TRUE(app.WaitFor("the click answered", [&](const UiMap& map) {
      return on_result ? !map.Window(u"XML_EXPORT_TIP") : !map.Window(u"XML_DLG_TIP") || map.Window(u"XML_EXPORT_TIP");
    }));
    result_closed = result_closed || on_result;
  }
  ASSERT_TRUE(app.WaitWindowGone(u"XML_DLG_TIP"));
  EXPECT_TRUE(app.Running()) << "the program ended while its job ran";

  if (!result_closed) {
    ASSERT_TRUE(app.WaitWindow(u"XML_EXPORT_TIP", 180000)) << "the job did not finish";
    app.Shot("job_done");
    ASSERT_TRUE(journeys::CloseResult(app));
  }
  EXPECT_TRUE(journeys::CloseProgram(app));
}

// How long the start is watched for a floating ball nobody asked for.
constexpr DWORD kNoBallWatchMs = 5000;

// The vertical middle of an element, to the pixel.
int Middle(const journey::UiElement& e) { return (e.rc.top + e.rc.bottom) / 2; }

TEST_F(LifecycleJourney, AtStartTheMainWindowShowsAloneWithItsCaptionCentred) {
  JourneyApp app("start");
  ASSERT_TRUE(app.Start());
  // The ball could come a moment after the main window: it is watched for
  // the first seconds, not looked for once.
  const ULONGLONG watchEnd = GetTickCount64() + kNoBallWatchMs;
  bool ball = false;
  while (!ball && GetTickCount64() < watchEnd) {
    ball = app.Map().Window(u"XML_FLOW") != nullptr;
    if (!ball) Sleep(100);
  }
  if (ball) app.Shot("ball");
  EXPECT_FALSE(ball) << "the floating ball shows though nothing asked for it";
  const UiMap map = app.Map();
  const journey::UiWindow* main = map.Window(u"XML_MAINWND");
  ASSERT_TRUE(main);
  const journey::UiElement* caption = main->Find(u"part_caption");
  ASSERT_TRUE(caption);
  for (const char16_t* name : {u"img_head", u"text_title", u"btn_menu", u"btn_close"}) {
    const journey::UiElement* e = main->Find(name);
    ASSERT_TRUE(e && e->Shown()) << testsupport::ToUtf8(name);
    EXPECT_NEAR(Middle(*e), Middle(*caption), 1) << testsupport::ToUtf8(name) << " is not centred in the caption bar";
  }

  // The close question, over the mask; "取消" keeps the program.
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_close"));
  ASSERT_TRUE(app.WaitWindow(u"XML_DLG_TIP"));
  app.Shot("close_question");
  const journey::UiWindow* mask = app.Map().Window(u"dlg_mask");
  ASSERT_TRUE(mask) << "no mask under the question";
  EXPECT_TRUE(GetWindowLongPtrW(mask->hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << "the mask is no tool window";
  ASSERT_TRUE(app.ClickIn(u"XML_DLG_TIP", u"btn_no"));
  ASSERT_TRUE(app.WaitWindowGone(u"XML_DLG_TIP"));
  EXPECT_TRUE(app.Running());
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
