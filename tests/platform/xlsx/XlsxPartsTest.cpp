#include "platform/xlsx/XlsxParts.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/platform/xlsx/SheetCollector.h"
#include "tests/support/GTest.h"

namespace xlsx {
namespace {

std::string Sheet(const std::string& rows) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
         rows + "</sheetData></worksheet>";
}

struct WalkCase {
  const char* name;
  std::string rows;
  XlsxStatus status;
  std::vector<std::string> expected;
};

class WalkSheetTest : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkSheetTest, Cells) {
  const WalkCase& c = GetParam();
  SharedStrings strings;
  std::string sst =
      "<sst><si><t>zero</t></si><si><r><t>Li</t></r><r><rPr/><t>Lei</t></r>"
      "<rPh><t>ri</t></rPh></si><si><t xml:space=\"preserve\"> </t></si></sst>";
  ASSERT_TRUE(ParseSharedStrings(sst, strings));
  CellStyles styles;
  std::string st =
      "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy/mm/dd\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/></numFmts>"
      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
      "<xf numFmtId=\"165\"/></cellXfs></styleSheet>";
  ASSERT_TRUE(ParseStyles(st, styles));
  SheetContext context;
  context.strings = &strings;
  context.styles = &styles;
  context.date1904 = std::string(c.name).find("1904") != std::string::npos;
  std::string xml = Sheet(c.rows);
  const std::string whole = xml;
  SheetCollector out;
  EXPECT_EQ(WalkSheet(xml, context, out), c.status);
  if (c.status == XlsxStatus::kOk) {
    EXPECT_EQ(out.rows, c.expected);
  }
  // Inflated parts arrive in pieces that may cut any tag or text.
  for (size_t piece : {1, 3, 17}) {
    SheetCollector pieces;
    const PartFeed feed = [&](const std::function<bool(std::string_view)>& sink) {
      for (size_t i = 0; i < whole.size(); i += piece) {
        if (!sink(std::string_view(whole).substr(i, piece))) break;
      }
      return XlsxStatus::kOk;
    };
    EXPECT_EQ(WalkSheet(feed, whole.size(), context, pieces), c.status) << "pieces of " << piece;
    if (c.status == XlsxStatus::kOk) {
      EXPECT_EQ(pieces.rows, c.expected) << "pieces of " << piece;
    }
  }
}

const WalkCase kWalkCases[] = {
    {"shared_and_rich", R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c></row>)",
     XlsxStatus::kOk, {"0:0=zero|2=LiLei"}},
    {"blank_string_kept", R"(<row r="2"><c r="B2" t="s"><v>2</v></c></row>)", XlsxStatus::kOk,
     {"1:1= "}},
    {"numbers_general",
     R"(<row r="1"><c r="A1"><v>13800138000</v></c><c r="B1" s="3"><v>3.5</v></c><c r="C1"><v>1.5E10</v></c></row>)",
     XlsxStatus::kOk, {"0:0=13800138000|1=3.5|2=15000000000"}},
    {"dates_builtin_and_custom",
     R"(<row r="1"><c r="A1" s="1"><v>36469</v></c><c r="B1" s="2"><v>60</v></c><c r="C1" s="9"><v>36469</v></c></row>)",
     XlsxStatus::kOk, {"0:0=D:1999-11-5|1=D:1900-2-29|2=36469"}},
    {"dates_1904", R"(<row r="1"><c r="A1" s="1"><v>0</v></c></row>)", XlsxStatus::kOk,
     {"0:0=D:1904-1-1"}},
    {"empty_rows_and_cells_skipped",
     R"(<row r="1"><c r="A1" s="1"/></row><row r="3"><c r="B3" t="str"><v>ab</v></c></row><row r="4"/>)",
     XlsxStatus::kOk, {"2:1=ab"}},
    {"inline_plain_and_rich",
     R"(<row r="1"><c r="A1" t="inlineStr"><is><t>张三</t></is></c><c r="B1" t="inlineStr"><is><r><t>a</t></r><r><t>b</t></r></is></c></row>)",
     XlsxStatus::kOk, {"0:0=张三|1=ab"}},
    {"escapes", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a_x000D_b&amp;c_x005F_x</t></is></c></row>)",
     XlsxStatus::kOk, {"0:0=a\rb&c_x"}},
    {"booleans_errors_iso_dates",
     R"(<row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="b"><v>0</v></c><c r="C1" t="e"><v>#N/A</v></c><c r="D1" t="d"><v>2001-02-03T00:00:00</v></c></row>)",
     XlsxStatus::kOk, {"0:0=TRUE|1=FALSE|2=#N/A|3=D:2001-2-3"}},
    {"positions_without_references",
     R"(<row><c t="str"><v>a</v></c><c t="str"><v>b</v></c></row><row><c r="C2" t="str"><v>c</v></c><c t="str"><v>d</v></c></row>)",
     XlsxStatus::kOk, {"0:0=a|1=b", "1:2=c|3=d"}},
    {"prefixed_names",
     R"(<x:row r="1"><x:c r="A1" t="str"><x:v>p</x:v></x:c></x:row>)", XlsxStatus::kOk,
     {"0:0=p"}},
    {"bad_reference", R"(<row r="1"><c r="1A"><v>1</v></c></row>)", XlsxStatus::kDamaged, {}},
    {"reference_past_last_column", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)",
     XlsxStatus::kDamaged, {}},
    {"reference_in_other_row", R"(<row r="1"><c r="A2"><v>1</v></c></row>)",
     XlsxStatus::kDamaged, {}},
    {"rows_out_of_order", R"(<row r="2"><c r="A2"><v>1</v></c></row><row r="1"><c r="A1"><v>1</v></c></row>)",
     XlsxStatus::kDamaged, {}},
    {"cells_out_of_order", R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>1</v></c></row>)",
     XlsxStatus::kDamaged, {}},
    {"row_number_zero", R"(<row r="0"><c><v>1</v></c></row>)", XlsxStatus::kDamaged, {}},
    {"shared_index_out_of_range", R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)",
     XlsxStatus::kDamaged, {}},
    {"shared_index_not_a_number", R"(<row r="1"><c r="A1" t="s"><v>-1</v></c></row>)",
     XlsxStatus::kDamaged, {}},
    {"number_not_a_number", R"(<row r="1"><c r="A1"><v>12abc</v></c></row>)",
     XlsxStatus::kDamaged, {}},
    {"unknown_type", R"(<row r="1"><c r="A1" t="zz"><v>1</v></c></row>)", XlsxStatus::kDamaged, {}},
    {"not_xml", "<row r=\"1\"><c", XlsxStatus::kDamaged, {}},
};

