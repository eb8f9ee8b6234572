// The progress dialogs run the engine's real jobs on the real pool, with
// 11110 reaching the runnable manager through an owner window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/SProgress.h"
#include "app/dialogs/load/DlgLoadExcel.h"
#include "app/dialogs/load/DlgLoadTxt.h"
#include "app/dialogs/load/DlgMergeExcelToVcf.h"
#include "app/dialogs/load/DlgMergeTxtToVcf.h"
#include "app/dialogs/load/DlgMergeVcfToExcel.h"
#include "names/WidgetNames.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/helpers/NamedTimer.h"
#include "engine/jobs/LoadFailureRegistry.h"
#include "engine/table/FieldId.h"
#include "platform/kit/Screenshot.h"
#include "tests/app/dialogs/DialogJobSupport.h"
#include "tests/support/kit/DialogTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"
#include "tests/support/kit/UiDriver.h"

namespace {

const names::WidgetNamesTable& N = names::WidgetNames;

// Shared base of the progress-dialog tests. The jobs run on the real pool and report back through
// the window of owner_, so a dialog learns that its job is done only when that window's messages
// are dispatched. The failure registry is shared by the whole program and is emptied before and
// after each test.
class LoadDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dialogtest::App(); }
  void SetUp() override { GetLoadFailureRegistry().TakeFailures(); }
  void TearDown() override {
    EXPECT_TRUE(CMgrDlgStack::GetInstance().IsEmpty());
    GetLoadFailureRegistry().TakeFailures();
  }

  // One refresh tick, as the 300 ms timer gives it.
  static void Refresh(kit::SHostWnd& dlg) {
    // The id must be the one the dialog gave its own timer, or the tick is not recognised; the 1
    // is the refresh timer and the 2 used further down is the close timer. SendMessage returns
    // after the tick is handled, so the texts can be read at once.
    SendMessageW(dlg.m_hWnd, WM_TIMER, NamedTimer::MakeId(dlg.m_hWnd, "202310101509", 1), 0);
  }
  static std::u16string Text(uitest::UiDriver& d, const char16_t* name) { return d.Find(name)->GetWindowText(); }
  static int Bar(uitest::UiDriver& d) {
    auto* bar = kit::sobj_cast<kit::SProgress>(d.Find(N.progress));
    // Gives -1 when there is no progress bar, which no check can take for a real value.
    return bar ? bar->GetValue() : -1;
  }
  std::u16string Write(const std::u16string& name, const std::string& bytes) {
    std::u16string path = dir_.File(name);
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    return path;
  }
  static std::vector<std::u16string> FailedPaths() {
    std::vector<std::u16string> out;
    // Takes the failures out of the registry, so a second call in the same test finds nothing.
    for (const FailureGroup& g : GetLoadFailureRegistry().TakeFailures())
      out.insert(out.end(), g.paths.begin(), g.paths.end());
    return out;
  }

  testsupport::TempFolder dir_;
  JobRunner owner_;  // its window stands in for the main window
};

