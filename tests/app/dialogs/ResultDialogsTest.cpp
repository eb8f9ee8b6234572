// The failure summary, the export tip and the filtered-files dialog, run
// for real; the shell seam takes the folder openings.
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/tips/DlgErrorTip.h"
#include "app/dialogs/tips/DlgExportTip.h"
#include "app/dialogs/tips/DlgLoadFailed.h"
#include "names/WidgetNames.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "platform/core/Seams.h"
#include "platform/kit/SItemPanel.h"
#include "platform/kit/SListView.h"
#include "platform/kit/Screenshot.h"
#include "tests/app/dialogs/DialogScript.h"
#include "tests/support/kit/DialogTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

const names::WidgetNamesTable& N = names::WidgetNames;

// One recorded launch; show keeps the window-show flag so a test can check it along with the
// command.
struct ShellCall {
  std::u16string verb, file, parameters;
  int show;
};

// Each test runs a real modal dialog through DialogScript, reads widgets into locals inside the
// step, and compares them once Run has returned. Launches that go through the shell seam land in
// calls_ instead of opening windows.
class ResultDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dialogtest::App(); }
  // The stack is a singleton, so a dialog left on it would carry over into the next test; checking
  // here pins the leak on the test that caused it.
  void TearDown() override { EXPECT_TRUE(CMgrDlgStack::GetInstance().IsEmpty()); }

  seams::ScopedShellExecute shell_{[this](HWND, const std::u16string& verb, const std::u16string& file,
                                          const std::u16string& parameters, const std::u16string&, int show) {
    calls_.push_back({verb, file, parameters, show});
    // ShellExecute reports success with a value above 32, so 42 makes the dialog see a launch that
    // worked.
    return INT_PTR(42);
  }};
  std::vector<ShellCall> calls_;
};

// The flag marks a heading row; the unflagged rows are file paths. The first test relies on this
// order: heading at row 0, files at rows 1 to 3.
const std::vector<FailureLine> kLines = {{true, u"文件内容为空"},
                                         {false, u"C:\\in\\a.xlsx"},
                                         {false, u"C:\\in\\b.xlsx"},
                                         {false, u"C:\\in\\c.xlsx"}};

TEST_F(ResultDialogs, ErrorTipWithoutAFolderShowsOkAndTheRows) {
  DlgErrorTip dlg(kLines, u"", u"2个文件转换失败");
  std::vector<int> heights;
  std::vector<bool> points;
  std::vector<std::u16string> tips;
  // Both start as the opposite of what is expected, so a step that never ran fails the checks
  // below.
  bool ok = false, dir = true;
  std::u16string title;
  DialogScript script;
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    ok = d.Find(N.btn_ok)->IsVisible();
    dir = d.Find(N.btn_export_dir)->IsVisible();
    title = d.Find(N.title)->GetWindowText();
    dlg.UpdateLayout();
    auto* lv = dlg.FindChildByName2<kit::SListView>(N.lv);
    // A failed ASSERT leaves only this lambda, not the test, so the expectations after Run are
    // still evaluated.
    ASSERT_NE(lv, nullptr);
    ASSERT_EQ(lv->GetAdapter()->getCount(), 4);
    for (int row = 0; row < 4; ++row) {
      kit::SItemPanel* panel = lv->GetItemPanel(row);
      ASSERT_NE(panel, nullptr);
      heights.push_back(panel->GetWindowRect().Height());
      points.push_back(panel->FindChildByName(N.red_point)->IsVisible());
      tips.push_back(panel->FindChildByName(N.txt)->GetToolTipText());
    }
    EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"error_tip_dialog.png")));
    d.Click(N.btn_ok);
  });
  EXPECT_EQ(r, kAnswerOk);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(dir);
  EXPECT_EQ(title, u"2个文件转换失败");
  EXPECT_EQ(heights, (std::vector<int>{32, 26, 26, 26}));
  EXPECT_EQ(points, (std::vector<bool>{true, false, false, false}));
  // The heading has no tooltip, while each file row offers its full path.
  EXPECT_EQ(tips, (std::vector<std::u16string>{u"", kLines[1].text, kLines[2].text, kLines[3].text}));
}

