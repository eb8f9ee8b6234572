// The pages with their real dialogs: the Excel page maps its columns in the
// data-format dialog and converts an xlsx file; a merge runs in its progress
// dialog and ends in the export dialog; a file that fails to load is listed
// in the failure dialog; the vCard page's export fields are
// chosen in theirs; rows in every state on each page, one job cancelled
// from its row's button.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/config/DlgExcelDataFormat.h"
#include "app/dialogs/config/DlgVcfConfig.h"
#include "app/dialogs/load/DlgMergeExcelToVcf.h"
#include "app/dialogs/tips/DlgErrorTip.h"
#include "app/dialogs/tips/DlgExportTip.h"
#include "controls/widgets/SComboBoxEx.h"
#include "controls/widgets/SMCListViewEx.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/LoadJobs.h"
#include "engine/jobs/MergeJobs.h"
#include "engine/table/FieldId.h"
#include "names/WidgetNames.h"
#include "platform/kit/Controls.h"
#include "platform/kit/SItemPanel.h"
#include "platform/kit/SListView.h"
#include "platform/kit/SProgress.h"
#include "platform/kit/Screenshot.h"
#include "tests/app/dialogs/DialogJobSupport.h"
#include "tests/app/pages/PagesFixture.h"
#include "tests/engine/jobs/JobRunner.h"
#include "tests/support/kit/ComboChoice.h"
#include "tests/support/kit/UiDriver.h"
#include "tests/support/xlsx/XlsxFixture.h"

namespace {

// Works the pages through clicks in the real main window and compares the files they write with
// reference files made by the same engine jobs under a JobRunner. A test puts paths into `picks`
// as the file picker's answer, clicks, and pumps until the rows are idle. What happens inside a
// modal dialog is done by a ScopedModalHook, which must exist before the click that opens the
// dialog. The fixture records tips, summaries and opened folders; setting one of its PageDialogs
// hooks to null brings back the real dialog.
const auto& W = names::WidgetNames;

// A workbook of two contacts under a header row, copied to `path`.
void WriteContactsXlsx(const std::u16string& path) {
  // The workbook library writes to a Unix path, so the file is made in a folder of that kind and
  // its bytes are then copied to the Windows path the page will open.
  testsupport::UnixTempFolder unix;
  ASSERT_TRUE(testsupport::WriteWorkbook(unix.File("c.xlsx"), [](lxw_workbook* wb) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const char* cells[3][2] = {{"姓名", "电话"}, {"张三", "13800000000"}, {"李四", "13900000000"}};
    // Every cell is written as a string, the telephone numbers too, so they are stored as text and
    // not as numbers.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c) worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cells[r][c], nullptr);
  }));
  ASSERT_TRUE(testsupport::WriteFileBytes(path, testsupport::ReadUnixFile(unix.File("c.xlsx"))));
}

// The engine's own load of the files, as the page's load dialog runs it.
std::vector<LoadedTable> EngineLoadExcel(JobRunner& runner, const std::vector<std::u16string>& paths) {
  LoadExcelContext load(runner.hwnd());
  load.input_paths = paths;
  runner.Run<LoadExcelRunnable>(load, {1});
  // The results are copied out, as the context ends with this function.
  return load.results;
}

// Takes the page's own settings object, so the reference follows whatever mapping the test made in
// the dialog. If the load does not give exactly one table, the text returned makes the caller's
// comparison fail readably instead of indexing an empty list.
std::string EngineExcelFile(const std::u16string& input, const ExcelToVcfConfigInfo& s, const std::u16string& out) {
  JobRunner runner;
  std::vector<LoadedTable> loaded = EngineLoadExcel(runner, {input});
  if (loaded.size() != 1) return "no table";
  TableToVcfContext job(runner.hwnd(), loaded[0].table);
  job.options = s.GetVcfOptions();
  job.input_path = input;
  job.output_path = out;
  runner.Run<TableToVcfRunnable>(job, {6, 6, 1, 1});
  return testsupport::ReadFileBytes(out);
}

std::string EngineExcelMerge(const std::vector<std::u16string>& inputs, const ExcelToVcfConfigInfo& s,
                             const std::u16string& out) {
  JobRunner runner;
  MergeExcelToVcfContext job(runner.hwnd(), EngineLoadExcel(runner, inputs), s, out);
  // Count and value, not a list of two numbers: two inputs give four entries of 1.
  runner.Run<MergeExcelToVcfRunnable>(job, std::vector<uint32_t>(2 * inputs.size(), 1));
  return testsupport::ReadFileBytes(out);
}

