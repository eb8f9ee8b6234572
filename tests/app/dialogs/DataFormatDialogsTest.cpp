// The data-format dialogs with real template files, the real load dialogs
// and pool, and the file picker seam standing in for the user's choice.
#include <atomic>
#include <string>
#include <vector>

#include "app/dialogs/config/DlgExcelDataFormat.h"
#include "app/dialogs/config/DlgTxtDataFormat.h"
#include "names/WidgetNames.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/tooltips/SMgrTooltip.h"
#include "controls/tooltips/STooltip.h"
#include "controls/widgets/SComboBoxEx.h"
#include "engine/convert/BuildVcfText.h"
#include "engine/jobs/LoadFailureRegistry.h"
#include "engine/table/FieldId.h"
#include "platform/core/FilePickerSeam.h"
#include "platform/kit/SItemPanel.h"
#include "platform/kit/SListView.h"
#include "platform/kit/Screenshot.h"
#include "tests/app/dialogs/DialogScript.h"
#include "tests/support/kit/ComboChoice.h"
#include "tests/support/kit/DialogTestEnv.h"
#include "tests/engine/jobs/JobRunner.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

const names::WidgetNamesTable& N = names::WidgetNames;
using Tips = std::vector<std::vector<std::u16string>>;
using uitest::ChooseInDropDown;

// Gives each test its own data folder for the template copies and a scripted file picker. A
// template is either put in the folder beforehand, as if chosen in an earlier run, or picked
// during the test through PickNext.
class DataFormat : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dialogtest::App(); }
  void SetUp() override {
    DlgDataFormat::SetDataFolderForTesting(data_.path());
    // Takes out failures left by earlier tests, so that a test can check that its own run added
    // none.
    GetLoadFailureRegistry().TakeFailures();
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the override is gone before data_ is.
    DlgDataFormat::SetDataFolderForTesting(u"");
    EXPECT_TRUE(CMgrDlgStack::GetInstance().IsEmpty());
  }

  std::u16string Write(const std::u16string& path, const std::string& bytes) {
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    return path;
  }
  std::u16string ExcelCopy(const std::u16string& name) { return data_.path() + u"\\template_excel\\" + name; }
  std::u16string TxtCopy(const std::u16string& name) { return data_.path() + u"\\template_txt\\" + name; }
  void StoreExcelCopy(const std::u16string& name, const std::string& bytes) {
    // The result is ignored because the folder may already exist from an earlier call; if it could
    // not be made, the write below fails the test.
    CreateDirectoryW((data_.path() + u"\\template_excel").c_str(), nullptr);
    Write(ExcelCopy(name), bytes);
  }

  // The rows as shown: each panel's column text and combo label.
  static std::vector<std::u16string> Rows(kit::SHostWnd& dlg, bool labels = false) {
    // Returns an empty list when the list view is not found and stops at the first row without a
    // panel, so a broken list shows up as a wrong row count in the caller's comparison.
    std::vector<std::u16string> out;
    dlg.UpdateLayout();
    auto* lv = dlg.FindChildByName2<kit::SListView>(N.lv_col_data);
    for (int row = 0; lv && row < lv->GetAdapter()->getCount(); ++row) {
      kit::SItemPanel* panel = lv->GetItemPanel(row);
      if (!panel) break;
      auto* combo = panel->FindChildByName2<SComboBoxEx>(N.cbx_type);
      out.push_back(labels ? combo->GetLBText(combo->GetCurSel()) : panel->FindChildByName(N.col_data)->GetWindowText());
    }
    return out;
  }
  // The save button of a second row (both rows have one).
  static void ClickSave(uitest::UiDriver& d, const char16_t* row) {
    // The button is looked up inside its row, because the same name occurs in both the Excel and
    // the text row.
    kit::SWindow* save = d.Find(row)->FindChildByName(N.btn_save_config);
    // The click goes to a position in the window, so the button must have its final place first.
    // Going by position also lets a test click a disabled button as a user would.
    d.Host().UpdateLayout();
    uitest::ClickAt(d.Hwnd(), uitest::Centre(save));
  }
  // The file picker answers with path once.
  void PickNext(const std::u16string& path) { picks_.push_back(path); }

  testsupport::TempFolder data_, input_;
  JobRunner owner_;
  std::vector<std::u16string> picks_;
  // Declared after picks_, which the function reads: members are destroyed in reverse order, so
  // the picker goes before its list.
  seams::ScopedFilePicker picker_{[this](const seams::FilePickerRequest&, std::vector<std::u16string>& chosen) {
    // With no answer queued the picker behaves as if the user had cancelled it.
    if (picks_.empty()) return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    chosen.push_back(picks_.front());
    picks_.erase(picks_.begin());
    return S_OK;
  }};
};

