/*
 * Feeds small XML parts to the parsers for sheets, shared strings, styles, the workbook and
 * relationships, and compares what comes out. Sheet rows are wrapped into a full part, walked with
 * a context that holds the strings, styles and limits, and gathered by a collector as one line of
 * text per row. The same input is then given in pieces of several sizes, since a cut may not
 * change the result. The later tests repeat this over four ways of reading, called roads, which
 * must agree on rows, strings and status. Strings and styles must be parsed before the walk,
 * because the context only points to them.
 */
#include "platform/xlsx/XlsxParts.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/base/Win32Thread.h"
#include "tests/platform/xlsx/SheetCollector.h"
#include "tests/support/GTest.h"

namespace xlsx {
namespace {

// Rows go in unchecked, so a case can pass broken markup and still have a correct root and
// sheetData around it.
std::string Sheet(const std::string& rows) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
         rows + "</sheetData></worksheet>";
}

// An expected line is the row index, a colon, then column=text pairs joined by a bar, all counted
// from zero: "0:0=zero|2=LiLei" is A1 and C1. Dates are written D:y-m-d. Cases that must fail
// leave the list empty, as their rows are not compared.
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
  // Index 1 has two runs that must join to LiLei, with the phonetic text ri left out. Index 2 is a
  // single blank that must survive. The table ends there, so index 3 is out of range.
  std::string sst =
      "<sst><si><t>zero</t></si><si><r><t>Li</t></r><r><rPr/><t>Lei</t></r>"
      "<rPh><t>ri</t></rPh></si><si><t xml:space=\"preserve\"> </t></si></sst>";
  ASSERT_TRUE(ParseSharedStrings(sst, strings));
  CellStyles styles;
  // A cell's s attribute counts the xf entries from zero: 1 is the built-in date format 14, 2 the
  // custom date 164 and 3 the format 0.00. Under s="3" the value 3.5 is still expected as 3.5,
  // since only dates take their look from the style here.
  std::string st =
      "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy/mm/dd\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/></numFmts>"
      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
      "<xf numFmtId=\"165\"/></cellXfs></styleSheet>";
  ASSERT_TRUE(ParseStyles(st, styles));
  SheetContext context;
  context.strings = &strings;
  context.styles = &styles;
  // The case name sets the date system, so renaming a case to or from a name with 1904 in it
  // changes what its serials mean.
  context.date1904 = std::string(c.name).find("1904") != std::string::npos;
  std::string xml = Sheet(c.rows);
  // The copy is taken before the first walk, so that the pieces below are cut from the text
  // exactly as it was built.
  const std::string whole = xml;
  SheetCollector out;
  EXPECT_EQ(WalkSheet(xml, context, out), c.status);
  if (c.status == XlsxStatus::kOk) {
    EXPECT_EQ(out.rows, c.expected);
  }
  // Inflated parts arrive in pieces that may cut any tag or text.
  for (size_t piece : {1, 3, 17}) {
    SheetCollector pieces;
    // The feed stops once the sink returns false but still reports kOk, so a kDamaged result has
    // to come from the walk and not from the feed.
    const PartFeed feed = [&](const std::function<bool(std::string_view)>& sink) {
      for (size_t i = 0; i < whole.size(); i += piece) {
        if (!sink(std::string_view(whole).substr(i, piece))) break;
      }
      return XlsxStatus::kOk;
    };
    EXPECT_EQ(WalkSheet(feed, whole.size(), context, pieces), c.status) << "pieces of " << piece;
    // A faulty sheet may hand out good rows before its fault is reached, so rows are compared only
    // for kOk.
    if (c.status == XlsxStatus::kOk) {
      EXPECT_EQ(pieces.rows, c.expected) << "pieces of " << piece;
    }
  }
}

