#include "engine/vcard/VCardPartedRead.h"
#include "engine/vcard/VCardTableStream.h"
#include "tests/support/vcard/VCardCardRoute.h"
#include "tests/support/vcard/VCardReader.h"
#include "tests/support/vcard/VCardTableConverter.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/table/FieldId.h"
#include "foundation/base/ParallelTasks.h"
#include "foundation/text/Utf8.h"
#include "tests/support/GTest.h"

namespace {

// The table the card road gives, every card first.
ColumnTable ThroughCards(const std::string& text) {
  const std::atomic<bool> cancel{false};
  ColumnTable table;
  EXPECT_TRUE(vcfload::MapCardsToTable(RawVCardParser::SplitCards(text), vcfload::TextCharsetOf(text), cancel, nullptr, table));
  return table;
}

struct ShapeCase {
  const char* name;
  std::string text;
};

class ReadCardsToTableTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ReadCardsToTableTest, SameTableAsTheCardRoad) {
  const std::atomic<bool> cancel{false};
  const ColumnTable expected = ThroughCards(GetParam().text);
  ColumnTable streamed;
  ASSERT_EQ(vcfload::ReadCardsToTable(GetParam().text, vcfload::TextCharsetOf(GetParam().text), cancel, nullptr, streamed), LoadResult::kOk);
  EXPECT_EQ(streamed.FieldIds(), expected.FieldIds());
  EXPECT_EQ(streamed.ColumnsView(), expected.ColumnsView());
}

const ShapeCase kShapes[] = {
    {"phone_exports",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Li;Lei;;;\r\nTEL:1\r\nTEL:2\r\n"
     "ADR;TYPE=HOME:;;Main St 5;Town;;100000;China\r\nX-QQ:x-apple:456\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0\r\nTEL;CELL:3\r\n"
     "X-CUSTOM;TYPE=QQ:123\r\nEND:VCARD\r\n"},
    {"escapes_by_version",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O\\;Neil;Ann;;;\r\nNOTE:a\\, b\\nc \\\\ d\r\nADR:;;Main\\, "
     "5;Town;;;\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nN:Wu;Di\\\\;x\r\nNOTE:C:\\new\\; x\r\nVERSION:2.1\r\nADR:a\\;b\r\nEND:VCARD\r\n"},
    // GBK bytes behind quoted-printable, one with a trail byte that is a
    // backslash (0x5C), in the structured values too.
    {"code_page_values",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=GBK;ENCODING=QUOTED-PRINTABLE:=D5=C5;=C8=FD\r\n"
     "ADR;ENCODING=QUOTED-PRINTABLE:;;=D0=5C;=C8=FD;;1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=B1=5C=D7=A2\r\n"
     "X-QQ;ENCODING=QUOTED-PRINTABLE:x-apple:=D5=C5\r\nEND:VCARD\r\n"},
    {"raw_code_page_file", "BEGIN:VCARD\nN:\xD5\xC5;\xC8\xFD\nFN:\xD5\xC5\xC8\xFD\nEND:VCARD\n"},
    // Empty values take a column and leave it empty for the next value.
    {"empty_values_and_repeats",
     "BEGIN:VCARD\nTEL:\nTEL:1\nTEL:\nTEL:2\nN:\nN:A;B\nADR:\nADR:x\nADR:a;b\nADR:;;;;;;\nEND:VCARD\n"
     "BEGIN:VCARD\nTEL:3\nN:C\nEMAIL:e\nADR:;;s;l;r;p;c;extra;more\nEND:VCARD\n"},
    // A bare tel: scheme leaves the number empty, so the next TEL fills it.
    {"empty_tel_uri", "BEGIN:VCARD\nTEL:tel:\nTEL:TEL:\nTEL:2\nEND:VCARD\n"},
    // A number of bytes that convert to nothing (a UTF-16 byte order mark)
    // still took its cell.
    {"tel_of_a_byte_order_mark", "BEGIN:VCARD\nTEL:\xFE\xFF\nTEL:3\nEND:VCARD\n"},
    // The scheme is looked for before the bytes are converted (which drops
    // the NUL).
    {"tel_scheme_behind_a_nul", std::string("BEGIN:VCARD\nTEL:TEL\0:\xFE\nEND:VCARD\n", 33)},
    {"qq_forms",
     "BEGIN:VCARD\nX-QQ:x-apple:\nX-QQ:x-apple::5\nX-QQ:x-apple:7:8\nX-OTHER;QQ:x-apple\nX-QQ:X-APPLE:9\n"
     "END:VCARD\n"},
    {"cards_without_known_properties",
     "BEGIN:VCARD\nEND:VCARD\nBEGIN:VCARD\nX-ONLY:1\nEND:VCARD\nBEGIN:VCARD\nFN:a\nAGENT:\nBEGIN:VCARD\n"
     "FN:inner\nEND:VCARD\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nFN:unclosed\n"},
    {"nothing", "BEGIN:VCARD\nEND:VCARD\n"},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ReadCardsToTableTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ShapeCase>& i) { return i.param.name; });