INSTANTIATE_TEST_SUITE_P(Sheets, WalkSheetTest, testing::ValuesIn(kWalkCases),
                         [](const testing::TestParamInfo<WalkCase>& i) { return i.param.name; });

TEST(WalkSheetTest, CellBoundStopsTheWalk) {
  std::string xml = Sheet(R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"/><c r="C1"><v>1</v></c></row>)");
  SheetContext context;
  context.max_cells = 2;
  SheetCollector out;
  EXPECT_EQ(WalkSheet(xml, context, out), XlsxStatus::kTooLarge);
}

TEST(WalkSheetTest, VisitorStops) {
  std::string xml = Sheet(R"(<row r="1"><c><v>1</v></c></row><row r="2"><c><v>2</v></c></row>)");
  SheetContext context;
  SheetCollector out;
  out.stop_after = 1;
  EXPECT_EQ(WalkSheet(xml, context, out), XlsxStatus::kCancelled);
  EXPECT_EQ(out.rows.size(), 1u);
}

TEST(WorkbookPartTest, SheetsActiveTabAndDateSystem) {
  std::string xml =
      R"(<workbook xmlns:r="x"><workbookPr date1904="1"/><bookViews><workbookView activeTab="1"/></bookViews>)"
      R"(<sheets><sheet name="a" sheetId="1" r:id="rId1"/><sheet name="b" sheetId="2" r:id="rId7"/></sheets></workbook>)";
  WorkbookInfo info;
  ASSERT_TRUE(ParseWorkbook(xml, info));
  EXPECT_TRUE(info.date1904);
  ASSERT_EQ(info.sheet_ids.size(), 2u);
  EXPECT_EQ(info.sheet_ids[info.active_sheet], "rId7");

  std::string out_of_range =
      R"(<workbook><bookViews><workbookView activeTab="9"/></bookViews><sheets><sheet r:id="rId1"/></sheets></workbook>)";
  ASSERT_TRUE(ParseWorkbook(out_of_range, info));
  EXPECT_EQ(info.active_sheet, 0u);
  EXPECT_FALSE(info.date1904);

  std::string no_sheets = "<workbook><sheets/></workbook>";
  EXPECT_FALSE(ParseWorkbook(no_sheets, info));
}