// A cell with no reference takes the column after the one before it: behind C2 comes index 3. A
// cell with no value is not handed out, and a row of such cells gives no line, so the third row is
// the first one seen. Style 9 lies past the four defined and reads as a plain number. XFE is one
// column past the last, XFD. The damaged cases differ from a good sheet in one point each, so a
// failure points to the rule that broke.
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

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores. The Sheets prefix keeps these apart from the plain tests that also use
// the suite name WalkSheetTest.
INSTANTIATE_TEST_SUITE_P(Sheets, WalkSheetTest, testing::ValuesIn(kWalkCases),
                         [](const testing::TestParamInfo<WalkCase>& i) { return i.param.name; });

// Only A1 and C1 hold a value, so a bound of 2 is passed only because the empty B1 counts too.
TEST(WalkSheetTest, CellBoundStopsTheWalk) {
  std::string xml = Sheet(R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"/><c r="C1"><v>1</v></c></row>)");
  SheetContext context;
  context.max_cells = 2;
  SheetCollector out;
  EXPECT_EQ(WalkSheet(xml, context, out), XlsxStatus::kTooLarge);
}

// The collector asks to stop after its first row. The walk reports this as kCancelled, and the row
// already handed over stays.
TEST(WalkSheetTest, VisitorStops) {
  std::string xml = Sheet(R"(<row r="1"><c><v>1</v></c></row><row r="2"><c><v>2</v></c></row>)");
  SheetContext context;
  SheetCollector out;
  out.stop_after = 1;
  EXPECT_EQ(WalkSheet(xml, context, out), XlsxStatus::kCancelled);
  EXPECT_EQ(out.rows.size(), 1u);
}

// The active tab is an index into the sheets in their written order, and what is kept of a sheet
// is its r:id, not its sheetId: tab 1 leads to rId7.
TEST(WorkbookPartTest, SheetsActiveTabAndDateSystem) {
  std::string xml =
      R"(<workbook xmlns:r="x"><workbookPr date1904="1"/><bookViews><workbookView activeTab="1"/></bookViews>)"
      R"(<sheets><sheet name="a" sheetId="1" r:id="rId1"/><sheet name="b" sheetId="2" r:id="rId7"/></sheets></workbook>)";
  WorkbookInfo info;
  ASSERT_TRUE(ParseWorkbook(xml, info));
  EXPECT_TRUE(info.date1904);
  ASSERT_EQ(info.sheet_ids.size(), 2u);
  EXPECT_EQ(info.sheet_ids[info.active_sheet], "rId7");

  // The same info is parsed into again, so the date system and sheets of the first workbook must
  // not linger. Tab 9 of a workbook with one sheet falls back to the first sheet, whereas a
  // workbook with no sheet at all is refused.
  std::string out_of_range =
      R"(<workbook><bookViews><workbookView activeTab="9"/></bookViews><sheets><sheet r:id="rId1"/></sheets></workbook>)";
  ASSERT_TRUE(ParseWorkbook(out_of_range, info));
  EXPECT_EQ(info.active_sheet, 0u);
  EXPECT_FALSE(info.date1904);

  std::string no_sheets = "<workbook><sheets/></workbook>";
  EXPECT_FALSE(ParseWorkbook(no_sheets, info));
}

// Relative targets start at the given folder xl/, and a leading slash starts at the package root.
// Dot segments are resolved, so ./a/../sharedStrings.xml becomes xl/sharedStrings.xml. The
// external link and the target that climbs above the root are dropped without failing the parse,
// which leaves three of the five. The kind looked up is the last segment of the Type.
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

