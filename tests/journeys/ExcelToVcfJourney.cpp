// Excel to vCard as a user goes: a workbook added through "添加文件", a
// template chosen in "数据格式设置" with three columns mapped, "自定义目录"
// with a folder from the picker, the conversion, its result dialog and
// "打开文件夹", and the vCard file read back.
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/journey/RealInput.h"
#include "tests/support/xlsx/XlsxFixture.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;

// A sheet with a header row and the contacts below it.
bool WriteContactsSheet(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
  return testsupport::WriteWorkbook(path, [&](lxw_workbook* wb) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].c_str(), nullptr);
  });
}

using ExcelToVcfJourney = journeys::JourneyTest;

TEST_F(ExcelToVcfJourney, TemplateMappedColumnsReachTheCardInTheChosenFolder) {
  const std::vector<std::vector<std::string>> sheet = {
      {"姓氏", "名字", "手机", "公司"},
      {"张", "三", "13800000001", "北京柏帆"},
      {"李", "四", "13800000002", "上海浦江"},
  };
  ASSERT_TRUE(WriteContactsSheet(files_.File("contacts.xlsx"), sheet));
  ASSERT_TRUE(WriteContactsSheet(files_.File("template.xlsx"), {sheet[0]}));
  const std::u16string out = journeys::MakeFolder(files_, "out");

  JourneyApp app("excel_to_vcf");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_excel_to_vcf"));
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("contacts.xlsx"), u"contacts.xlsx"));

  // "数据格式设置": the template, then three of its columns mapped.
  ASSERT_TRUE(journeys::SetUpDataFormat(app, files_.WindowsFile("template.xlsx"), 3, u"公司",
                                        {u"姓", u"名", u"电话（手机）"}));

  // "自定义目录": the folder picker, then the folder shown in the combo.
  ASSERT_TRUE(app.ChooseInCombo(u"cbx_out_file_path", u"自定义目录", -1, false));
  ASSERT_TRUE(app.AnswerFilePicker(out, true));
  ASSERT_TRUE(app.WaitFor("the chosen folder in the combo", [&](const UiMap& map) {
    const journey::UiWindow* main = map.Window(u"XML_MAINWND");
    const journey::UiElement* combo = main ? main->Find(u"cbx_out_file_path") : nullptr;
    return combo && combo->Value() == 0 && combo->text.find(u"out") != std::u16string::npos;
  }));
  app.Shot("folder_chosen");

  ASSERT_TRUE(journeys::Convert(app));
  const std::vector<std::u16string> cards = journeys::FilesBelow(out, u".vcf");
  ASSERT_EQ(cards.size(), 1u);
  const std::vector<HWND> before = journeys::ShellWindows(app);
  ASSERT_TRUE(app.ClickIn(u"XML_EXPORT_TIP", u"btn_open_export_dir"));
  // The shell's explorer shows the folder that holds the card, in a window
  // of its own process.
  const HWND explorer = journeys::WaitExplorerOf(app, before, cards[0].substr(0, cards[0].find_last_of(u'\\')));
  app.Shot("folder_opened");
  EXPECT_TRUE(explorer) << "no explorer window appeared for the output folder";
  journeys::CloseShellWindow(explorer);
  ASSERT_TRUE(journeys::CloseResult(app));

  EXPECT_TRUE(app.WaitFor("the row at 100 %", [](const UiMap& map) {
    return journeys::RowText(map, u"text_process", 0) == u"100%";
  }));
  app.Shot("row_done");

  journeys::ExpectTexts(journeys::OnlyFileBelow(out, u".vcf"), {"N:张;三", "N:李;四", "CELL", "13800000001"},
                        {"北京柏帆"});

  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