const vcfload::PartRunner kOnAllCores = [](size_t count, const std::function<void(size_t)>& task) {
  RunParallel(count, 4, task);
};
const vcfload::PartRunner kLastFirst = [](size_t count, const std::function<void(size_t)>& task) {
  for (size_t i = count; i-- > 0;) task(i);
};

// Every shape, and all of them one after the other (columns a later part
// makes first, a cut candidate inside a card that holds another), read in
// parts of every size from one byte up: the table of one reading.
TEST(ReadCardsToTableInPartsTest, SameTableAsOneReading) {
  std::vector<ShapeCase> texts(std::begin(kShapes), std::end(kShapes));
  ShapeCase all{"all", ""};
  for (const ShapeCase& shape : kShapes) all.text += shape.text;
  texts.push_back(all);
  const std::atomic<bool> cancel{false};
  for (const ShapeCase& shape : texts) {
    ColumnTable whole;
    ASSERT_EQ(vcfload::ReadCardsToTable(shape.text, vcfload::TextCharsetOf(shape.text), cancel, nullptr, whole), LoadResult::kOk);
    for (size_t part_bytes : {size_t{1}, size_t{30}, size_t{100}, shape.text.size() / 2, shape.text.size()}) {
      for (const vcfload::PartRunner* runner : {&kOnAllCores, &kLastFirst}) {
        ColumnTable parts(1, 1);
        ASSERT_EQ(vcfload::ReadCardsToTableInParts(shape.text, vcfload::TextCharsetOf(shape.text), cancel, nullptr, part_bytes, *runner, parts),
                  LoadResult::kOk);
        EXPECT_EQ(parts.FieldIds(), whole.FieldIds()) << shape.name << ", parts of " << part_bytes;
        EXPECT_EQ(parts.ColumnsView(), whole.ColumnsView()) << shape.name << ", parts of " << part_bytes;
      }
    }
  }
}

// A file in memory, read as the load job reads one from disk; a file that
// "shrinks" gives short reads from that size on.
struct MemoryFile {
  std::string bytes;
  size_t readable = std::string::npos;
  vcfload::ReadBytesAt Reader() const {
    return [this](uint64_t offset, char* out, size_t size) -> size_t {
      const size_t end = std::min(bytes.size(), readable);
      if (offset >= end) return 0;
      const size_t n = std::min<size_t>(size, end - offset);
      std::memcpy(out, bytes.data() + offset, n);
      return n;
    };
  }
};

std::string ManyCards() {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Li;" + std::to_string(i) + "\r\nTEL:" + std::to_string(100 + i) + "\r\n";
    if (i % 7 == 3) text += "TEL:2\r\nEMAIL:a@b\r\nNOTE:" + std::string(300, 'x') + "\r\n";  // columns a later part makes
    if (i == 20) text += "PHOTO;ENCODING=b:" + std::string(5000, 'Q') + "\r\n";  // a card over many parts
    text += "END:VCARD\r\n";
  }
  return text;
}

TEST(ReadCardFileInPartsTest, SameTableAsTheWholeText) {
  const std::atomic<bool> cancel{false};
  const std::string cards = ManyCards();
  ColumnTable whole;
  ASSERT_EQ(vcfload::ReadCardsToTable(cards, vcfload::TextCharsetOf(cards), cancel, nullptr, whole), LoadResult::kOk);
  ASSERT_EQ(whole.RowCount(), 40u);
  for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
    MemoryFile file{mark + cards};
    for (size_t part_bytes : {size_t{1}, size_t{64}, size_t{1000}, size_t{100000}}) {
      for (const vcfload::PartRunner* runner : {&kOnAllCores, &kLastFirst}) {
        ColumnTable table;
        std::atomic<uint32_t> progress{0};
        ASSERT_EQ(vcfload::ReadCardFileInParts(file.bytes.size(), file.Reader(), cancel, &progress, part_bytes,
                                               *runner, table),
                  vcfload::FileReadOutcome::kRead)
            << "parts of " << part_bytes << (mark.empty() ? "" : ", with a mark");
        EXPECT_EQ(table.FieldIds(), whole.FieldIds());
        EXPECT_EQ(table.ColumnsView(), whole.ColumnsView());
        EXPECT_EQ(progress.load(), 100u);
      }
    }
  }
}