// References are read as letters in base 26 and a row, both handed back counted from zero: XFD is
// 24*676 + 6*26 + 4 = 16384, so index 16383. Lower-case letters are taken as well.
TEST(CellReferenceTest, Bounds) {
  uint32_t col = 0, row = 0;
  EXPECT_TRUE(ParseCellReference("XFD1048576", col, row));
  EXPECT_EQ(col, 16383u);
  EXPECT_EQ(row, 1048575u);
  EXPECT_TRUE(ParseCellReference("b12", col, row));
  EXPECT_EQ(col, 1u);
  EXPECT_EQ(row, 11u);
  // These lack a column or a row, name row 0 or one row too many, use four letters, or carry a
  // trailing letter, a leading zero or a sign.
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
    // Each string is split over two runs, and the escape _x0041_ stands for A, so item 7 must read
    // n7A. An item lost or joined wrongly at a slice edge shows up in the text and shifts all
    // later indexes.
    sst += "<si><r><t>n" + std::to_string(i) + "</t></r><r><t>_x0041_</t></r></si>";
    rows += "<x:row r=\"" + std::to_string(i + 1) + "\"><x:c r=\"A" + std::to_string(i + 1) +
            "\" t=\"s\"><x:v>" + std::to_string(i) + "</x:v></x:c><x:c r=\"B" + std::to_string(i + 1) +
            "\"><x:v>" + std::to_string(i) + ".5</x:v></x:c></x:row>\n";
  }
  sst += "</sst>";
  // This and the size check on the sheet guard the test itself: if the parts were made shorter, it
  // could pass without ever crossing a slice.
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
    // The feed holds the text by reference, so the string must outlive it. That is why each part
    // below is a named variable and not a temporary.
    return [&text](const std::function<bool(std::string_view)>& sink) {
      for (size_t i = 0; i < text.size(); i += 65521) {
        if (!sink(std::string_view(text).substr(i, 65521))) break;
      }
      return XlsxStatus::kOk;
    };
  };
  SharedStrings streamed;
  // Neither the written count of 1 nor the size of 0 passed with the feed is true of this part,
  // and all 50001 strings must still arrive. The extra first item moves n49999A from index 49999
  // to 50000.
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