class PagesDialogsTest : public PagesTest {
 protected:
  // Rows count from 0 in list order; the index is not checked against the end.
  ContextBase* ContextOf(MclvAdapterCommon* adapter, size_t row) const {
    auto it = adapter->GetItems().begin();
    std::advance(it, row);
    return it->info.context;
  }
  // Row widgets sit on the row's middle line.
  static void ExpectCentredInRow(kit::SItemPanel* panel, const char16_t* name) {
    kit::SWindow* w = panel->FindChildByName(name);
    ASSERT_NE(w, nullptr);
    // A hidden widget passes without a check, so callers may hand in every button name for a row
    // in any state.
    if (!w->IsVisible(true)) return;
    const kit::CRect rc = w->GetWindowRect(), row = panel->GetWindowRect();
    // Top plus bottom is twice the middle, so a difference of 2 allows one pixel. A row from 100
    // to 140 has the sum 240; a widget from 110 to 131 has 241 and passes.
    EXPECT_LE(std::abs((rc.top + rc.bottom) - (row.top + row.bottom)), 2)
        << std::string(name, name + std::char_traits<char16_t>::length(name));
  }
  // Picks the second entry of the output combo, which sends the files to a subfolder beside the
  // inputs; OutputFolder names that subfolder for inputs lying directly in dir.
  void BesideTheInputs() { uitest::ChooseInDropDown(kit::sobj_cast<SComboBoxEx>(PageWidget(W.cbx_out_file_path)), 1); }
  std::u16string OutputFolder() const { return dir.path() + u"\\柏帆VCF转换器"; }
};

TEST_F(PagesDialogsTest, ExcelPageMapsItsColumnsInTheDialogAndWritesTheEnginesCards) {
  BlockProcessorCommon* page = Open(1);
  const std::u16string xlsx = dir.File(u"通讯录.xlsx");
  WriteContactsXlsx(xlsx);
  picks = {{xlsx}};
  Click(W.btn_add_file);
  testsupport::PumpPending();
  ASSERT_EQ(page->GetAdapter()->getCount(), 1);

  // Without a mapping the page refuses to start.
  Click(W.btn_batch_trans);
  // The refused start shows one tip and converts nothing; the same click works further down once
  // the columns are mapped.
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].line1, u"请先设置数据源格式");

  std::vector<std::u16string> columns;
  kit::ScopedModalHook hook([&](kit::SHostDialog& dlg) {
    if (!dynamic_cast<DlgExcelDataFormat*>(&dlg)) return;  // the template's load dialog ends by itself
    uitest::UiDriver d(dlg);
    // The dialog's template button asks for a file again, so the picker needs a new answer.
    picks = {{xlsx}};
    d.Click(W.btn_add_template);
    // Lays the dialog out so that the list has its row panels before they are read.
    dlg.UpdateLayout();
    auto* lv = dlg.FindChildByName2<kit::SListView>(W.lv_col_data);
    ASSERT_NE(lv, nullptr);
    for (int row = 0; row < lv->GetAdapter()->getCount(); ++row)
      columns.push_back(lv->GetItemPanel(row)->FindChildByName(W.col_data)->GetWindowText());
    ASSERT_EQ(columns.size(), 2u);
    // The combo is chosen by position, so the field id is first turned into its item index.
    uitest::ChooseInDropDown(lv->GetItemPanel(0)->FindChildByName2<SComboBoxEx>(W.cbx_type),
                             ComboItemFromFieldId(kFieldFullName));
    uitest::ChooseInDropDown(lv->GetItemPanel(1)->FindChildByName2<SComboBoxEx>(W.cbx_type),
                             ComboItemFromFieldId(kFieldTel));
    d.Click(W.btn_ok);
  });
  Click(W.btn_config);
  // Checked after the click, not in the hook: had the dialog never opened, the list would be empty
  // and this would fail.
  EXPECT_EQ(columns, (std::vector<std::u16string>{u"姓名", u"电话"}));
  EXPECT_EQ(main->GetExcelSettings()->field_ids, (std::vector<int32_t>{kFieldFullName, kFieldTel}));
  // The first line is the header, so 姓名 and 电话 are column names and not a contact.
  EXPECT_EQ(main->GetExcelSettings()->header_line, 1);

  BesideTheInputs();
  Click(W.btn_batch_trans);
  PumpUntilIdle(page->GetAdapter());
  ASSERT_EQ(heading.size(), 1u);
  EXPECT_EQ(heading[0], u"");  // the export dialog
  EXPECT_EQ(folders[0], OutputFolder());
  const std::string written = testsupport::ReadFileBytes(OutputFolder() + u"\\通讯录.vcf");
  // The two searches make sure there is real content; the comparison with the engine's file alone
  // would also hold for two empty files.
  EXPECT_NE(written.find("FN:张三"), std::string::npos) << written;
  EXPECT_NE(written.find("13900000000"), std::string::npos) << written;
  EXPECT_EQ(written, EngineExcelFile(xlsx, *main->GetExcelSettings(), dir.File(u"ref.vcf")));
  Shot(u"page_excel_done");
}