TEST(RelationshipsPartTest, TargetsResolveInsideThePackage) {
  std::string xml =
      R"(<Relationships><Relationship Id="rId1" Type="http://x/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://x/relationships/styles" Target="/xl/styles.xml"/>)"
      R"(<Relationship Id="rId3" Type="http://x/relationships/hyperlink" Target="http://e" TargetMode="External"/>)"
      R"(<Relationship Id="rId4" Type="http://x/relationships/worksheet" Target="../../../etc/passwd"/>)"
      R"(<Relationship Id="rId5" Type="http://x/relationships/sharedStrings" Target="./a/../sharedStrings.xml"/></Relationships>)";
  std::vector<Relationship> rels;
  ASSERT_TRUE(ParseRelationships(xml, "xl/", rels));
  ASSERT_EQ(rels.size(), 3u);
  EXPECT_EQ(FindRelationshipById(rels, "rId1")->target, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(FindRelationshipByKind(rels, "styles")->target, "xl/styles.xml");
  EXPECT_EQ(FindRelationshipByKind(rels, "sharedStrings")->target, "xl/sharedStrings.xml");
  EXPECT_EQ(FindRelationshipById(rels, "rId4"), nullptr);
}

TEST(CellReferenceTest, Bounds) {
  uint32_t col = 0, row = 0;
  EXPECT_TRUE(ParseCellReference("XFD1048576", col, row));
  EXPECT_EQ(col, 16383u);
  EXPECT_EQ(row, 1048575u);
  EXPECT_TRUE(ParseCellReference("b12", col, row));
  EXPECT_EQ(col, 1u);
  EXPECT_EQ(row, 11u);
  for (const char* bad : {"", "A", "1", "A0", "A1048577", "AAAA1", "A1x", "A01", "A-1"})
    EXPECT_FALSE(ParseCellReference(bad, col, row)) << bad;
}

}  // namespace
}  // namespace xlsx

namespace xlsx {
namespace {

// Sheets and string tables larger than one parsing slice read whole, in order.
TEST(WalkSheetTest, LargePartsReadAcrossSlices) {
  std::string sst = "<sst count=\"50000\">";
  std::string rows;
  for (int i = 0; i < 50000; ++i) {
    sst += "<si><r><t>n" + std::to_string(i) + "</t></r><r><t>_x0041_</t></r></si>";
    rows += "<x:row r=\"" + std::to_string(i + 1) + "\"><x:c r=\"A" + std::to_string(i + 1) +
            "\" t=\"s\"><x:v>" + std::to_string(i) + "</x:v></x:c><x:c r=\"B" + std::to_string(i + 1) +
            "\"><x:v>" + std::to_string(i) + ".5</x:v></x:c></x:row>\n";
  }
  sst += "</sst>";
  ASSERT_GT(sst.size(), 2u << 20);
  SharedStrings strings;
  ASSERT_TRUE(ParseSharedStrings(sst, strings));
  ASSERT_EQ(strings.size(), 50000u);
  EXPECT_EQ(strings.at(49999), "n49999A");
  std::string xml = "<x:worksheet xmlns:x=\"m\"><x:sheetData>" + rows + "</x:sheetData></x:worksheet>";
  ASSERT_GT(xml.size(), 3u << 20);
  SheetContext context;
  context.strings = &strings;
  SheetCollector out;
  ASSERT_EQ(WalkSheet(xml, context, out), XlsxStatus::kOk);
  ASSERT_EQ(out.rows.size(), 50000u);
  EXPECT_EQ(out.rows[0], "0:0=n0A|1=0.5");
  EXPECT_EQ(out.rows[31234], "31234:0=n31234A|1=31234.5");
  EXPECT_EQ(out.rows.back(), "49999:0=n49999A|1=49999.5");

  // The same parts in the pieces an inflater hands out, cut mid-tag.
  auto pieces_of = [](const std::string& text) -> PartFeed {
    return [&text](const std::function<bool(std::string_view)>& sink) {
      for (size_t i = 0; i < text.size(); i += 65521) {
        if (!sink(std::string_view(text).substr(i, 65521))) break;
      }
      return XlsxStatus::kOk;
    };
  };
  SharedStrings streamed;
  const std::string sst_text = "<sst count=\"1\"><si><t>a</t></si>" + sst.substr(sst.find("<si>"));
  ASSERT_EQ(ParseSharedStrings(pieces_of(sst_text), 0, streamed), XlsxStatus::kOk);
  ASSERT_EQ(streamed.size(), 50001u);
  EXPECT_EQ(streamed.at(50000), "n49999A");
  const std::string sheet_text = "<x:worksheet xmlns:x=\"m\"><x:sheetData>" + rows + "</x:sheetData></x:worksheet>";
  SheetCollector streamed_rows;
  ASSERT_EQ(WalkSheet(pieces_of(sheet_text), sheet_text.size(), context, streamed_rows), XlsxStatus::kOk);
  EXPECT_EQ(streamed_rows.rows, out.rows);
  // A sheet whose rows are never closed is damaged.
  const std::string cut = sheet_text.substr(0, sheet_text.size() / 2);
  SheetCollector cut_rows;
  EXPECT_EQ(WalkSheet(pieces_of(cut), cut.size(), context, cut_rows), XlsxStatus::kDamaged);
}

}  // namespace
}  // namespace xlsx