// Three files are loaded and the second is not a workbook. The counter shows the index of the
// current file, counted from zero: 0/3 while the job is queued and 2/3 at the third and last file.
// The broken file is missing from the result but listed as a failure, and the other two keep their
// order.
TEST_F(LoadDialogs, ExcelLoadCountsFromZeroAndListsTheBrokenFile) {
  std::vector<std::u16string> paths = {Write(u"a.csv", "张三,123\n"), Write(u"b.xlsx", "not a workbook"),
                                       Write(u"c.csv", "李四,456\n")};
  DlgLoadExcel dlg(owner_.hwnd(), paths, {});
  std::vector<std::u16string> shown;
  bool shot = false;
  // Must exist before the dialog runs. Otherwise a free worker could finish the short files before
  // the first refresh, and 0/3 would never be seen.
  HeldWorkers held;
  INT_PTR r = uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver& d) {
    shown.push_back(Text(d, N.txt_process));
    Refresh(dlg);  // queued behind the held workers
    shown.push_back(Text(d, N.txt_process));
    shot = kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"load_file_dialog.png"));
    EXPECT_EQ(Text(d, N.title), u"正在读取文件：");
    EXPECT_EQ(Text(d, N.txt_pre), u"正在读取文件：");
    held.Release();
    // The completion message is left in the queue, so the dialog is still open and its last texts
    // can be read. It closes when the step returns and the message is dispatched.
    ASSERT_TRUE(WaitForCompletion(owner_.hwnd()));
    Refresh(dlg);
    shown.push_back(Text(d, N.txt_process));
    shown.push_back(Text(d, N.txt_file_name));
  });
  EXPECT_EQ(r, kAnswerClosed);
  EXPECT_TRUE(shot);
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"", u"0/3", u"2/3", u"c.csv"}));
  std::vector<LoadedTable> loaded = dlg.TakeLoadedFiles();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].input_path, paths[0]);
  EXPECT_EQ(loaded[1].input_path, paths[2]);
  EXPECT_EQ(FailedPaths(), (std::vector<std::u16string>{paths[1]}));
}

// Here the current file is counted from one, so the same number of files ends at 3/3 where the
// Excel load ends at 2/3. The missing file still counts as a step, and it appears both in the
// dialog's own list and in the failure registry.
TEST_F(LoadDialogs, TxtLoadCountsFromOneAndKeepsTheUnopenedFile) {
  std::vector<std::u16string> paths = {Write(u"a.txt", "张三,123\n"), dir_.File(u"missing.txt"),
                                       Write(u"c.txt", "李四,456\n")};
  DlgLoadTxt dlg(owner_.hwnd(), paths, {}, u"正在添加文件", u"正在添加文件：");
  std::vector<std::u16string> shown;
  HeldWorkers held;
  INT_PTR r = uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver& d) {
    Refresh(dlg);
    shown.push_back(Text(d, N.txt_process));
    EXPECT_EQ(Text(d, N.title), u"正在添加文件");
    held.Release();
    ASSERT_TRUE(WaitForCompletion(owner_.hwnd()));
    Refresh(dlg);
    shown.push_back(Text(d, N.txt_process));
    EXPECT_EQ(Bar(d), 100);
  });
  EXPECT_EQ(r, kAnswerClosed);
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"0/3", u"3/3"}));
  const std::vector<LoadedText> texts = dlg.TakeLoadedFiles();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, u"李四,456\n");
  EXPECT_EQ(dlg.GetUnopenedFiles(), (std::vector<std::u16string>{paths[1]}));
  EXPECT_EQ(FailedPaths(), (std::vector<std::u16string>{paths[1]}));
}

TEST_F(LoadDialogs, CloseDuringALoadStopsItAndKeepsWhatWasRead) {
  std::string big;
  // Each line is 23 bytes, which makes about 34 MB: enough to keep the job inside this file while
  // the button is clicked.
  for (int i = 0; i < 1500000; ++i) big += "张三,13800000000,abc\n";
  std::vector<std::u16string> paths = {Write(u"a.csv", "张三,123\n"), Write(u"big.csv", big),
                                       Write(u"c.csv", "李四,456\n")};
  DlgLoadExcel dlg(owner_.hwnd(), paths, {});
  bool pushed = false, sawBig = false;
  INT_PTR r = uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver& d) {
    DWORD start = GetTickCount();
    // No workers are held here, because the load has to be under way. The loop refreshes until the
    // second file is the current one, which means a.csv is finished, and gives up after 20
    // seconds.
    while (!sawBig && GetTickCount() - start < 20000) {
      Refresh(dlg);
      sawBig = Text(d, N.txt_file_name) == u"big.csv";
      if (!sawBig) Sleep(2);
    }
    d.Click(N.btn_close);
    // The button stays pressed while the dialog waits for the job to stop; the dialog does not end
    // on the click itself.
    pushed = (d.Find(N.btn_close)->GetState() & kit::WndState_PushDown) != 0;
  });
  EXPECT_TRUE(sawBig);
  EXPECT_EQ(r, kAnswerClosed);
  EXPECT_TRUE(pushed);
  std::vector<LoadedTable> loaded = dlg.TakeLoadedFiles();
  // Only a.csv was complete. The file that was cut short is dropped as a whole, and c.csv is never
  // started.
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].input_path, paths[0]);
}

