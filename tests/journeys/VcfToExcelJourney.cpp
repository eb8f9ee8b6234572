// vCard to table as a user goes: two vCard files added, "XLSX" chosen,
// "导出字段设置" leaving out the e-mail and the note, "合并为一个文件",
// and the one workbook read back.
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/xlsx/XlsxFixture.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;

std::string Card(const std::string& family, const std::string& given, const std::string& phone) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + family + ";" + given + ";;;\r\nFN:" + family + given +
         "\r\nTEL;TYPE=CELL:" + phone + "\r\nEMAIL:" + phone + "@example.com\r\nNOTE:不导出的备注" + phone +
         "\r\nEND:VCARD\r\n";
}

// The check box in the open field dialog, as it shows now.
std::optional<bool> Checked(const UiMap& map, std::u16string_view name) {
  const journey::UiWindow* dlg = map.Window(u"XML_VCF_CONFIG");
  const journey::UiElement* e = dlg ? dlg->Find(name) : nullptr;
  // A box that is missing or hidden has no state, which is kept apart from a cleared one.
  if (!e || !e->Shown()) return std::nullopt;
  return e->checked;
}

// Clicks the check box until it shows the wanted state (one click at most).
bool SetCheck(JourneyApp& app, std::u16string_view name, bool on) {
  std::optional<bool> now;
  // The wait's own result is not used: the lambda leaves the last state it saw in now, and the
  // next line tests that.
  app.WaitFor("the check box " + testsupport::ToUtf8(name), [&](const UiMap& map) {
    now = Checked(map, name);
    return now.has_value();
  });
  if (!now) return false;
  // A click flips the box, so it is clicked just when its state differs from the wanted one. A box
  // that is already right goes straight to the final wait.
  if (*now != on && !app.ClickIn(u"XML_VCF_CONFIG", name)) return false;
  // An empty optional equals neither true nor false, so a dialog that closed meanwhile doesn't
  // count as the wanted state.
  return app.WaitFor("the check box " + testsupport::ToUtf8(name) + (on ? " ticked" : " cleared"),
                     [&](const UiMap& map) { return Checked(map, name) == on; });
}

using VcfToExcelJourney = journeys::JourneyTest;

TEST_F(VcfToExcelJourney, TwoCardsMergedIntoOneWorkbookWithoutTheLeftOutFields) {
  const std::u16string in = journeys::MakeFolder(files_, "in");
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/a.vcf"),
                                         Card("钱", "七", "13700000007") + Card("孙", "八", "13700000008")));
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/b.vcf"), Card("周", "九", "13700000009")));

  JourneyApp app("vcf_to_excel");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_vcf_to_excel"));
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/a.vcf"), u"a.vcf"));
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/b.vcf"), u"b.vcf"));
  ASSERT_TRUE(app.ChooseInCombo(u"cbx_out_type", u"XLSX"));

  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_config"));
  ASSERT_TRUE(app.WaitWindow(u"XML_VCF_CONFIG"));
  app.Shot("fields");
  // All fields first, then the two exceptions: the order gives a known start whatever was ticked
  // before.
  ASSERT_TRUE(SetCheck(app, u"check_all", true));
  ASSERT_TRUE(SetCheck(app, u"check_email", false));
  ASSERT_TRUE(SetCheck(app, u"check_note", false));
  app.Shot("fields_left_out");
  ASSERT_TRUE(app.ClickIn(u"XML_VCF_CONFIG", u"btn_ok"));
  ASSERT_TRUE(app.WaitWindowGone(u"XML_VCF_CONFIG"));

  ASSERT_TRUE(journeys::TickCombine(app));
  ASSERT_TRUE(app.ChooseInCombo(u"cbx_out_file_path", u"源目录"));
  ASSERT_TRUE(journeys::Convert(app));
  ASSERT_TRUE(journeys::CloseResult(app));

  const std::vector<std::u16string> books = journeys::FilesBelow(in, u".xlsx");
  ASSERT_EQ(books.size(), 1u) << "one workbook for the two files";
  // substr(2) drops the drive letter and its colon, and the loop turns the slashes:
  // Z:\tmp\in\x.xlsx becomes /tmp/in/x.xlsx. This holds for a drive that stands for the Unix root.
  std::string unix = testsupport::ToUtf8(books.front().substr(2));
  for (char& c : unix)
    if (c == '\\') c = '/';
  const std::vector<std::vector<std::string>> rows = testsupport::ReadFirstSheet(unix);
  std::string all;
  size_t contacts = 0;
  for (const auto& row : rows) {
    bool phone = false;
    for (const std::string& cell : row) {
      all += cell + "|";
      phone = phone || cell.rfind("137000000", 0) == 0;
    }
    all += "\n";
    contacts += phone ? 1 : 0;
  }
  EXPECT_EQ(contacts, 3u) << all;
  journeys::ExpectTexts(all, {"钱", "七", "孙", "周", "13700000007", "13700000008", "13700000009"},
                        {"@example.com", "不导出的备注"});

  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