TEST(ReadCardFileInPartsTest, WhatItCannotReadGoesBackToTheWholeRoad) {
  const std::atomic<bool> cancel{false};
  const std::string cards = ManyCards();
  struct Case {
    const char* name;
    MemoryFile file;
  };
  const Case cases[] = {
      {"utf16_mark", {"\xFF\xFE" + cards}},
      {"not_utf8_late", {cards + "BEGIN:VCARD\nFN:\xD5\xC5\nEND:VCARD\n"}},
      {"shrank_while_read", {cards, cards.size() / 2}},
      {"cut_inside_a_card", {cards + "BEGIN:VCARD\nAGENT:\nBEGIN:VCARD\nFN:in\nEND:VCARD\nFN:out\nEND:VCARD\n" + cards}},
      {"line_many_parts_long", {cards + "BEGIN:VCARD\nPHOTO:" + std::string(300000, 'Q') + "\nEND:VCARD\n" + cards}},
  };
  for (const Case& c : cases) {
    ColumnTable table(1, 1);
    EXPECT_EQ(vcfload::ReadCardFileInParts(c.file.bytes.size(), c.file.Reader(), cancel, nullptr, 64, kOnAllCores,
                                           table),
              vcfload::FileReadOutcome::kReadWhole)
        << c.name;
    EXPECT_TRUE(table.IsEmpty()) << c.name;
  }
}

TEST(ReadCardFileInPartsTest, CancelIsCancel) {
  const std::atomic<bool> cancel{true};
  MemoryFile file{ManyCards()};
  ColumnTable table(1, 1);
  EXPECT_EQ(vcfload::ReadCardFileInParts(file.bytes.size(), file.Reader(), cancel, nullptr, 64, kOnAllCores, table),
            vcfload::FileReadOutcome::kCancelled);
  EXPECT_TRUE(table.IsEmpty());
}

TEST(ReadCardsToTableInPartsTest, CutsOnlyAfterAWholeEndLine) {
  const std::string text =
      "BEGIN:VCARD\nNOTE:a\nEND:VCARD\n folded\nEND:VCARD\nBEGIN:VCARD\n  END:VCARD\nEND:VCARD \r\nBEGIN:VCARD\n";
  // The first END line is continued by the fold and the third is one; the
  // fourth, blanks and CR aside, is whole.
  EXPECT_EQ(RawVCardParser::NextCardCut(text, 0), text.find("END:VCARD\nBEGIN") + 10);
  EXPECT_EQ(RawVCardParser::NextCardCut(text, text.find("  END")), text.rfind("BEGIN"));
  EXPECT_EQ(RawVCardParser::NextCardCut(text, text.rfind("BEGIN")), std::string::npos);
  EXPECT_EQ(RawVCardParser::NextCardCut("END:VCARD", 0), std::string::npos);
}

TEST(ReadCardsToTableInPartsTest, CancelLeavesNoTable) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += kShapes[0].text;
  const std::atomic<bool> cancel{true};
  std::atomic<uint32_t> progress{0};
  ColumnTable table(2, 2);
  EXPECT_EQ(vcfload::ReadCardsToTableInParts(text, vcfload::TextCharsetOf(text), cancel, &progress, 100, kOnAllCores, table),
            LoadResult::kCancelled);
  EXPECT_TRUE(table.IsEmpty());
}

TEST(ReadCardsToTableInPartsTest, ProgressReachesTheWholeText) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += kShapes[1].text;
  const std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  ColumnTable table;
  ASSERT_EQ(vcfload::ReadCardsToTableInParts(text, vcfload::TextCharsetOf(text), cancel, &progress, 200, kOnAllCores, table), LoadResult::kOk);
  EXPECT_EQ(table.RowCount(), 100u);
  EXPECT_EQ(progress.load(), 100u);
}