TEST_F(LoadDialogs, CloseDuringAMergeEndsWithTwoAndLeavesNoFile) {
  std::u16string out = dir_.File(u"merged.csv");
  VcfToExcelConfigInfo config;
  config.export_field_ids = {kFieldFullName, kFieldTel};
  config.output_extension = u".csv";
  ColumnTable table(std::vector<std::vector<std::string>>{{"张三"}, {"123"}});
  // The export picks columns by field id, so the table's columns need the ids named in the config.
  table.SetFieldId(0, kFieldFullName);
  table.SetFieldId(1, kFieldTel);
  DlgMergeVcfToExcel dlg(owner_.hwnd(), {{u"a.vcf", table}, {u"b.vcf", table}}, config, out);
  bool pushed = false;
  // Keeps the merge queued, so the close comes before any of it has run.
  HeldWorkers held;
  INT_PTR r = uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver& d) {
    d.Click(N.btn_close);
    pushed = (d.Find(N.btn_close)->GetState() & kit::WndState_PushDown) != 0;
    // The close timer's ticks leave a submitted job running.
    SendMessageW(dlg.m_hWnd, WM_TIMER, NamedTimer::MakeId(dlg.m_hWnd, "202310101509", 2), 0);
    // The dialog has to stay until its job has reported back, since the job still works with the
    // dialog's data.
    EXPECT_TRUE(IsWindowVisible(dlg.m_hWnd));
    // Now a worker picks up the stopped job, which ends without writing. Its completion then
    // closes the dialog with kAnswerNo.
    held.Release();
  });
  EXPECT_EQ(r, kAnswerNo);
  EXPECT_TRUE(pushed);
  EXPECT_FALSE(testsupport::FileExists(out));
  EXPECT_EQ(dlg.GetOutputDir(), dir_.path());
}

TEST_F(LoadDialogs, ADialogClosedByTheStackTakesItsQueuedJobAlong) {
  size_t jobsBefore = 0;
  {
    HeldWorkers held;
    // Counted after the blockers have started, so a later difference can only come from the
    // dialog's own job.
    jobsBefore = GetRunnableManager().GetJobCount();
    auto dlg = std::make_unique<DlgLoadTxt>(owner_.hwnd(), std::vector<std::u16string>{Write(u"a.txt", "a\n")},
                                            std::vector<std::u16string>{}, u"t", u"l");
    // Closing through the stack does not wait for the job, unlike the close button: the workers
    // are still held when the dialog returns.
    INT_PTR r = uitest::RunModal(*dlg, nullptr, [](uitest::UiDriver&) { CMgrDlgStack::GetInstance().CloseAll(); });
    EXPECT_EQ(r, kAnswerClosedByStack);
    dlg.reset();  // its context goes with it: the job must not outlive it
    // The queued job must be gone before held releases the workers at the end of this block;
    // otherwise one of them would run it against a destroyed context.
    EXPECT_EQ(GetRunnableManager().GetJobCount(), jobsBefore);
  }
}

// Each merge of three items, its result and its file.
struct MergeCase {
  const char* name;
  // Builds the dialog inside the test, because the owner window and the output path do not exist
  // yet when the table of cases is made.
  std::function<std::unique_ptr<DlgProcess>(HWND owner, const std::u16string& out)> make;
  const char16_t* file;
};