namespace xlsx {
namespace {

// A sheet is read by the plain reader, alone or over batches of slices read
// by several tasks (one after another, or on threads), and by the DOM
// parser where the plain reader gives up; every road must read every sheet
// as the DOM parser alone does.
enum class Road { kDom, kPlain, kBatches, kThreads };
// kDom stays first, because ManySlicesInOrder keeps the rows of that road and compares the later
// ones with them.
constexpr Road kRoads[] = {Road::kDom, Road::kPlain, Road::kBatches, Road::kThreads};

// The caller's context is taken by value, so its strings, styles and limits carry over and only
// the choice of reader changes. kPlain leaves workers and run_parallel as they were given.
SheetContext OnRoad(Road road, SheetContext context) {
  context.plain_reader = road != Road::kDom;
  if (road == Road::kBatches) {
    context.workers = 3;
    // The tasks one after another, as when no thread can be had.
    context.run_parallel = [](size_t count, const ParallelTask& task) {
      // The second argument is false where the tasks run in turn and true where they run side by
      // side on threads.
      for (size_t i = 0; i < count; ++i) task(i, false);
    };
  } else if (road == Road::kThreads) {
    context.workers = 4;
    // The calling thread does task 0 itself, so four tasks need three new threads. The index is
    // captured by value because the loop goes on changing it.
    context.run_parallel = [](size_t count, const ParallelTask& task) {
      std::vector<HANDLE> threads;
      for (size_t i = 1; i < count; ++i) threads.push_back(StartWin32Thread([&task, i] { task(i, true); }));
      task(0, true);
      // Every thread must be joined before returning, since each one uses the caller's task by
      // reference.
      for (HANDLE thread : threads) JoinAndCloseThread(thread);
    };
  }
  return context;
}

// Expected lines are written as in WalkCase, and again count only when the status is kOk.
struct RoadsCase {
  const char* name;
  std::string rows;
  XlsxStatus status;
  std::vector<std::string> expected;
};

class SheetRoadsTest : public testing::TestWithParam<RoadsCase> {};

TEST_P(SheetRoadsTest, EveryRoadReadsAlike) {
  const RoadsCase& c = GetParam();
  SharedStrings strings;
  std::string sst = "<sst><si><t>zero</t></si><si><t>one</t></si></sst>";
  ASSERT_TRUE(ParseSharedStrings(sst, strings));
  CellStyles styles;
  std::string st = R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
  ASSERT_TRUE(ParseStyles(st, styles));
  SheetContext context;
  context.strings = &strings;
  context.styles = &styles;
  const std::string whole = Sheet(c.rows);
  for (Road road : kRoads) {
    // Each case is walked eight times, on four roads with two sizes of piece. Seven bytes is
    // shorter than most of the markup, so tags, entities and references get cut.
    for (size_t piece : {whole.size(), size_t{7}}) {
      SheetCollector out;
      const PartFeed feed = [&](const std::function<bool(std::string_view)>& sink) {
        for (size_t i = 0; i < whole.size(); i += piece) {
          if (!sink(std::string_view(whole).substr(i, piece))) break;
        }
        return XlsxStatus::kOk;
      };
      EXPECT_EQ(WalkSheet(feed, whole.size(), OnRoad(road, context), out), c.status)
          << "road " << static_cast<int>(road) << ", pieces of " << piece;
      if (c.status == XlsxStatus::kOk) {
        EXPECT_EQ(out.rows, c.expected) << "road " << static_cast<int>(road) << ", pieces of " << piece;
      }
    }
  }
}

// Entities are decoded before escapes: &#95; gives the underscore that completes _x0041_, and the
// cell reads A. Unknown or unfinished entities stay as written. CDATA text is not kept, so that
// cell is empty. An empty inline or str value still gives a cell, while an untyped empty v gives
// none, hence "0:0=|2=". When an attribute or a value is written twice, the first one wins. A row
// with no number follows the last one, so after row 3 it is row 4, and a cell in it that names A9
// is damage.
const RoadsCase kRoadsCases[] = {
    {"entities", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a&lt;b&gt;&amp;&quot;&apos;&#x41;&#66;&#x4e2d;</t></is></c></row>)",
     XlsxStatus::kOk, {"0:0=a<b>&\"'AB中"}},
    {"entities_in_values", R"(<row r="1"><c r="A1" t="str"><v>&lt;x&gt;</v></c><c r="B1"><v>&#49;2</v></c></row>)",
     XlsxStatus::kOk, {"0:0=<x>|1=12"}},
    {"not_entities_kept", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&nbsp; &amp x&</t></is></c></row>)",
     XlsxStatus::kOk, {"0:0=&nbsp; &amp x&"}},
    {"bad_character_reference", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#xZZ;y</t></is></c></row>)",
     XlsxStatus::kOk, {"0:0=&#xZZ;y"}},
    {"escape_behind_an_entity", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#95;x0041_</t></is></c></row>)",
     XlsxStatus::kOk, {"0:0=A"}},
    {"cdata_and_comments",
     R"(<row r="1"><!-- a note --><c r="A1" t="str"><v>x</v></c><c r="B1" t="inlineStr"><is><t><![CDATA[c]]></t></is></c></row>)",
     XlsxStatus::kOk, {"0:0=x|1="}},
    {"close_tag_near_misses",
     R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a sheetData> b DsheetDat D</t></is></c></row>)",
     XlsxStatus::kOk, {"0:0=a sheetData> b DsheetDat D"}},
    {"blank_text_kept", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>  </t></is></c></row>)", XlsxStatus::kOk,
     {"0:0=  "}},
    {"indented_markup",
     "<row r=\"1\">\n  <c r=\"A1\" t=\"inlineStr\">\n    <is>\n      <t>x</t>\n    </is>\n  </c>\n"
     "  <c\tr = 'B1'\n t='str'><v>q</v></c>\n</row>\n",
     XlsxStatus::kOk, {"0:0=x|1=q"}},
    {"line_ends", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a\r\nb\rc</t></is></c></row>", XlsxStatus::kOk,
     {"0:0=a\nb\nc"}},
    {"formula_and_extensions",
     R"(<row r="1"><c r="A1"><f>1+1</f><v>2</v><extLst><ext uri="x"><y a="1"/></ext></extLst></c></row>)",
     XlsxStatus::kOk, {"0:0=2"}},
    {"rich_text_and_phonetics",
     R"(<row r="1"><c r="A1" t="inlineStr"><is><r><rPr><b/></rPr><t>张</t></r><r><t xml:space="preserve"> 三</t></r>)"
     R"(<rPh sb="0" eb="1"><t>zhang</t></rPh><phoneticPr fontId="1"/></is></c></row>)",
     XlsxStatus::kOk, {"0:0=张 三"}},
    {"empty_values",
     R"(<row r="1"><c r="A1" t="inlineStr"><is/></c><c r="B1"><v/></c><c r="C1" t="str"><v></v></c><c r="D1"/></row>)",
     XlsxStatus::kOk, {"0:0=|2="}},
    {"entity_in_reference", R"(<row r="1"><c r="A&#49;" t="str"><v>x</v></c></row>)", XlsxStatus::kOk,
     {"0:0=x"}},
    {"first_of_twice_written", R"(<row r="1"><c r="A1" r="B1" t="str"><v>d</v><v>e</v></c></row>)",
     XlsxStatus::kOk, {"0:0=d"}},
    {"stray_text_and_other_names",
     R"(<row r="1">junk<c r="A1" t="str">more<v>x</v></c><备注/></row><注/><row r="2"><c t="s"><v> 1 </v></c></row>)",
     XlsxStatus::kOk, {"0:0=x", "1:0=one"}},
    {"numbered_then_not",
     R"(<row r="3"><c r="A3" t="str"><v>a</v></c></row><row><c r="B4" t="str"><v>b</v></c><c t="str"><v>c</v></c></row>)",
     XlsxStatus::kOk, {"2:0=a", "3:1=b|2=c"}},
    {"date_style", R"(<row r="1"><c r="A1" s="1"><v>36469</v></c><c r="B1" s="7"><v>2.50</v></c></row>)",
     XlsxStatus::kOk, {"0:0=D:1999-11-5|1=2.5"}},
    {"unnumbered_row_names_another", R"(<row r="3"><c r="A3"><v>1</v></c></row><row><c r="A9"><v>1</v></c></row>)",
     XlsxStatus::kDamaged, {}},
    {"cells_name_two_rows", R"(<row><c r="A1"><v>1</v></c><c r="B2"><v>1</v></c></row>)", XlsxStatus::kDamaged,
     {}},
    {"tags_do_not_match", R"(<row r="1"><c r="A1"><v>1</v></row>)", XlsxStatus::kDamaged, {}},
    {"bad_row_number", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="x"/>)", XlsxStatus::kDamaged, {}},
    {"shared_index_past_the_end", R"(<row r="1"><c r="A1" t="s"><v>2</v></c></row>)", XlsxStatus::kDamaged, {}},
    {"unquoted_attribute", R"(<row r="1"><c r=A1><v>1</v></c></row>)", XlsxStatus::kDamaged, {}},
};