TEST_F(PagesDialogsTest, MergeRunsInItsDialogAndEndsInTheExportDialog) {
  BlockProcessorCommon* page = Open(1);
  const std::u16string xlsx = dir.File(u"a.xlsx");
  WriteContactsXlsx(xlsx);
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"b.csv"), "姓名,电话\n王五,13700000000\n"));
  picks = {{xlsx, dir.File(u"b.csv")}};
  Click(W.btn_add_file);
  testsupport::PumpPending();
  ASSERT_EQ(page->GetAdapter()->getCount(), 2);
  // The mapping is set directly here, as the test above covers the way through the dialog.
  main->GetExcelSettings()->field_ids = {kFieldFullName, kFieldTel};
  PageWidget(W.check_combine)->SetCheck(true);
  BesideTheInputs();
  // The real export dialog this time.
  PageDialogs real = GetPageDialogs();
  real.exportTip = nullptr;
  SetPageDialogs(real);
  // Both flags are set inside the hook, so a dialog that never opened fails the test after the
  // click.
  bool merged = false, exported = false;
  kit::ScopedModalHook hook([&](kit::SHostDialog& dlg) {
    if (dynamic_cast<DlgMergeExcelToVcf*>(&dlg)) merged = true;  // ends with its job
    if (!dynamic_cast<DlgExportTip*>(&dlg)) return;
    exported = true;
    uitest::UiDriver d(dlg);
    EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"page_excel_merge_export_tip.png")));
    d.Click(W.btn_open_export_dir);
    // Opening the folder does not end the dialog, so it has to be closed for the click that
    // started the merge to return.
    d.Click(W.btn_close);
  });
  Click(W.btn_batch_trans);
  testsupport::PumpPending();
  EXPECT_TRUE(merged);
  EXPECT_TRUE(exported);
  ASSERT_EQ(opened.size(), 1u);
  // The folder is passed on in quotes, which keeps a path with spaces in one piece.
  EXPECT_EQ(opened[0], u"\"" + OutputFolder() + u"\"");
  // The merged file takes its name from the first row, a.xlsx.
  const std::string written = testsupport::ReadFileBytes(OutputFolder() + u"\\a.vcf");
  EXPECT_NE(written.find("FN:王五"), std::string::npos) << written;
  // The inputs are given in the order of the rows, since the order of the cards depends on it.
  EXPECT_EQ(written, EngineExcelMerge({xlsx, dir.File(u"b.csv")}, *main->GetExcelSettings(), dir.File(u"ref.vcf")));
  // A merge leaves the rows as they were.
  EXPECT_EQ(ContextOf(page->GetAdapter(), 0)->GetRunState(), ContextBase::kIdle);
}

TEST_F(PagesDialogsTest, AFileThatFailsToLoadIsListedInTheFailureDialog) {
  BlockProcessorCommon* page = Open(1);
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"坏.xlsx"), "not a workbook"));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"好.csv"), "姓名\n甲\n"));
  PageDialogs real = GetPageDialogs();
  real.loadFailed = nullptr;
  SetPageDialogs(real);
  std::u16string title;
  int rows = 0;
  // Both start as the opposite of what is expected, so the checks fail if the failure dialog never
  // appears.
  bool okShown = false, folderShown = true;
  kit::ScopedModalHook hook([&](kit::SHostDialog& dlg) {
    if (!dynamic_cast<DlgErrorTip*>(&dlg)) return;
    uitest::UiDriver d(dlg);
    dlg.UpdateLayout();
    title = d.Find(W.title)->GetWindowText();
    rows = dlg.FindChildByName2<kit::SListView>(W.lv)->GetAdapter()->getCount();
    okShown = d.Find(W.btn_ok)->IsVisible(true);
    folderShown = d.Find(W.btn_export_dir)->IsVisible(true);
    EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"page_excel_load_failed.png")));
    d.Click(W.btn_ok);
  });
  picks = {{dir.File(u"坏.xlsx"), dir.File(u"好.csv")}};
  Click(W.btn_add_file);
  testsupport::PumpPending();
  EXPECT_EQ(title, u"1个文件导入失败，请检查失败原因");
  EXPECT_EQ(rows, 2);  // the reason, then the file
  EXPECT_TRUE(okShown);
  EXPECT_FALSE(folderShown);
  // One bad file does not hold back the others: the good one becomes a row.
  EXPECT_EQ(page->GetAdapter()->GetItemPaths(), std::vector<std::u16string>{dir.File(u"好.csv")});
}