TEST_F(ResultDialogs, ErrorTipTakesEnterForOkAndEscapeForClose) {
  // Plain numbers pin the answer values themselves: 1 for Enter, 8 for Escape. Each key needs its
  // own dialog because the key press ends it.
  for (const auto& [vk, result] : {std::pair<UINT, INT_PTR>{VK_RETURN, 1}, std::pair<UINT, INT_PTR>{VK_ESCAPE, 8}}) {
    DlgErrorTip dlg(kLines, u"", u"失败");
    DialogScript script;
    EXPECT_EQ(script.Run(dlg, [&](uitest::UiDriver& d) { d.Press(vk); }), result) << vk;
  }
}

TEST_F(ResultDialogs, ErrorTipWithAFolderOpensItAndStaysOpen) {
  // A non-empty folder swaps the buttons: the folder button shows and OK is hidden.
  DlgErrorTip dlg(kLines, u"C:\\out dir", u"失败");
  bool ok = true, dir = false, openAfter = false;
  DialogScript script;
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    ok = d.Find(N.btn_ok)->IsVisible();
    dir = d.Find(N.btn_export_dir)->IsVisible();
    d.Click(N.btn_export_dir);
    // Read inside the step, straight after the click, because the dialog is over once Run returns.
    openAfter = IsWindowVisible(dlg.m_hWnd) != FALSE;
    d.Click(N.btn_customer);  // no service module in the tests: nothing opens
    d.Click(N.btn_close);
  });
  EXPECT_EQ(r, kAnswerClosed);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(dir);
  EXPECT_TRUE(openAfter);
  // Exactly one record also proves that the customer button launched nothing, and guards the
  // indexing below.
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].verb, u"open");
  EXPECT_EQ(calls_[0].file, u"explorer.exe");
  // The quotes keep a path with a space together as one argument.
  EXPECT_EQ(calls_[0].parameters, u"\"C:\\out dir\"");
  EXPECT_EQ(calls_[0].show, SW_SHOWDEFAULT);
}

TEST_F(ResultDialogs, ExportTipOpensTheFolderAndEndsOnlyByClose) {
  DlgExportTip dlg(u"C:\\out");
  std::u16string tip;
  DialogScript script;
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    tip = d.Find(N.tip)->GetWindowText();
    dlg.UpdateLayout();
    EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"export_tip_dialog.png")));
    d.Click(N.btn_open_export_dir);
    // The second click can be recorded only if the first left the dialog open, hence the two calls
    // expected below.
    d.Click(N.btn_open_export_dir);
    d.Click(N.btn_close);
  });
  EXPECT_EQ(r, kAnswerClosed);
  EXPECT_EQ(tip, u"导出成功");
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[1].parameters, u"\"C:\\out\"");
}

TEST_F(ResultDialogs, LoadFailedCountsTheFilesAndListsThem) {
  std::vector<std::u16string> files = {u"C:\\in\\a.doc", u"C:\\in\\b.xlsx"};
  DlgLoadFailed dlg(files);
  std::u16string tip;
  std::vector<std::u16string> rows;
  DialogScript script;
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    tip = d.Find(N.tip)->GetWindowText();
    dlg.UpdateLayout();
    auto* lv = dlg.FindChildByName2<kit::SListView>(N.lv_failed);
    ASSERT_NE(lv, nullptr);
    // A missing panel is skipped, which leaves rows shorter than files and fails the comparison
    // after Run.
    for (int row = 0; row < 2; ++row)
      if (kit::SItemPanel* panel = lv->GetItemPanel(row))
        rows.push_back(panel->FindChildByName(N.txt_file_name)->GetWindowText());
    EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"load_failed_dialog.png")));
    // This click must not end the dialog, or the OK click after it could not supply the answer.
    d.Click(N.btn_customer_service);
    d.Click(N.btn_ok);
  });
  EXPECT_EQ(r, kAnswerOk);
  EXPECT_EQ(tip, u"已为您过滤2个无法识别或已经存在的文件!");
  EXPECT_EQ(rows, files);
  // A fresh dialog shows that the close button answers 8, distinct from OK.
  DlgLoadFailed closed(files);
  EXPECT_EQ(script.Run(closed, [](uitest::UiDriver& d) { d.Click(N.btn_close); }), 8);
}

}  // namespace