INSTANTIATE_TEST_SUITE_P(Sheets, SheetRoadsTest, testing::ValuesIn(kRoadsCases),
                         [](const testing::TestParamInfo<RoadsCase>& i) { return i.param.name; });

TEST(SheetRoadsTest, CellBoundOnEveryRoad) {
  const std::string xml =
      Sheet(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"><v>1</v></c><c r="B2"/></row>)");
  for (Road road : kRoads) {
    // The sheet has three cells over two rows, the empty B2 among them. Bound 3 passes and bound 2
    // does not, so the limit itself is allowed and the count runs on from row to row.
    for (uint64_t bound : {2, 3}) {
      SheetContext context;
      context.max_cells = bound;
      // Each walk gets its own copy, so every road starts from the same text.
      std::string text = xml;
      SheetCollector out;
      EXPECT_EQ(WalkSheet(text, OnRoad(road, context), out), bound == 2 ? XlsxStatus::kTooLarge : XlsxStatus::kOk)
          << static_cast<int>(road);
    }
  }
}

// Many slices, some of which the plain reader gives up on part way, read
// in order on every road; a visitor that stops ends the walk on each.
TEST(SheetRoadsTest, ManySlicesInOrder) {
  std::string rows;
  for (int i = 1; i <= 40000; ++i) {
    const std::string n = std::to_string(i);
    rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>n" + n + "</t></is></c><c r=\"B" + n +
            "\"><v>" + n + ".25</v></c>";
    // This puts a comment inside rows 9999, 19998, 29997 and 39996, behind their cells. The line
    // checked by hand below, index 29996, is one of these rows.
    if (i % 9999 == 0) rows += "<!-- odd -->";
    rows += "</row>";
  }
  const std::string whole = Sheet(rows);
  ASSERT_GT(whole.size(), 2u << 20);
  std::vector<std::string> dom;
  for (Road road : kRoads) {
    std::string text = whole;
    SheetCollector out;
    ASSERT_EQ(WalkSheet(text, OnRoad(road, SheetContext()), out), XlsxStatus::kOk);
    ASSERT_EQ(out.rows.size(), 40000u);
    EXPECT_EQ(out.rows[29996], "29996:0=n29997|1=29997.25");
    if (road == Road::kDom) {
      dom = out.rows;
    } else {
      EXPECT_EQ(out.rows, dom) << static_cast<int>(road);
    }
    // The text is set anew because the first walk was given this string to work on.
    text = whole;
    SheetCollector stopped;
    // Exactly 25000 rows must arrive on every road, so rows that other tasks have read ahead may
    // not reach the visitor after it has stopped.
    stopped.stop_after = 25000;
    EXPECT_EQ(WalkSheet(text, OnRoad(road, SheetContext()), stopped), XlsxStatus::kCancelled);
    EXPECT_EQ(stopped.rows.size(), 25000u);
  }
}