TEST_F(DataFormat, ExcelStoredTemplateShowsTheHeaderLineWithEmptyCellsInPlace) {
  StoreExcelCopy(u"模板.csv", "标题,,,,\n,姓名,,电话,\n");
  // The ids belong to the columns by position. The 99 matches no label, so the fourth column is
  // expected to show as unused, like the two zeros.
  DlgExcelDataFormat dlg(owner_.hwnd(), {0, kFieldFullName, 0, 99}, 2);
  std::u16string line, file;
  std::vector<std::u16string> texts, labels;
  DialogScript script;
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    line = d.Find(N.edit_row)->GetWindowText();
    file = d.Find(N.text_file_path)->GetWindowText();
    EXPECT_TRUE(d.Find(N.part_selected_template)->IsVisible());
    EXPECT_FALSE(d.Find(N.part_unselected_template)->IsVisible());
    auto* tip = dynamic_cast<STooltip*>(dlg.GetMgrTooltip()->GetTooltip(unsigned(d.Find(N.btn_question)->GetID())));
    // A failed ASSERT leaves only this step and not the test; DialogScript then ends the dialog
    // with 99 and the check on r fails too.
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetShowDelay(), 150u);
    texts = Rows(dlg);
    labels = Rows(dlg, true);
    // The page's "电话" column is mapped by the user.
    auto* lv = dlg.FindChildByName2<kit::SListView>(N.lv_col_data);
    // Row 3 is the 电话 column. Entry 8 of its drop-down stands for kFieldTel, as the ids read back
    // after OK show.
    ChooseInDropDown(lv->GetItemPanel(3)->FindChildByName2<SComboBoxEx>(N.cbx_type), 8);
    ClickSave(d, N.part_row2_excel);  // the same header again keeps the choice
    EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"excel_data_format_dialog.png")));
    d.Click(N.btn_ok);
  });
  EXPECT_EQ(r, kAnswerOk);
  EXPECT_TRUE(script.tips.empty());
  EXPECT_EQ(line, u"2");
  EXPECT_EQ(file, u"模板.csv");
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"", u"姓名", u"", u"电话"}));
  EXPECT_EQ(labels, (std::vector<std::u16string>{u"未使用", u"全名", u"未使用", u"未使用"}));
  std::vector<int32_t> ids = dlg.GetHeaderSels();
  // The zeros stay in the list, so each id keeps the index of its column.
  EXPECT_EQ(ids, (std::vector<int32_t>{0, kFieldFullName, 0, kFieldTel}));
  EXPECT_EQ(dlg.GetLinePos(), 2);
  // The ids convert the page's rows column by column: no shift.
  ColumnTable rows(std::vector<std::vector<std::string>>{{"x"}, {"张三"}, {"y"}, {"13800000000"}});
  std::atomic<bool> cancel{false};
  ProgressSteps progress({1, 1});
  ConversionResult code = ConversionResult::kSuccess;
  std::string cards = BuildVcfText(rows, VcfOptions{kVCard30, VcfCharset::kUtf8, ids, false}, cancel, progress, code);
  EXPECT_NE(cards.find("FN:张三"), std::string::npos) << cards;
  EXPECT_NE(cards.find("13800000000"), std::string::npos) << cards;
  // The x sits in the first column, whose id is 0, so it must not reach the cards. Had the zeros
  // been dropped from the list, the full name would have been taken from this column.
  EXPECT_EQ(cards.find("x"), std::string::npos) << cards;
}

