// The buttons of a listed file's row on every page, as a returning user
// presses them: "转换" converts the row, "打开" shows its output folder,
// "重试" converts it again after it succeeded, "移除" takes it off the list
// after asking; "清空列表" empties the list, and the rows stay listed while
// the user goes to another page and back.
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/journey/RealInput.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;

struct Page {
  const char* name;
  const char16_t* tile;
  const char16_t* sider;   // its button in the side bar
  const char16_t* other;   // another page's button in the side bar
  std::string file, content, templateContent;
  std::u16string output;   // the output's extension
  const char16_t* outType; // chosen in "导出格式" when set
};

const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {"excel", u"btn_excel_to_vcf", u"btn_sider_excel_to_vcf", u"btn_sider_txt_to_vcf", "people.csv",
       "姓,名,手机\r\n王,五,13900000005\r\n", "姓,名,手机\r\n", u".vcf", nullptr},
      {"txt", u"btn_txt_to_vcf", u"btn_sider_txt_to_vcf", u"btn_sider_vcf_to_excel", "people.txt",
       "姓,名,手机\r\n王,五,13900000005\r\n", "姓,名,手机\r\n", u".vcf", nullptr},
      {"vcf", u"btn_vcf_to_excel", u"btn_sider_vcf_to_excel", u"btn_sider_excel_to_vcf", "people.vcf",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;五;;;\r\nFN:王五\r\nTEL;TYPE=CELL:13900000005\r\nEND:VCARD\r\n", "",
       u".xlsx", u"XLSX"},
  };
  return pages;
}

bool WaitRows(JourneyApp& app, int rows) {
  return app.WaitFor(std::to_string(rows) + " rows listed",
                     [&](const UiMap& map) { return journeys::ListedRows(map) == rows; });
}

// The side bar's button of another page, and the question it asks.
bool AskToSwitch(JourneyApp& app, const char16_t* sider) {
  if (!app.ClickIn(u"XML_MAINWND", sider)) return false;
  const bool asked = app.WaitFor("the question before the switch", [](const UiMap& map) {
    const journey::UiWindow* tip = map.Window(u"XML_DLG_TIP");
    return tip && tip->ShowsText(u"切换将清除当前列表文件");
  });
  app.Shot("switch_question");
  return asked;
}

// A row's button pressed; the result dialog waited for and closed.
bool ConvertsByRowButton(JourneyApp& app, const char16_t* button) {
  if (!app.ClickIn(u"XML_MAINWND", button, 0)) return false;
  const bool done = app.WaitWindow(u"XML_EXPORT_TIP", 60000).has_value();
  app.Shot("row_result");
  return done && journeys::CloseResult(app) && app.WaitFor("the row at 100 %", [](const UiMap& map) {
    return journeys::RowText(map, u"text_process", 0) == u"100%";
  });
}

void PrintTo(const Page& page, std::ostream* os) { *os << page.name; }

class RowButtonsJourney : public journeys::JourneyTest, public ::testing::WithParamInterface<Page> {};

TEST_P(RowButtonsJourney, EveryRowButtonWorks) {
  const Page& page = GetParam();
  const std::u16string in = journeys::MakeFolder(files_, "in");
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/" + page.file), page.content));
  const std::u16string name = testsupport::ToUtf16(page.file);

  JourneyApp app(std::string("row_buttons_") + page.name);
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::OpenPage(app, page.tile));
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/" + page.file), name));
  if (!page.templateContent.empty()) {
    ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("template" + page.file.substr(page.file.find('.'))),
                                           page.templateContent));
    ASSERT_TRUE(journeys::SetUpDataFormat(app, files_.WindowsFile("template" + page.file.substr(page.file.find('.'))),
                                          2, u"手机", {u"姓", u"名", u"电话（手机）"}));
  }
  if (page.outType) {
    ASSERT_TRUE(app.ChooseInCombo(u"cbx_out_type", page.outType));
  }
  ASSERT_TRUE(app.ChooseInCombo(u"cbx_out_file_path", u"源目录"));

  // Another page asks first, since going there clears the list: "取消"
  // keeps the page and its row.
  ASSERT_TRUE(AskToSwitch(app, page.other));
  ASSERT_TRUE(app.ClickIn(u"XML_DLG_TIP", u"btn_no"));
  ASSERT_TRUE(app.WaitWindowGone(u"XML_DLG_TIP"));
  ASSERT_TRUE(WaitRows(app, 1));
  app.Shot("switch_cancelled");

  ASSERT_TRUE(ConvertsByRowButton(app, u"btn_start"));
  EXPECT_EQ(journeys::FilesBelow(in, page.output).size(), 1u);

  const std::vector<HWND> before = journeys::ShellWindows(app);
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_dir", 0));
  const HWND explorer = journeys::WaitNewShellWindow(app, before);
  app.Shot("row_folder");
  EXPECT_TRUE(explorer) << "\"打开\" showed no folder";
  journeys::CloseShellWindow(explorer);

  // "重试" after a success writes the output once more, beside the first.
  ASSERT_TRUE(ConvertsByRowButton(app, u"btn_restart")) << "\"重试\" started no job";
  EXPECT_EQ(journeys::FilesBelow(in, page.output).size(), 2u);

  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_del", 0));
  ASSERT_TRUE(app.WaitWindow(u"XML_DLG_TIP"));
  app.Shot("remove_question");
  ASSERT_TRUE(app.ClickIn(u"XML_DLG_TIP", u"btn_ok"));
  ASSERT_TRUE(WaitRows(app, 0));
  app.Shot("removed");

  // Listed again, then "清空列表" after its question.
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/" + page.file), name));
  ASSERT_TRUE(journeys::ClearList(app));
  ASSERT_TRUE(WaitRows(app, 0));

  // Listed again, then another page with "确定": it shows with no rows,
  // and so does this page when the user comes back.
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/" + page.file), name));
  ASSERT_TRUE(AskToSwitch(app, page.other));
  ASSERT_TRUE(app.ClickIn(u"XML_DLG_TIP", u"btn_ok"));
  ASSERT_TRUE(app.WaitWindowGone(u"XML_DLG_TIP"));
  ASSERT_TRUE(WaitRows(app, 0));
  app.Shot("other_page");
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", page.sider));
  ASSERT_TRUE(WaitRows(app, 0));
  app.Shot("back_on_page");
  EXPECT_TRUE(journeys::CloseProgram(app));
}

INSTANTIATE_TEST_SUITE_P(Pages, RowButtonsJourney, ::testing::ValuesIn(Pages()),
                         [](const ::testing::TestParamInfo<Page>& info) { return std::string(info.param.name); });

}  // namespace