// The items are the bare si elements, and the expected list holds one text for each of them, empty
// ones included, because cells refer to strings by index.
struct StringsCase {
  const char* name;
  std::string items;
  std::vector<std::string> expected;
};

class SharedStringsRoadsTest : public testing::TestWithParam<StringsCase> {};

// Each case alone, and repeated over many slices, which the batches and
// threads roads read side by side and join in order.
TEST_P(SharedStringsRoadsTest, EveryRoadReadsAlike) {
  const StringsCase& c = GetParam();
  for (size_t repeats : {size_t{1}, size_t{20000}}) {
    std::string items;
    std::vector<std::string> expected;
    for (size_t i = 0; i < repeats; ++i) {
      items += c.items;
      expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    }
    // The count of 9 is wrong for every case, alone or repeated (the first has 4 or 80000
    // strings), so a reader that trusted it would fail here.
    const std::string whole = "<sst count=\"9\">" + items + "</sst>";
    for (Road road : kRoads) {
      std::string text = whole;
      SharedStrings strings;
      const PartFeed feed = [&text](const std::function<bool(std::string_view)>& sink) {
        sink(text);
        return XlsxStatus::kOk;
      };
      // Only the task runner and the number of workers are used from this context. The choice of
      // the plain reader is passed separately, as the fourth argument.
      const SheetContext threads = OnRoad(road, SheetContext());
      ASSERT_EQ(ParseSharedStrings(feed, text.size(), strings, road != Road::kDom, {}, threads.run_parallel,
                                   threads.workers),
                XlsxStatus::kOk)
          << static_cast<int>(road);
      std::vector<std::string> got;
      for (size_t i = 0; i < strings.size(); ++i) got.emplace_back(strings.at(i));
      EXPECT_EQ(got, expected) << "road " << static_cast<int>(road) << ", " << repeats;
    }
  }
}