TEST_F(DataFormat, ExcelHeaderLineZeroIsLineOneAndBeyondTheRowsIsRefused) {
  StoreExcelCopy(u"t.csv", "a,b\nc,d\ne,f\n");
  DlgExcelDataFormat dlg(owner_.hwnd(), {}, 1);
  std::u16string cleared;
  std::vector<std::u16string> first, afterFive;
  DialogScript script;
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    d.Find(N.edit_row)->SetWindowText(u"3");
    ClickSave(d, N.part_row2_excel);
    d.Find(N.edit_row)->SetWindowText(u"0");
    cleared = d.Find(N.edit_row)->GetWindowText();
    ClickSave(d, N.part_row2_excel);
    first = Rows(dlg);
    // The file has three lines, so 5 is refused with a tip, and both the rows shown and the stored
    // line stay as they were.
    d.Find(N.edit_row)->SetWindowText(u"5");
    ClickSave(d, N.part_row2_excel);
    afterFive = Rows(dlg);
    d.Click(N.btn_ok);
  });
  EXPECT_EQ(r, kAnswerOk);
  EXPECT_EQ(cleared, u"");
  EXPECT_EQ(first, (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_EQ(afterFive, first);
  EXPECT_EQ(script.tips, (Tips{{u"行序号超出范围"}}));
  EXPECT_EQ(dlg.GetLinePos(), 1);
}

TEST_F(DataFormat, OkWithoutATemplateGivesThePagesOwnMapping) {
  DlgExcelDataFormat excel(owner_.hwnd(), {kFieldFullName, kFieldTel}, 3);
  DialogScript script;
  bool unselected = false;
  INT_PTR r = script.Run(excel, [&](uitest::UiDriver& d) {
    unselected = d.Find(N.part_unselected_template)->IsVisible();
    // With no template there is nothing to read a header from, so the save button must be
    // disabled.
    EXPECT_TRUE(d.Find(N.part_row2_excel)->FindChildByName(N.btn_save_config)->IsDisabled());
    ClickSave(d, N.part_row2_excel);  // disabled: nothing happens
    d.Click(N.btn_ok);
  });
  EXPECT_EQ(r, kAnswerOk);
  EXPECT_TRUE(unselected);
  EXPECT_TRUE(script.tips.empty());
  // Without a template, the ids and the line number come back just as they were passed in.
  EXPECT_EQ(excel.GetHeaderSels(), (std::vector<int32_t>{kFieldFullName, kFieldTel}));
  EXPECT_EQ(excel.GetLinePos(), 3);
  DlgTxtDataFormat txt(owner_.hwnd(), {kFieldTel}, u';');
  EXPECT_EQ(script.Run(txt, [](uitest::UiDriver& d) { d.Click(N.btn_ok); }), 1);
  EXPECT_EQ(txt.GetHeaderSelsAndDelimiter().first, (std::vector<int32_t>{kFieldTel}));
  EXPECT_EQ(txt.GetHeaderSelsAndDelimiter().second, u';');
}

TEST_F(DataFormat, ANewTemplateReplacesTheCopyOnlyOnceItIsWritten) {
  StoreExcelCopy(u"old.csv", "旧,表\n");
  std::u16string chosen = Write(input_.File(u"new.csv"), "姓名,电话\n");
  std::u16string blocked = Write(input_.File(u"blocked.csv"), "x,y\n");
  // A folder where the copy of blocked.csv would go: that copy cannot be written.
  CreateDirectoryW(ExcelCopy(u"blocked.csv").c_str(), nullptr);
  // Built once old.csv is in the data folder, so the dialog starts with a template and offers to
  // select another.
  DlgExcelDataFormat dlg(owner_.hwnd(), {}, 1);
  bool oldKept = false;
  std::vector<std::u16string> rows;
  DialogScript script;
  // The order matters: the first click on reselect gets the file whose copy fails, the second the
  // one that works.
  PickNext(blocked);
  PickNext(chosen);
  script.Run(dlg, [&](uitest::UiDriver& d) {
    d.Click(N.btn_reselect);
    // Looked up between the two clicks, since the second one removes the old copy. It shows that a
    // failed copy costs the user nothing.
    oldKept = testsupport::FileExists(ExcelCopy(u"old.csv"));
    d.Click(N.btn_reselect);
    rows = Rows(dlg);
    d.Click(N.btn_close);
  });
  EXPECT_TRUE(oldKept);
  EXPECT_EQ(script.tips, (Tips{{u"生成副本路径时出现问题"}}));
  // After a successful copy only the new template is kept, with the same bytes as the chosen file.
  EXPECT_FALSE(testsupport::FileExists(ExcelCopy(u"old.csv")));
  EXPECT_EQ(testsupport::ReadFileBytes(ExcelCopy(u"new.csv")), "姓名,电话\n");
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"姓名", u"电话"}));
}

TEST_F(DataFormat, ABrokenTemplateIsRefusedAndLeavesNoLoadFailure) {
  std::u16string broken = Write(input_.File(u"broken.xlsx"), "not a workbook");
  DlgExcelDataFormat dlg(owner_.hwnd(), {}, 1);
  DialogScript script;
  PickNext(broken);
  script.Run(dlg, [&](uitest::UiDriver& d) {
    d.Click(N.btn_add_template);
    // A refused template leaves the dialog in its state without one, ready for another choice.
    EXPECT_TRUE(d.Find(N.part_unselected_template)->IsVisible());
    d.Click(N.btn_close);
  });
  EXPECT_EQ(script.tips, (Tips{{u"加载模板文件失败"}}));
  // The user has already been told by the tip, so the failure must not also stay in the shared
  // registry, where whoever takes the failures next would find it.
  EXPECT_TRUE(GetLoadFailureRegistry().TakeFailures().empty());
  EXPECT_FALSE(testsupport::FileExists(ExcelCopy(u"broken.xlsx")));
}