TEST(ReadCardsToTableTest, GbkValuesAreConverted) {
  const std::atomic<bool> cancel{false};
  ColumnTable table;
  ASSERT_EQ(vcfload::ReadCardsToTable(kShapes[2].text, vcfload::TextCharsetOf(kShapes[2].text), cancel, nullptr, table), LoadResult::kOk);
  ASSERT_EQ(table.ColumnCount(), 6u);
  EXPECT_EQ(table.GetFieldId(table.ColumnCount() - 2), kFieldFamilyName);
  EXPECT_EQ(table.GetConstColumn(table.ColumnCount() - 2), ColumnTable::Column{"张"});
  EXPECT_EQ(table.GetConstColumn(table.ColumnCount() - 1), ColumnTable::Column{"三"});
}

TEST(ReadCardsToTableTest, CancelLeavesNoTable) {
  const std::atomic<bool> cancel{true};
  std::atomic<uint32_t> progress{0};
  ColumnTable table(2, 2);
  EXPECT_EQ(vcfload::ReadCardsToTable(kShapes[0].text, vcfload::TextCharsetOf(kShapes[0].text), cancel, &progress, table), LoadResult::kCancelled);
  EXPECT_TRUE(table.IsEmpty());
}

}  // namespace

namespace {

// One property line read on every road into a table: the card route, the
// streaming road and the strict reader's conversion; each gives the cells
// of the line's one card.
struct LineCase {
  const char* name;
  std::string line;
  std::vector<std::pair<int32_t, std::string>> cells;  // non-empty cells, in column order
};

std::vector<std::pair<int32_t, std::string>> NonEmptyCells(const ColumnTable& table) {
  std::vector<std::pair<int32_t, std::string>> cells;
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    for (size_t r = 0; r < table.RowCount(); ++r) {
      const std::string cell(table.GetConstColumn(c)[r]);
      if (!cell.empty()) cells.emplace_back(table.GetFieldId(c), cell);
    }
  }
  return cells;
}

class PropertyLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(PropertyLineTest, EveryRoadReadsTheLineAlike) {
  const std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\n" + GetParam().line + "\r\nEND:VCARD\r\n";
  const std::atomic<bool> cancel{false};
  EXPECT_EQ(NonEmptyCells(ThroughCards(text)), GetParam().cells) << "card route";
  ColumnTable streamed;
  ASSERT_EQ(vcfload::ReadCardsToTable(text, vcfload::TextCharsetOf(text), cancel, nullptr, streamed), LoadResult::kOk);
  EXPECT_EQ(NonEmptyCells(streamed), GetParam().cells) << "streaming road";
  std::istringstream in(text);
  std::vector<VCard> cards;
  VCardReader(in).ReadAll(cards);
  ColumnTable converted;
  ASSERT_TRUE(VCardTableConverter().ConvertCards(cards, converted));
  EXPECT_EQ(NonEmptyCells(converted), GetParam().cells) << "strict reader";
}

// ADR: every non-empty component, in the value's order, joined by a blank
// (keeping only the street lost the town and the postal code).
const LineCase kLines[] = {
    {"adr_all_components", "ADR:PO 1;Apt 2;Main St 5;Town;Region;100000;China",
     {{kFieldAddress, "PO 1 Apt 2 Main St 5 Town Region 100000 China"}}},
    {"adr_street_town_code", "ADR:;;Main St 5;Town;;100000;", {{kFieldAddress, "Main St 5 Town 100000"}}},
    {"adr_two_components", "ADR:a;b", {{kFieldAddress, "a b"}}},
    {"adr_escaped", "ADR:;;Main\\, 5\\;6;Town;;;", {{kFieldAddress, "Main, 5;6 Town"}}},
    {"adr_empty", "ADR:;;;;;;", {}},
    {"name_parts", "N:Li;Lei;;;", {{kFieldFamilyName, "Li"}, {kFieldGivenName, "Lei"}}},
    {"qq_scheme", "X-QQ:x-apple:456", {{kFieldQq, "456"}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, PropertyLineTest, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LineCase>& i) { return i.param.name; });

}  // namespace