TEST_F(PagesDialogsTest, ExportFieldDialogChangesTheVcfPageOnlyOnOk) {
  Open(3);
  const std::vector<int32_t> all = main->GetVcfSettings()->export_field_ids;
  ASSERT_EQ(all.size(), 18u);
  // The telephone box unticked, then the dialog closed or confirmed.
  auto untickTelAndPress = [this](const char16_t* button) {
    // The hook lives for this one click, so the second call does not meet the hook of the first.
    kit::ScopedModalHook hook([button](kit::SHostDialog& dlg) {
      if (!dynamic_cast<DlgVcfConfig*>(&dlg)) return;
      uitest::UiDriver d(dlg);
      // A click flips the box, so the second call works only if closing the dialog dropped the
      // first change; otherwise this click would tick the telephone again and OK would keep it.
      d.Click(W.check_tel);
      d.Click(button);
    });
    Click(W.btn_config);
  };
  untickTelAndPress(W.btn_close);
  EXPECT_EQ(main->GetVcfSettings()->export_field_ids, all);
  untickTelAndPress(W.btn_ok);
  std::vector<int32_t> want = all;
  // Needs the telephone field to be in the list, as erasing the end iterator is undefined. The
  // other fields keep their order.
  want.erase(std::find(want.begin(), want.end(), int32_t(kFieldTel)));
  EXPECT_EQ(main->GetVcfSettings()->export_field_ids, want);
}

// One page's four rows: a file left pending, one converted, one that fails
// and one whose job waits on a busy pool.
struct StateRows {
  unsigned page;
  const char16_t* name;
  const char16_t* ext;
  // These point to literals or into the local `card` string, which must outlive the table of
  // pages.
  const char* pending;
  const char* done;
  const char* failed;
  std::function<void(CMainDlg&, kit::SWindow* pageWnd)> settings;
};