// A fault far into a table of many slices, and the bound on its text, end
// the read alike on every road, and leave the table empty.
TEST(SharedStringsRoadsTest, FaultsAcrossSlices) {
  std::string items;
  for (int i = 0; i < 30000; ++i) items += "<si><t>item " + std::to_string(i) + "</t></si>";
  // The exact number of text bytes, five for "item " plus the digits: 150000 + 138890 = 288890. A
  // bound of that size must pass and one byte less must fail, so markup may not count towards it.
  const size_t text_bytes = [] {
    size_t n = 0;
    for (int i = 0; i < 30000; ++i) n += 5 + std::to_string(i).size();
    return n;
  }();
  // The added item closes t with r, three quarters of the way in, so good slices have gone before
  // it. Its bound below is raised by 10 so that the extra text cannot end the read as kTooLarge
  // first.
  const std::string broken = items.substr(0, items.size() * 3 / 4) + "<si><t>x</r></si>" + items.substr(items.size() * 3 / 4);
  const struct {
    std::string part;
    uint64_t max_kept;
    XlsxStatus status;
  } cases[] = {
      {"<sst>" + items + "</sst>", text_bytes, XlsxStatus::kOk},
      {"<sst>" + items + "</sst>", text_bytes - 1, XlsxStatus::kTooLarge},
      {"<sst>" + broken + "</sst>", text_bytes + 10, XlsxStatus::kDamaged},
      {"<sst>" + items, text_bytes, XlsxStatus::kDamaged},
  };
  for (const auto& c : cases) {
    for (Road road : kRoads) {
      std::string text = c.part;
      const PartFeed feed = [&text](const std::function<bool(std::string_view)>& sink) {
        for (size_t i = 0; i < text.size(); i += 65521) {
          if (!sink(std::string_view(text).substr(i, 65521))) break;
        }
        return XlsxStatus::kOk;
      };
      StreamBounds bounds;
      bounds.max_kept = c.max_kept;
      const SheetContext threads = OnRoad(road, SheetContext());
      SharedStrings strings;
      EXPECT_EQ(ParseSharedStrings(feed, text.size(), strings, road != Road::kDom, bounds, threads.run_parallel,
                                   threads.workers),
                c.status)
          << "road " << static_cast<int>(road) << ", bound " << c.max_kept;
      // After a failure the table must hold nothing, not the strings read before the fault, or a
      // cell could be given text from a half-read table.
      EXPECT_EQ(strings.size(), c.status == XlsxStatus::kOk ? 30000u : 0u) << static_cast<int>(road);
    }
  }
}

// Both <si/> and an empty t keep their place as empty strings; dropping one would shift every
// later index. Entities are decoded once only: &amp;amp; becomes &amp; and goes no further. The
// near misses put pieces of closing tags into the text, which a search for the end of a slice must
// not take for real ones.
const StringsCase kStringsCases[] = {
    {"plain_and_rich",
     R"(<si><t>a</t></si><si><r><t>b</t></r><r><rPr/><t>c</t></r><rPh><t>x</t></rPh></si><si/><si><t/></si>)",
     {"a", "bc", "", ""}},
    {"entities_and_escapes", R"(<si><t>&lt;&#x41;&amp;amp;_x000D_</t></si><si><t>&bad;</t></si>)",
     {"<A&amp;\r", "&bad;"}},
    {"markup_left_to_the_dom", R"(<si><t>p</t></si><!-- c --><si><t><![CDATA[q]]></t></si><si><t>r</t></si>)",
     {"p", "", "r"}},
    {"line_ends_and_blanks", "<si><t>a\r\nb</t></si>\n<si><t xml:space=\"preserve\"> </t></si>", {"a\nb", " "}},
    {"close_tag_near_misses", "<si><t>sst> /sst> s</t></si><si><t>ss>t&gt;</t></si>", {"sst> /sst> s", "ss>t>"}},
};

INSTANTIATE_TEST_SUITE_P(Strings, SharedStringsRoadsTest, testing::ValuesIn(kStringsCases),
                         [](const testing::TestParamInfo<StringsCase>& i) { return i.param.name; });

}  // namespace
}  // namespace xlsx
