// "合并为一个文件" on the Excel and the TXT page as a user goes: two files
// added, their columns mapped through a template, the box ticked and the
// conversion started; one vCard file holds the contacts of both.
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;

struct MergePage {
  // Ends up in the test's name, so it may hold just letters, digits and underscores; it also names
  // the JourneyApp.
  const char* name;
  const char16_t* tile;
  std::string extension;  // of the inputs and the template
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MergePage. Without it a failure would print the struct's raw bytes.
void PrintTo(const MergePage& page, std::ostream* os) { *os << page.name; }

// The first base brings the data folder and files_, the second GetParam.
class MergeJourney : public journeys::JourneyTest, public ::testing::WithParamInterface<MergePage> {};

TEST_P(MergeJourney, TwoFilesMergedIntoOneCard) {
  const MergePage& page = GetParam();
  const std::u16string in = journeys::MakeFolder(files_, "in");
  // For the Excel page these are a.csv, b.csv and template.csv.
  const std::string a = "a" + page.extension, b = "b" + page.extension, tmpl = "template" + page.extension;
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/" + a),
                                         "姓,名,手机\r\n王,五,13900000005\r\n赵,六,13900000006\r\n"));
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/" + b), "姓,名,手机\r\n钱,七,13700000007\r\n"));
  // Lies beside "in", not inside it, and holds just the header whose cells become the rows to map.
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File(tmpl), "姓,名,手机\r\n"));

  JourneyApp app(std::string("merge_") + page.name);
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::OpenPage(app, page.tile));
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/" + a), testsupport::ToUtf16(a)));
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/" + b), testsupport::ToUtf16(b)));
  // Row 2 is the third header cell, 手机; the three fields go to rows 0 to 2 in the header's order.
  ASSERT_TRUE(journeys::SetUpDataFormat(app, files_.WindowsFile(tmpl), 2, u"手机", {u"姓", u"名", u"电话（手机）"}));
  ASSERT_TRUE(journeys::TickCombine(app));
  // The output then goes beside the inputs, into "in", where it is looked for below.
  ASSERT_TRUE(app.ChooseInCombo(u"cbx_out_file_path", u"源目录"));
  ASSERT_TRUE(journeys::Convert(app));
  ASSERT_TRUE(journeys::CloseResult(app));

  // Two vCard files would already fail in OnlyFileBelow; the names and numbers then show that
  // contacts of both inputs arrived.
  journeys::ExpectTexts(journeys::OnlyFileBelow(in, u".vcf"),
                        {"N:王;五", "N:赵;六", "N:钱;七", "13900000006", "13700000007"}, {});
  EXPECT_TRUE(journeys::CloseProgram(app));
}

// The last argument names the cases, which gives
// Pages/MergeJourney.TwoFilesMergedIntoOneCard/excel and the same with /txt.
INSTANTIATE_TEST_SUITE_P(Pages, MergeJourney,
                         ::testing::Values(MergePage{"excel", u"btn_excel_to_vcf", ".csv"},
                                           MergePage{"txt", u"btn_txt_to_vcf", ".txt"}),
                         [](const ::testing::TestParamInfo<MergePage>& info) { return std::string(info.param.name); });

}  // namespace