TEST_F(PagesDialogsTest, RowsShowEveryStateAndACancelledRowIsPendingAgain) {
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nTEL:13800000000\r\nEND:VCARD\r\n";
  // Each failing file is readable but gives nothing to write: a header without rows, a line with
  // just a delimiter, and a card with a telephone number where only the full name is selected.
  const std::vector<StateRows> pages = {
      {1, u"excel", u".csv", "姓名\n甲\n", "姓名\n乙\n", "姓名\n",
       [](CMainDlg& m, kit::SWindow*) { m.GetExcelSettings()->field_ids = {kFieldFullName}; }},
      {2, u"txt", u".txt", "甲\n", "乙\n", ",\n",
       [](CMainDlg& m, kit::SWindow* p) {
         m.GetTxtSettings()->field_ids = {kFieldFullName};
         m.GetTxtSettings()->delimiter = u',';
         // The text files have a single line; taken as a header it would leave no contact, so the
         // box is cleared.
         p->FindChildByName(W.check_header)->SetCheck(false);
       }},
      {3, u"vcf", u".vcf", card.c_str(), card.c_str(), "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\nEND:VCARD\r\n",
       [](CMainDlg& m, kit::SWindow*) { m.GetVcfSettings()->SetSelectedFieldIds({kFieldFullName}); }},
  };
  for (const StateRows& spec : pages) {
    SCOPED_TRACE(std::string(spec.name, spec.name + std::char_traits<char16_t>::length(spec.name)));
    BlockProcessorCommon* page = Open(spec.page);
    MclvAdapterCommon* adapter = page->GetAdapter();
    // A folder of its own for each page, so that outputs of the same name do not meet.
    const std::u16string folder = dir.File(spec.name);
    ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(folder.c_str()), nullptr));
    const std::u16string ext = spec.ext;
    const std::vector<std::pair<std::u16string, std::string>> files = {
        {u"等待" + ext, spec.pending}, {u"完成" + ext, spec.done}, {u"失败" + ext, spec.failed}, {u"进行" + ext, spec.done}};
    // One empty answer for the picker, filled with the four paths below; the order of the files is
    // the order of the rows.
    picks = {{}};
    for (const auto& [name, bytes] : files) {
      ASSERT_TRUE(testsupport::WriteFileBytes(folder + u"\\" + name, bytes));
      picks[0].push_back(folder + u"\\" + name);
    }
    Click(W.btn_add_file);
    testsupport::PumpPending();
    ASSERT_EQ(adapter->getCount(), 4);
    spec.settings(*main, page->GetPageWindow());
    BesideTheInputs();

    // Rows 1 and 2 are converted one by one, so row 0 is never started and stays pending.
    adapter->ConvertItem(ContextOf(adapter, 1));
    adapter->ConvertItem(ContextOf(adapter, 2));
    PumpUntilIdle(adapter);
    EXPECT_EQ(ContextOf(adapter, 1)->GetOutcome(), ContextBase::kSuccess);
    EXPECT_EQ(ContextOf(adapter, 2)->GetOutcome(), ContextBase::kFailed);
    ContextBase* running = ContextOf(adapter, 3);
    {
      // Keeps the pool's workers busy while it lives, so the job of row 3 stays submitted long
      // enough to be drawn and cancelled. Leaving the block lets the workers go.
      HeldWorkers held;
      adapter->ConvertItem(running);
      ASSERT_EQ(running->GetRunState(), ContextBase::kSubmitted);
      testsupport::PumpPending();
      Shot(u"page_" + std::u16string(spec.name) + u"_states");
      kit::SItemPanel* row = RowPanel(3);
      ASSERT_NE(row, nullptr);
      kit::SWindow* cancel = row->FindChildByName(W.btn_cancel);
      ASSERT_TRUE(cancel && cancel->IsVisible(true));
      uitest::ClickAt(main->m_hWnd, uitest::Centre(cancel));
      // The click only sets the flag. The row becomes idle once a worker has reached the job and
      // its completion has been pumped, which is why the state is checked after the block.
      EXPECT_TRUE(running->cancel);
    }
    PumpUntilIdle(adapter);
    EXPECT_EQ(running->GetRunState(), ContextBase::kIdle);
    kit::SItemPanel* row = RowPanel(3);
    ASSERT_NE(row, nullptr);
    // A cancelled row looks like one never started: the pending mark is back and the progress
    // display is hidden.
    EXPECT_TRUE(row->FindChildByName(W.progress_pending)->IsVisible(true));
    EXPECT_FALSE(row->FindChildByName(W.progress_info)->IsVisible(true));
    // The failed row shows its mark and its reason; its bar has no fill.
    kit::SItemPanel* failed = RowPanel(2);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->FindChildByName(W.img_sad)->IsVisible(true));
    EXPECT_TRUE(failed->FindChildByName(W.btn_question)->IsVisible(true));
    EXPECT_EQ(failed->FindChildByName(W.text_process)->GetWindowText(), u"失败");
    EXPECT_EQ(failed->FindChildByName2<kit::SProgress>(W.progress)->GetValue(), 0);
    // Visible is not enough, as an image without a skin would draw nothing.
    EXPECT_TRUE(failed->FindChildByName2<kit::SImageWnd>(W.img_sad)->GetSkin());
    EXPECT_TRUE(failed->FindChildByName(W.btn_question)->GetBkgndSkin());
    kit::SItemPanel* done = RowPanel(1);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->FindChildByName2<kit::SImageWnd>(W.img_smile)->GetSkin());
    // The rows are pending, failed and done, so between them different buttons are visible; the
    // hidden ones are skipped by the check.
    for (kit::SItemPanel* panel : {row, failed, done})
      for (const char16_t* name : {W.btn_start, W.btn_restart, W.btn_cancel, W.btn_dir, W.btn_del, W.img_smile,
                                   W.img_sad, W.btn_question})
        ExpectCentredInRow(panel, name);
    // Removing all rows asks first, so the answer must be ready before the click.
    answers = {kAnswerOk};
    Click(W.btn_del_all);
    EXPECT_EQ(adapter->getCount(), 0);
    // The next page runs in the same window and adds to the same records, so they are emptied
    // here.
    heading.clear();
    tips.clear();
  }
}

}  // namespace
