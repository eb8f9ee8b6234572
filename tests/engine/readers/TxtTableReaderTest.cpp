#include "engine/readers/TxtTableReader.h"

#include <string>
#include <vector>

#include "tests/support/GTest.h"

namespace {

struct TxtCase {
  const char* name;
  std::u16string text;
  char16_t delimiter;
  RowTable columns;
};

class SplitTxtTableTest : public testing::TestWithParam<TxtCase> {};

TEST_P(SplitTxtTableTest, Columns) {
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  RowTable columns;
  ASSERT_TRUE(SplitTxtTable(GetParam().text, GetParam().delimiter, columns, cancel, &progress));
  EXPECT_EQ(columns, GetParam().columns);
  EXPECT_EQ(progress.load(), 100u);
}

const TxtCase kTxtCases[] = {
    {"pipe_with_empty_line", u"a|b\n\nc", u'|', {{"a", "c"}, {"b", ""}}},
    {"trailing_delimiter", u"a|\n", u'|', {{"a"}}},
    {"leading_delimiter", u"|a\n", u'|', {{""}, {"a"}}},
    {"tab_and_crlf", u"张三\t138\r\n李四\t139\r\n", u'\t', {{"张三", "李四"}, {"138", "139"}}},
    {"comma_keeps_quotes", u"\"x, y\"\n", u',', {{"\"x"}, {" y\""}}},
    {"space", u"a b  c", u' ', {{"a"}, {"b"}, {""}, {"c"}}},
    // A lone CR ends a line, as in a file saved the classic Mac way.
    {"lone_cr_ends_a_line", u"a\rb;c\n", u';', {{"a", "b"}, {"", "c"}}},
    {"cr_only_lines", u"a;b\rc;d\r\re\r", u';', {{"a", "c", "e"}, {"b", "d", ""}}},
    {"empty", u"", u',', {}},
    // The text is converted whole and cut by byte offsets: cells of two-,
    // three- and four-byte characters, a wide delimiter, ragged rows.
    {"wide_delimiter", u"é，张三\r\n\U0001F600，\n，ü，x", u'，',
     {{"é", "\xF0\x9F\x98\x80", ""}, {"张三", "", "ü"}, {"", "", "x"}}},
    {"encoding_edges", u"\u007F\u0080|\u07FF\u0800|\uFFFF\U00010000\U0010FFFF", u'|',
     {{"\x7F\xC2\x80"}, {"\xDF\xBF\xE0\xA0\x80"}, {"\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"}}},
    {"pair_before_crlf", u"a;\U0001F600\r\nb\r\n", u';', {{"a", "b"}, {"\xF0\x9F\x98\x80", ""}}},
};

INSTANTIATE_TEST_SUITE_P(Texts, SplitTxtTableTest, testing::ValuesIn(kTxtCases),
                         [](const testing::TestParamInfo<TxtCase>& i) { return i.param.name; });

// A lone surrogate cannot be cut from a whole-text conversion safely; each
// cell must read as its own conversion, and the cells after it stay right.
TEST(SplitTxtTableTest, LoneSurrogatesConvertCellByCell) {
  const std::u16string high(1, char16_t{0xD83D});
  const std::u16string low(1, char16_t{0xDE00});
  const std::vector<std::vector<std::u16string>> rows = {
      {u"a" + high, u"张三"}, {low + u"b", u"\U0001F600"}, {high, low}, {u"x", u"é"}};
  std::u16string text;
  RowTable expected(2);
  for (const auto& row : rows) {
    text += row[0] + u"\t" + row[1] + u"\n";
    for (size_t c = 0; c < 2; ++c) expected[c].push_back(WideToUtf8Cell(row[c]));
  }
  std::atomic<bool> cancel{false};
  RowTable columns;
  ASSERT_TRUE(SplitTxtTable(text, u'\t', columns, cancel, nullptr));
  EXPECT_EQ(columns, expected);
  EXPECT_EQ(columns[1][3], "é");
}

TEST(SplitTxtTableTest, CancelLeavesTheColumns) {
  std::atomic<bool> cancel{true};
  RowTable columns = {{"kept"}};
  EXPECT_FALSE(SplitTxtTable(u"a,b\nc,d\n", u',', columns, cancel, nullptr));
  EXPECT_EQ(columns, (RowTable{{"kept"}}));
}

TEST(TxtLinesTest, FirstLinePickAndDrop) {
  std::vector<std::u16string> cells;
  ASSERT_TRUE(SplitFirstLine(u"a,b,\r\nc", u',', cells));
  EXPECT_EQ(cells, (std::vector<std::u16string>{u"a", u"b", u""}));
  ASSERT_TRUE(SplitFirstLine(u"", u',', cells));
  EXPECT_EQ(cells, (std::vector<std::u16string>{u""}));

  EXPECT_EQ(PickLine(u"a\r\nb\r\n", 1), u"b");
  EXPECT_EQ(PickLine(u"a\r\nb\r\n", 5), u"");
  EXPECT_EQ(PickLine(u"a\nb", 1), u"b");

  const std::pair<std::u16string, std::u16string> drops[] = {
      {u"x\ny\nz", u"y\nz"},
      {u"x\n", u""},
      {u"x", u""},  // a single line is the header: no contact is left
      {u"", u""},
  };
  for (auto [in, out] : drops) {
    ASSERT_TRUE(DropFirstLine(in));
    EXPECT_EQ(in, out);
  }
}

}  // namespace
