// A csv of millions of rows as a user sees it: the row's percent rises
// while the job runs (screenshots at two moments) and "取消转换" stops it
// with no output left behind. A million rows take about a second and a
// half on a loaded machine, less than two looks and a click, and an idle
// machine is faster still; eight million leave time for all three.
#include "tests/support/GTest.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;
using BigFileJourney = journeys::JourneyTest;

TEST_F(BigFileJourney, MillionsOfRowsShowTheirPercentRisingAndCancelLeavesNothing) {
  JourneyApp app("millions_of_rows");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::PrepareBigCsv(app, files_, "millions.csv", 8000000));
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_batch_trans"));

  int first = -1, later = -1;
  // Each look ends early when the job is over: it was not seen then.
  ASSERT_TRUE(app.WaitFor("the row's percent above 0", [&](const UiMap& map) {
    first = journeys::RowPercent(map, 0);
    return (first > 0 && first < 100) || map.Window(u"XML_EXPORT_TIP");
  }, 120000));
  app.Shot("percent_first");
  ASSERT_TRUE(first > 0 && first < 100) << "the job ended before its row showed a percent above 0";
  ASSERT_TRUE(app.WaitFor("the row's percent rising", [&](const UiMap& map) {
    later = journeys::RowPercent(map, 0);
    return (later > first && later < 100) || map.Window(u"XML_EXPORT_TIP");
  }, 120000));
  app.Shot("percent_later");
  ASSERT_TRUE(later > first && later < 100) << "the row stayed at " << first << "% until the job ended";

  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_batch_cancel"));
  ASSERT_TRUE(app.WaitFor("the job stopped", [](const UiMap& map) {
    const journey::UiWindow* main = map.Window(u"XML_MAINWND");
    const journey::UiElement* start = main ? main->Find(u"btn_batch_trans") : nullptr;
    return start && start->Shown();
  }, 60000));
  app.Shot("cancelled");
  // Whatever the job had begun to write is gone.
  const std::u16string in = files_.WindowsFile("in");
  std::vector<std::u16string> left = journeys::FilesBelow(in, u"");
  EXPECT_EQ(left.size(), 1u);
  for (const std::u16string& f : left) EXPECT_EQ(f, in + u"\\millions.csv") << "left behind";
  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