// Data is given by column: the first list holds both names, the second both numbers. With vcardIds
// the columns carry their field ids, as the export to a table needs; without it they stay 0 and
// the config's field_ids say what each column is.
std::vector<LoadedTable> ThreeTables(bool vcardIds) {
  ColumnTable t(std::vector<std::vector<std::string>>{{"张三", "李四"}, {"123", "456"}});
  t.SetFieldId(0, vcardIds ? kFieldFullName : 0);
  t.SetFieldId(1, vcardIds ? kFieldTel : 0);
  return {{u"a", t}, {u"b", t}, {u"c", t}};
}

const MergeCase kMerges[] = {
    {"ExcelToVcf",
     [](HWND owner, const std::u16string& out) {
       ExcelToVcfConfigInfo c;
       c.field_ids = {kFieldFullName, kFieldTel};
       // The first row is already a contact, so it must not be skipped as a heading.
       c.header = false;
       return std::make_unique<DlgMergeExcelToVcf>(owner, c, ThreeTables(false), out);
     },
     u"merged.vcf"},
    {"TxtToVcf",
     [](HWND owner, const std::u16string& out) {
       TxtToVcfConfigInfo c;
       c.field_ids = {kFieldFullName, kFieldTel};
       c.header = false;
       // Three equal pairs, each with the text first and its path second.
       std::vector<std::pair<std::u16string, std::u16string>> texts(3, {u"张三,123\n李四,456\n", u"a.txt"});
       return std::make_unique<DlgMergeTxtToVcf>(owner, c, texts, out);
     },
     u"merged.vcf"},
    {"VcfToExcel",
     [](HWND owner, const std::u16string& out) {
       VcfToExcelConfigInfo c;
       c.export_field_ids = {kFieldFullName, kFieldTel};
       c.output_extension = u".csv";
       return std::make_unique<DlgMergeVcfToExcel>(owner, ThreeTables(true), c, out);
     },
     u"merged.csv"},
};

class Merges : public LoadDialogs, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(Merges, ProgressReachesAHundredAndTheFileIsWritten) {
  std::u16string out = dir_.File(GetParam().file);
  std::unique_ptr<DlgProcess> dlg = GetParam().make(owner_.hwnd(), out);
  std::u16string after;
  int bar = -1;
  INT_PTR r = uitest::RunModal(*dlg, nullptr, [&](uitest::UiDriver& d) {
    // Holds back the completion message, because the dialog would close on it before the final
    // 100% could be read.
    ASSERT_TRUE(WaitForCompletion(owner_.hwnd()));
    Refresh(*dlg);
    after = Text(d, N.txt_process);
    bar = Bar(d);
    EXPECT_EQ(Text(d, N.title), u"合并转换中");
    if (std::string(GetParam().name) == "VcfToExcel")
      kit::SaveWindowScreenshot(*dlg, testsupport::ScreenshotPath(u"merge_dialog.png"));
  });
  EXPECT_EQ(r, kAnswerOk);
  EXPECT_EQ(after, u"100%");
  EXPECT_EQ(bar, 100);
  EXPECT_FALSE(testsupport::ReadFileBytes(out).empty());
}

TEST_P(Merges, AnOutputThatCannotBeWrittenEndsWithEight) {
  // The folder named missing is never created, so the output file cannot be opened.
  std::u16string out = dir_.File(u"missing") + u"\\" + GetParam().file;
  std::unique_ptr<DlgProcess> dlg = GetParam().make(owner_.hwnd(), out);
  // The step does nothing. The dialog ends by itself when the failed job reports back, with
  // kAnswerClosed instead of the kAnswerOk of a finished merge.
  INT_PTR r = uitest::RunModal(*dlg, nullptr, [](uitest::UiDriver&) {});
  EXPECT_EQ(r, kAnswerClosed);
  EXPECT_FALSE(testsupport::FileExists(out));
}

// Both tests above run for each of the three merges, six runs in all.
INSTANTIATE_TEST_SUITE_P(All, Merges, ::testing::ValuesIn(kMerges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
