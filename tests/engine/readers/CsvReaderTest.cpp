#include "engine/readers/CsvReader.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/base/ParallelTasks.h"
#include "tests/support/GTest.h"

namespace {

struct CsvCase {
  const char* name;
  std::string text;
  std::string separator;
  RowTable rows;
};

class SplitCsvTextTest : public testing::TestWithParam<CsvCase> {};

TEST_P(SplitCsvTextTest, Rows) {
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  EXPECT_EQ(SplitCsvText(GetParam().text, GetParam().separator, cancel, &progress), GetParam().rows);
  EXPECT_LE(progress.load(), 100u);

  // Straight into columns: the rows padded and transposed.
  RowTable expected = GetParam().rows;
  PadTableRows(expected, std::string());
  TransposeTable(expected);
  ColumnTable::Columns columns;
  EXPECT_EQ(SplitCsvColumns(GetParam().text, GetParam().separator, cancel, nullptr, columns),
            GetParam().rows.size());
  ASSERT_EQ(columns.size(), expected.size());
  for (size_t c = 0; c < columns.size(); ++c) EXPECT_EQ(columns[c], ColumnTable::Column(expected[c])) << c;
}

const CsvCase kCsvCases[] = {
    {"unquoted", "a,b,c\r\nd,,f\ng,", ",", {{"a", "b", "c"}, {"d", "", "f"}, {"g"}}},
    {"empty_line_is_an_empty_row", "a\n\nb\n", ",", {{"a"}, {}, {"b"}}},
    {"multi_byte_separator", "a;;;b", ";;", {{"a", ";b"}}},
    {"quoted_commas_and_quotes", "\"x, y\",\"say \"\"hi\"\"\",z\r\n", ",",
     {{"x, y", "say \"hi\"", "z"}}},
    {"quoted_line_breaks", "\"line 1\r\nline 2\",b\r\nc,d\r\n", ",", {{"line 1\r\nline 2", "b"}, {"c", "d"}}},
    {"quoted_empty_is_a_cell", "a,\"\"\n", ",", {{"a", ""}}},
    {"quote_inside_unquoted_field_is_text", "ab\"c,d\n", ",", {{"ab\"c", "d"}}},
    {"text_after_closing_quote_kept", "\"a\"b,c\n", ",", {{"ab", "c"}}},
    {"unclosed_quote_runs_to_the_end", "\"a,b\nc", ",", {{"a,b\nc"}}},
    {"trailing_separator_and_cr", "a,b,\r\n", ",", {{"a", "b"}}},
    {"chinese", "姓名,电话\n张三,13800138000\n", ",", {{"姓名", "电话"}, {"张三", "13800138000"}}},
    {"empty_text", "", ",", {}},
    {"empty_separator", "a,b", "", {}},
    // Classic Mac files end lines in a lone CR.
    {"cr_only_lines", "a,b\rc,d\r\re\r", ",", {{"a", "b"}, {"c", "d"}, {}, {"e"}}},
    {"cr_after_separator_and_quote", "a,\r\"q\"\rb\r\n", ",", {{"a"}, {"q"}, {"b"}}},
    {"quoted_cr_stays", "\"x\ry\",z\r", ",", {{"x\ry", "z"}}},
};

INSTANTIATE_TEST_SUITE_P(Texts, SplitCsvTextTest, testing::ValuesIn(kCsvCases),
                         [](const testing::TestParamInfo<CsvCase>& i) { return i.param.name; });

// Fields of every length around the sixteen bytes the scan takes at once,
// each ended by every kind of stop, and stop bytes that end nothing (the
// first byte of a longer separator).
TEST(SplitCsvTextTest, FieldsOfEveryLengthEndWhereTheyEnd) {
  const std::atomic<bool> cancel{false};
  for (const std::string separator : {",", "::"}) {
    for (const std::string line_end : {"\n", "\r\n", "\r"}) {
      std::string text;
      RowTable expected;
      for (size_t length = 0; length <= 40; ++length) {
        std::string field;
        // A lone ':' inside a field, never at its end (that would join the separator).
        for (size_t i = 0; i < length; ++i)
          field += separator == "::" && i % 7 == 6 && i + 1 < length ? ':' : static_cast<char>('a' + i % 26);
        const std::string last = field + "z";
        text += field + separator + last + line_end;
        expected.push_back({field, last});
      }
      EXPECT_EQ(SplitCsvText(text, separator, cancel, nullptr), expected) << separator << line_end;
    }
  }
}

// One row of many fields among many short rows would pad to more cells than
// a table may have: refused before the cells are made, in one go or in parts.
TEST(SplitCsvBoundsTest, WideRowAmongManyIsTooLarge) {
  std::string text;
  for (int r = 0; r < 1000; ++r) text += "a\n";
  for (int f = 0; f < 70000; ++f) text += "b,";
  text += "c\n";
  std::atomic<bool> cancel{false};
  const PartRunner one_by_one = [](size_t count, const std::function<void(size_t)>& task) {
    for (size_t i = 0; i < count; ++i) task(i);
  };
  for (size_t part_bytes : {size_t{0}, size_t{512}}) {
    ColumnTable::Columns columns;
    bool too_large = false;
    EXPECT_EQ(SplitCsvColumnsInParts(text, ",", cancel, nullptr, part_bytes, one_by_one, columns, &too_large), 0u)
        << part_bytes;
    EXPECT_TRUE(too_large) << part_bytes;
    EXPECT_TRUE(columns.empty()) << part_bytes;
  }
  // The same row alone fits.
  ColumnTable::Columns columns;
  bool too_large = true;
  EXPECT_EQ(SplitCsvColumns(text.substr(2000), ",", cancel, nullptr, columns, &too_large), 1u);
  EXPECT_FALSE(too_large);
}

const PartRunner kOnAllCores = [](size_t count, const std::function<void(size_t)>& task) {
  RunParallel(count, 4, task);
};
const PartRunner kLastFirst = [](size_t count, const std::function<void(size_t)>& task) {
  for (size_t i = count; i-- > 0;) task(i);
};

// Every case, and all of them one after the other (rows that get longer in
// a later part, quoted line breaks and an unclosed quote where parts are
// cut), split in parts of every size: the columns of one split.
TEST(SplitCsvColumnsInPartsTest, SameColumnsAsOneSplit) {
  std::vector<std::pair<std::string, std::string>> texts;
  std::string all;
  for (const CsvCase& c : kCsvCases) {
    if (c.separator == ",") all += c.text + "\n";
    texts.emplace_back(c.text, c.separator);
  }
  texts.emplace_back(all, ",");
  std::string quoted_parts = "a,\"";
  for (int i = 0; i < 40; ++i) quoted_parts += "x\n,y\r\n";
  texts.emplace_back(quoted_parts + "\",b\nc,d,e\n", ",");
  // Fields far longer than a part: quoted with line breaks, unquoted, and
  // text after a closing quote.
  std::string long_fields = "a,\"";
  for (int i = 0; i < 20000; ++i) long_fields += "line\n";
  long_fields += "\"\n" + std::string(300000, 'u') + ",v\n\"q\"" + std::string(300000, 's') + ",w\nend\n";
  texts.emplace_back(long_fields, ",");
  const std::atomic<bool> cancel{false};
  for (const auto& [text, separator] : texts) {
    ColumnTable::Columns whole;
    const size_t rows = SplitCsvColumns(text, separator, cancel, nullptr, whole);
    for (size_t part_bytes : {size_t{1}, size_t{5}, size_t{30}, text.size() / 2 + 1}) {
      for (const PartRunner* runner : {&kOnAllCores, &kLastFirst}) {
        ColumnTable::Columns parts{ColumnTable::Column{"stale"}};
        std::atomic<uint32_t> progress{0};
        EXPECT_EQ(SplitCsvColumnsInParts(text, separator, cancel, &progress, part_bytes, *runner, parts), rows)
            << text << ", parts of " << part_bytes;
        EXPECT_EQ(parts, whole) << text << ", parts of " << part_bytes;
        EXPECT_LE(progress.load(), 100u);
      }
    }
  }
}

TEST(SplitCsvColumnsInPartsTest, CancelGivesNoColumns) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "a,b\n";
  const std::atomic<bool> cancel{true};
  ColumnTable::Columns columns;
  EXPECT_EQ(SplitCsvColumnsInParts(text, ",", cancel, nullptr, 10, kOnAllCores, columns), 0u);
  EXPECT_TRUE(columns.empty());
}

TEST(SplitCsvTextTest, CancelGivesNoRows) {
  std::atomic<bool> cancel{true};
  EXPECT_TRUE(SplitCsvText("a\nb\n", ",", cancel, nullptr).empty());
}

}  // namespace
