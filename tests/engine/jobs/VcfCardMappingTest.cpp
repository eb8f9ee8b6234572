/*
 * Checks that reading vCard text straight into a table gives the same table as the longer way of
 * splitting it into cards, mapping them and running four passes over the result. The expected side
 * of the shape tests is computed by that longer way, so they show agreement only; a separate test
 * compares converted GBK names with fixed text. A last test covers a read cancelled from the
 * start.
 */
#include "engine/jobs/VcfCardMapping.h"

#include <string>

#include "engine/table/FieldId.h"
#include "tests/support/GTest.h"

namespace {

// The table the card road gives: every card first, then the steps after
// the mapping.
ColumnTable ThroughCards(const std::string& text) {
  const std::atomic<bool> cancel{false};
  ColumnTable table;
  EXPECT_TRUE(vcfload::MapCardsToTable(RawVCardParser::SplitCards(text), cancel, nullptr, table));
  // The comparison is made after these four passes, so ReadCardsToTable has to produce their
  // effects within its single call.
  vcfload::ReconvertCells(table);
  vcfload::JoinAddressColumns(table);
  vcfload::SplitNameColumns(table);
  vcfload::StripApplePrefix(table);
  return table;
}

struct ShapeCase {
  const char* name;
  std::string text;
  // Only the streaming call receives this flag; the card road gets the text alone, so the flag
  // must not make the two tables differ.
  bool utf8;  // the text is known to be UTF-8
};

class ReadCardsToTableTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ReadCardsToTableTest, SameTableAsTheCardRoad) {
  const std::atomic<bool> cancel{false};
  const ColumnTable expected = ThroughCards(GetParam().text);
  ColumnTable streamed;
  ASSERT_TRUE(vcfload::ReadCardsToTable(GetParam().text, GetParam().utf8, cancel, nullptr, streamed));
  // Field ids are compared as well as cells, so columns in another order fail even when they hold
  // the same values.
  EXPECT_EQ(streamed.FieldIds(), expected.FieldIds());
  EXPECT_EQ(streamed.ColumnsView(), expected.ColumnsView());
}

// Tests below pick shapes 0 and 2 by position, so a new shape belongs at the end. In
// escapes_by_version the second card gives VERSION after N and NOTE, so a streaming reader meets
// those values before it knows the version whose escapes apply.
const ShapeCase kShapes[] = {
    {"phone_exports",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Li;Lei;;;\r\nTEL:1\r\nTEL:2\r\n"
     "ADR;TYPE=HOME:;;Main St 5;Town;;100000;China\r\nX-QQ:x-apple:456\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0\r\nTEL;CELL:3\r\n"
     "X-CUSTOM;TYPE=QQ:123\r\nEND:VCARD\r\n",
     true},
    {"escapes_by_version",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O\\;Neil;Ann;;;\r\nNOTE:a\\, b\\nc \\\\ d\r\nADR:;;Main\\, 5;Town;;;\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nN:Wu;Di\\\\;x\r\nNOTE:C:\\new\\; x\r\nVERSION:2.1\r\nADR:a\\;b\r\nEND:VCARD\r\n",
     true},
    // GBK bytes behind quoted-printable, one with a trail byte that is a
    // backslash (0x5C), in the structured values too.
    {"code_page_values",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=GBK;ENCODING=QUOTED-PRINTABLE:=D5=C5;=C8=FD\r\n"
     "ADR;ENCODING=QUOTED-PRINTABLE:;;=D0=5C;=C8=FD;;1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=B1=5C=D7=A2\r\n"
     "X-QQ;ENCODING=QUOTED-PRINTABLE:x-apple:=D5=C5\r\nEND:VCARD\r\n",
     true},
    {"raw_code_page_file", "BEGIN:VCARD\nN:\xD5\xC5;\xC8\xFD\nFN:\xD5\xC5\xC8\xFD\nEND:VCARD\n", false},
    // Empty values take a column and leave it empty for the next value.
    {"empty_values_and_repeats",
     "BEGIN:VCARD\nTEL:\nTEL:1\nTEL:\nTEL:2\nN:\nN:A;B\nADR:\nADR:x\nADR:a;b\nADR:;;;;;;\nEND:VCARD\n"
     "BEGIN:VCARD\nTEL:3\nN:C\nEMAIL:e\nADR:;;s;l;r;p;c;extra;more\nEND:VCARD\n",
     true},
    {"qq_forms",
     "BEGIN:VCARD\nX-QQ:x-apple:\nX-QQ:x-apple::5\nX-QQ:x-apple:7:8\nX-OTHER;QQ:x-apple\nX-QQ:X-APPLE:9\n"
     "END:VCARD\n",
     true},
    {"cards_without_known_properties",
     "BEGIN:VCARD\nEND:VCARD\nBEGIN:VCARD\nX-ONLY:1\nEND:VCARD\nBEGIN:VCARD\nFN:a\nAGENT:\nBEGIN:VCARD\n"
     "FN:inner\nEND:VCARD\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nFN:unclosed\n",
     true},
    {"nothing", "BEGIN:VCARD\nEND:VCARD\n", true},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ReadCardsToTableTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ShapeCase>& i) { return i.param.name; });

TEST(ReadCardsToTableTest, GbkValuesAreConverted) {
  const std::atomic<bool> cancel{false};
  ColumnTable table;
  ASSERT_TRUE(vcfload::ReadCardsToTable(kShapes[2].text, true, cancel, nullptr, table));
  ASSERT_EQ(table.ColumnCount(), 6u);
  // The family and given names are the last two of the six columns, although N is the first
  // property after VERSION. The bytes D5 C5 and C8 FD must come out as the UTF-8 text below.
  EXPECT_EQ(table.GetFieldId(table.ColumnCount() - 2), kFieldFamilyName);
  EXPECT_EQ(table.GetConstColumn(table.ColumnCount() - 2), ColumnTable::Column{"张"});
  EXPECT_EQ(table.GetConstColumn(table.ColumnCount() - 1), ColumnTable::Column{"三"});
}

TEST(ReadCardsToTableTest, CancelLeavesNoTable) {
  const std::atomic<bool> cancel{true};
  std::atomic<uint32_t> progress{0};
  // The table starts with cells in it, so the empty table at the end shows that a cancelled read
  // clears what was there.
  ColumnTable table(2, 2);
  EXPECT_FALSE(vcfload::ReadCardsToTable(kShapes[0].text, true, cancel, &progress, table));
  EXPECT_TRUE(table.IsEmpty());
}

}  // namespace