TEST_F(DataFormat, TxtDelimiterSplitsTheFirstLineAndAnEmptyOneIsRefused) {
  std::u16string chosen = Write(input_.File(u"t.txt"), "a;b;c\n1;2;3\n");
  DlgTxtDataFormat dlg(owner_.hwnd(), {}, u',');
  std::vector<std::u16string> comma, semicolon, empty;
  bool editShown = false;
  DialogScript script;
  PickNext(chosen);
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    // Both rows exist in the text dialog too, but only the one with the delimiter is meant to be
    // seen.
    EXPECT_FALSE(d.Find(N.part_row2_excel)->IsVisible());
    d.Click(N.btn_add_template);
    // The page's delimiter is a comma and the line has none, so a;b;c is a single column.
    comma = Rows(dlg);
    // Entry 2 is the choice that shows the edit for a delimiter of the user's own.
    ChooseInDropDown(dlg.FindChildByName2<SComboBoxEx>(N.cbx_delimiter_type), 2);
    editShown = d.Find(N.edit_delimiter)->IsVisible();
    d.Find(N.edit_delimiter)->SetWindowText(u";");
    // The semicolon counts only once it is saved; the first line then splits into a, b and c.
    ClickSave(d, N.part_row2_txt);
    semicolon = Rows(dlg);
    EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"txt_data_format_dialog.png")));
    // An empty delimiter is refused with a tip. The three columns stay, and OK still returns the
    // semicolon saved before.
    d.Find(N.edit_delimiter)->SetWindowText(u"");
    ClickSave(d, N.part_row2_txt);
    empty = Rows(dlg);
    d.Click(N.btn_ok);
  });
  EXPECT_EQ(r, kAnswerOk);
  EXPECT_TRUE(editShown);
  EXPECT_EQ(comma, (std::vector<std::u16string>{u"a;b;c"}));
  EXPECT_EQ(semicolon, (std::vector<std::u16string>{u"a", u"b", u"c"}));
  EXPECT_EQ(empty, semicolon);
  EXPECT_EQ(script.tips, (Tips{{u"输入单个分隔符"}}));
  EXPECT_EQ(dlg.GetHeaderSelsAndDelimiter().second, u';');
  // The stored copy holds the whole file, although only its first line is shown.
  EXPECT_EQ(testsupport::ReadFileBytes(TxtCopy(u"t.txt")), "a;b;c\n1;2;3\n");
}

TEST_F(DataFormat, TheTxtCopyMustLieInItsOwnFolderTheExcelCopyMayLieBelow) {
  CreateDirectoryW((data_.path() + u"\\template_txt").c_str(), nullptr);
  CreateDirectoryW((data_.path() + u"\\template_txt\\sub").c_str(), nullptr);
  Write(TxtCopy(u"sub\\t.txt"), "a,b\n");
  CreateDirectoryW((data_.path() + u"\\template_excel").c_str(), nullptr);
  CreateDirectoryW((data_.path() + u"\\template_excel\\sub").c_str(), nullptr);
  Write(ExcelCopy(u"sub\\t.csv"), "a,b\n");
  DlgTxtDataFormat txt(owner_.hwnd(), {}, u',');
  DlgExcelDataFormat excel(owner_.hwnd(), {}, 1);
  // Each flag starts as the opposite of what is expected, so a step that did not run cannot pass.
  bool txtSelected = true, excelSelected = false;
  DialogScript script;
  script.Run(txt, [&](uitest::UiDriver& d) {
    txtSelected = d.Find(N.part_selected_template)->IsVisible();
    d.Click(N.btn_close);
  });
  script.Run(excel, [&](uitest::UiDriver& d) {
    excelSelected = d.Find(N.part_selected_template)->IsVisible();
    d.Click(N.btn_close);
  });
  // The same layout is used for both: one file in a folder named sub below the template folder.
  // The text dialog ignores it and the Excel dialog takes it.
  EXPECT_FALSE(txtSelected);
  EXPECT_TRUE(excelSelected);
}

}  // namespace