namespace {

// Files as phones and address books write them, read on both load routes
// (the card route and the streaming road, whole and in parts): the cells of
// the table, in column order.
struct FileCase {
  const char* name;
  std::string text;
  std::vector<std::pair<int32_t, std::string>> cells;
};

class RealWorldFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(RealWorldFileTest, BothRoutesReadTheFileAlike) {
  const std::string& text = GetParam().text;
  const std::atomic<bool> cancel{false};
  EXPECT_EQ(NonEmptyCells(ThroughCards(text)), GetParam().cells) << "card route";
  ColumnTable streamed;
  ASSERT_EQ(vcfload::ReadCardsToTable(text, vcfload::TextCharsetOf(text), cancel, nullptr, streamed), LoadResult::kOk);
  EXPECT_EQ(NonEmptyCells(streamed), GetParam().cells) << "streaming road";
  for (size_t c = 0; c < streamed.ColumnCount(); ++c) {
    for (size_t r = 0; r < streamed.RowCount(); ++r) EXPECT_TRUE(IsValidUtf8(streamed.GetConstColumn(c)[r]));
  }
  ColumnTable parts;
  ASSERT_EQ(vcfload::ReadCardsToTableInParts(text, vcfload::TextCharsetOf(text), cancel, nullptr, 16, kLastFirst, parts),
            LoadResult::kOk);
  EXPECT_EQ(NonEmptyCells(parts), GetParam().cells) << "in parts";
}

const FileCase kFiles[] = {
    // Names and parameter names are matched without regard to case.
    {"lower_case_names",
     "begin:vcard\r\nversion:2.1\r\nfn:Ann\r\nTel;type=cell:138\r\nnote:C:\\new\r\nend:vcard\r\n",
     {{kFieldFullName, "Ann"}, {kFieldTel, "138"}, {kFieldNote, "C:\\new"}}},
    // The value's own CHARSET decides: these GB2312 bytes also look like
    // UTF-8.
    {"charset_parameter",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=GB2312;ENCODING=QUOTED-PRINTABLE:=D6=A3;=CE=B0\r\n"
     "NOTE;charset=\"gbk\";encoding=quoted-printable:=D6=A3\r\nEND:VCARD\r\n",
     {{kFieldNote, "郑"}, {kFieldFamilyName, "郑"}, {kFieldGivenName, "伟"}}},
    {"charset_utf8_declared",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E9=83=91\r\nEND:VCARD\r\n",
     {{kFieldFullName, "郑"}}},
    // Bytes no charset explains still give a UTF-8 cell.
    {"undecodable_bytes",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:a=FF=FEb\r\nEND:VCARD\r\n",
     {{kFieldNote, "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"}}},
    {"unclosed_last_card",
     "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:B\r\nTEL:1\r\n",
     {{kFieldFullName, "A"}, {kFieldFullName, "B"}, {kFieldTel, "1"}}},
    {"only_card_unclosed", "BEGIN:VCARD\nVERSION:3.0\nFN:Solo", {{kFieldFullName, "Solo"}}},
    {"cr_only_line_ends",
     "BEGIN:VCARD\rVERSION:3.0\rFN:Ann\rNOTE:fol\r ded\rEND:VCARD\rBEGIN:VCARD\rFN:Bo\rEND:VCARD\r",
     {{kFieldFullName, "Ann"}, {kFieldFullName, "Bo"}, {kFieldNote, "folded"}}},
    {"tel_uri", "BEGIN:VCARD\r\nVERSION:4.0\r\nTEL;VALUE=uri:tel:+86-138-0013-8000\r\nEND:VCARD\r\n",
     {{kFieldTel, "+86-138-0013-8000"}}},
    // Our 2.1 writer doubles a backslash that ends a component.
    {"backslash_escapes_21", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:end\\\\;x\\;y\r\nEND:VCARD\r\n",
     {{kFieldFamilyName, "end\\"}, {kFieldGivenName, "x;y"}}},
    // A mail program's quotes: a pair that is no escape loses its backslash.
    {"backslash_pairs_that_are_no_escape",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:say \\\"hi\\\"\\, C:\\\\x\r\nEND:VCARD\r\n",
     {{kFieldNote, "say \"hi\", C:\\x"}}},
    // Lines a phone ran a value over, a backslash ending each in 2.1.
    {"value_over_plain_lines",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nTITLE:Sales\r\nSouth India\r\nADR:;;a\\\r\nb;c;;;;\r\nEND:VCARD\r\n",
     {{kFieldTitle, "Sales\nSouth India"}, {kFieldAddress, "a\nb c"}}},
    {"lost_end_keeps_the_cards_after",
     "BEGIN:VCARD\r\nFN:A\r\nBEGIN:VCARD\r\nFN:B\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:C\r\nEND:VCARD\r\n",
     {{kFieldFullName, "A"}, {kFieldFullName, "B"}, {kFieldFullName, "C"}}},
    // 8-bit values in their CHARSET, the second byte 0x5C of Shift_JIS and
    // Big5 no escape; the unencoded values of the file in UTF-8.
    {"declared_charsets_of_raw_values",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN;CHARSET=SHIFT_JIS:\x90\x5C;\x83\x5C\r\nNOTE;CHARSET=BIG5:\xB3\x5C\\, "
     "\xA5\x5C\r\nTITLE;CHARSET=ISO-8859-1:Caf\xE9\r\nORG;CHARSET=EUC-KR:\xB1\xE8\r\nFN:\xE5\xBC\xA0\r\nEND:VCARD\r\n",
     {{kFieldNote, "許, 功"}, {kFieldTitle, "Café"}, {kFieldOrg, "김"}, {kFieldFullName, "张"},
      {kFieldFamilyName, "申"}, {kFieldGivenName, "ソ"}}},
    // A name the charset layer does not know, or bytes its charset lacks:
    // the file's charset; UTF-8 with a stray byte keeps the rest.
    {"declared_charset_that_does_not_read",
     "BEGIN:VCARD\r\nFN;CHARSET=X-UNKNOWN:\xE5\xBC\xA0\r\nNOTE;CHARSET=UTF-8:\xE5\xBC\xA0\x80\r\n"
     "TITLE;CHARSET=SHIFT_JIS:\xE5\xBC\xA0\xE4\xB8\x89\xFF\r\nEND:VCARD\r\n",
     {{kFieldFullName, "张"}, {kFieldNote, "张\xEF\xBF\xBD"}, {kFieldTitle, "张三\xEF\xBF\xBD"}}},
    // A UTF-8 file with one stray byte is UTF-8 still; a GBK file without
    // any CHARSET is GBK.
    {"utf8_file_with_a_stray_byte",
     "BEGIN:VCARD\r\nN:\xE6\x9D\x8E;\xE5\x9B\x9B\r\nORG:\xE5\x8C\x97\xFF\xE4\xBA\xAC\r\nEND:VCARD\r\n",
     {{kFieldOrg, "北\xEF\xBF\xBD京"}, {kFieldFamilyName, "李"}, {kFieldGivenName, "四"}}},
    {"gbk_file_without_charset", "BEGIN:VCARD\r\nN:\xCD\xF5;\xD0\xA1\xC3\xF7\r\nNOTE:\xB1\x5C\r\nEND:VCARD\r\n",
     {{kFieldNote, "盶"}, {kFieldFamilyName, "王"}, {kFieldGivenName, "小明"}}},
    // Quoted-printable UTF-8 with one stray byte: UTF-8, the byte U+FFFD.
    {"quoted_printable_utf8_with_a_stray_byte",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0=80=E4=B8=89\r\n"
     "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E4=B8=89=80\r\nEND:VCARD\r\n",
     {{kFieldFullName, "张\xEF\xBF\xBD三"}, {kFieldNote, "三\xEF\xBF\xBD"}}},
};

INSTANTIATE_TEST_SUITE_P(Files, RealWorldFileTest, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& i) { return i.param.name; });

// A card of 100,000 TEL lines opens as many columns; with the cards after it
// the table would pass the limit, which is found before it grows.
TEST(ReadCardsToTableTest, TooManyCellsIsTooLarge) {
  std::string text = "BEGIN:VCARD\r\n";
  for (int i = 0; i < 100000; ++i) text += "TEL:1\r\n";
  text += "END:VCARD\r\n";
  const std::string one_card = text;
  for (int i = 0; i < 200; ++i) text += "BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n";
  const std::atomic<bool> cancel{false};
  ColumnTable table(1, 1);
  EXPECT_EQ(vcfload::ReadCardsToTable(text, vcfload::TextCharsetOf(text), cancel, nullptr, table), LoadResult::kTooLarge);
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(vcfload::ReadCardsToTableInParts(text, vcfload::TextCharsetOf(text), cancel, nullptr, 4096, kOnAllCores, table),
            LoadResult::kTooLarge);
  EXPECT_TRUE(table.IsEmpty());
  // The one card alone is read.
  ASSERT_EQ(vcfload::ReadCardsToTable(one_card, vcfload::TextCharsetOf(one_card), cancel, nullptr, table), LoadResult::kOk);
  EXPECT_EQ(table.RowCount(), 1u);
}

}  // namespace
