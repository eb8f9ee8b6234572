// Table -> vCard -> table: the cells come back as they went, in every
// version and charset the writer offers, through the load job's own road
// (the text converted as the load converts it, then the streaming reader).
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "engine/charset/Charset.h"
#include "engine/convert/BuildVcfText.h"
#include "engine/convert/ConversionResult.h"
#include "engine/table/FieldId.h"
#include "engine/vcard/VCardTableStream.h"
#include "tests/support/GTest.h"
#include "tests/support/vcard/VCardCardRoute.h"

namespace {

using Column = ColumnTable::Column;
using Row = std::map<int32_t, std::string>;

// The cells of one row as they go into the table, and the full name expected back although no such
// column goes in.
struct Contact {
  std::string family, given, note, address;
  std::string full_name;  // the FN written from the name parts
};

// These cells strain the escaping: separators, backslashes at the end of a value, and breaks. In
// "C:\new" the backslash stands before an n and must not come back as a line feed. Chinese names
// join without a space, family first; Latin ones are given name, space, family.
const std::vector<Contact> kEveryCharset = {
    {"张", "三", "第一行\n第二行", "北京市\n朝阳区", "张三"},
    {"O'Neil", "Ann", "a;b,c\\d", "Main St 5; Apt 2", "Ann O'Neil"},
    {"Smith", "end\\", "trailing\\", "x\\", "end\\ Smith"},
    {"李", "", "C:\\new;\\;", "", "李"},
};
// Characters the ANSI code page cannot hold.
const std::vector<Contact> kUtf8Only = {
    {"\xF0\xA0\x80\x80家", "Zoë", "非 BMP \xF0\x9F\x98\x80", "", "\xF0\xA0\x80\x80家Zoë"},
};

// A break comes back as a line feed whichever way the version wrote it
// (3.0 "\n", 2.1 quoted-printable CR LF).
std::string Breaks(std::string text) {
  // Erasing one character removes the CR and leaves the LF at the same position, so searching
  // again from there moves past it.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

// Turns a table into one map per row, keyed by field id, so the order of the columns doesn't
// matter. Empty cells are left out, which makes an empty cell equal to a column that isn't there.
std::vector<Row> Rows(const ColumnTable& table) {
  // An empty table gives no rows, and RowCount is asked only when there are columns to count.
  std::vector<Row> rows(table.IsEmpty() ? 0 : table.RowCount());
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    for (size_t r = 0; r < rows.size(); ++r) {
      const std::string cell(table.GetConstColumn(c)[r]);
      if (!cell.empty()) rows[r][table.GetFieldId(c)] = Breaks(cell);
    }
  }
  return rows;
}

// One way of writing the text; the test runs once for each of the four pairs.
struct Output {
  VcfCharset charset;
  VCardVersion version;
};

class RoundTripTest : public testing::TestWithParam<Output> {};

// Writes the contacts once and reads the text back by two routes, the streaming reader and the
// card-by-card mapping. Both must give the same rows.
TEST_P(RoundTripTest, CellsComeBackAsWritten) {
  std::vector<Contact> contacts = kEveryCharset;
  // The code page has no form for these characters, so in ANSI they would fail the whole build.
  if (GetParam().charset == VcfCharset::kUtf8) contacts.insert(contacts.end(), kUtf8Only.begin(), kUtf8Only.end());
  Column family, given, note, address;
  std::vector<Row> expected;
  for (const Contact& c : contacts) {
    family.emplace_back(c.family);
    given.emplace_back(c.given);
    note.emplace_back(c.note);
    address.emplace_back(c.address);
    Row row = {{kFieldFamilyName, c.family}, {kFieldGivenName, c.given}, {kFieldNote, c.note},
               {kFieldAddress, c.address}, {kFieldFullName, c.full_name}};
    // Drops the empty fields, as Rows does. The erase call returns the next valid iterator, so the
    // loop must not advance again after it.
    for (auto it = row.begin(); it != row.end();) it = it->second.empty() ? row.erase(it) : std::next(it);
    expected.push_back(row);
  }
  const ColumnTable table(std::vector<Column>{family, given, note, address});
  std::atomic<bool> cancel{false};
  ProgressSteps progress({1, 1});
  ConversionResult result = ConversionResult::kSuccess;
  std::string text = BuildVcfText(
      table,
      {GetParam().version, GetParam().charset, {kFieldFamilyName, kFieldGivenName, kFieldNote, kFieldAddress}, false},
      cancel, progress, result);
  ASSERT_EQ(result, ConversionResult::kSuccess);

  // Has to run before either reader: the streaming one takes the charset returned here, and both
  // read the text as it stands after this call.
  const vcfload::VCardTextCharset converted = vcfload::PrepareVCardText(text);
  ColumnTable streamed;
  ASSERT_EQ(vcfload::ReadCardsToTable(text, converted, cancel, nullptr, streamed), LoadResult::kOk);
  EXPECT_EQ(Rows(streamed), expected) << text;
  ColumnTable cards;
  // The same text, cut into separate cards first. A difference here but not above points at the
  // card mapping and not at the writer.
  ASSERT_TRUE(vcfload::MapCardsToTable(RawVCardParser::SplitCards(text), vcfload::TextCharsetOf(text), cancel, nullptr, cards));
  EXPECT_EQ(Rows(cards), expected) << "card route";
}

INSTANTIATE_TEST_SUITE_P(Outputs, RoundTripTest,
                         testing::Values(Output{VcfCharset::kUtf8, kVCard21}, Output{VcfCharset::kUtf8, kVCard30},
                                         Output{VcfCharset::kAnsi, kVCard21}, Output{VcfCharset::kAnsi, kVCard30}),
                         [](const testing::TestParamInfo<Output>& i) {
                           return std::string(i.param.charset == VcfCharset::kAnsi ? "ansi_" : "utf8_") +
                                  (i.param.version == kVCard21 ? "21" : "30");
                         });

}  // namespace
