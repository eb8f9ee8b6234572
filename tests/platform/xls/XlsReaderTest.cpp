/*
 * Checks the reader of old binary Excel workbooks at two levels. The first tests give
 * ReadFirstSheet whole files, from the test data folder or written to a temporary one, and look at
 * the status as well as the rows. The later ones assemble a workbook stream in memory from single
 * records and pass it to internal::ReadWorkbookStream, so a rare or broken record can be tried
 * alone. Both levels deliver rows to a Collector, which flattens each to one string that a test
 * can compare.
 */
#include "platform/xls/XlsReader.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/xls/BiffWorkbook.h"

#include "tests/support/xlsx/XlsxFixture.h"
#include "tests/support/GTest.h"

namespace xls {
namespace {

// Widens byte by byte without decoding UTF-8, so only ASCII paths come out right.
std::u16string WindowsPath(const std::string& unix_path) {
  std::u16string out = u"Z:";
  for (char c : unix_path) out += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return out;
}

// ZAVRO_TEST_DATA_DIR has to be defined by the build as a narrow string.
std::string Fixture(const char* name) { return std::string(ZAVRO_TEST_DATA_DIR) + "/xls/" + name; }

class Collector : public XlsSheetVisitor {
 public:
  // Puts a bar between cells, so an empty cell still holds its place: seven empty cells give six
  // bars. The letter before the colon is the cell's kind, which keeps a text "42" apart from a
  // number 42.
  bool OnRow(uint32_t row, uint32_t row_count, const std::vector<XlsCell>& cells) override {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
      const XlsCell& c = cells[i];
      if (i) line += '|';
      switch (c.kind) {
        case XlsCell::kEmpty: break;
        case XlsCell::kText: line += "T:" + std::string(c.text); break;
        case XlsCell::kNumber: line += "N:" + std::string(c.text); break;
        case XlsCell::kTime: line += "H:" + std::string(c.text); break;
        case XlsCell::kDate:
          line += "D:" + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                  std::to_string(c.day);
          // A date's text is its time of day, and is empty when the cell shows a date alone.
          if (!c.text.empty()) line += " " + std::string(c.text);
          break;
      }
    }
    rows.push_back(line);
    total = row_count;
    // The row is stored before this test, so the row that stops the reading is kept too. Zero
    // means never stop.
    return stop_after == 0 || rows.size() < stop_after;
  }
  std::vector<std::string> rows;
  uint32_t total = 0;
  size_t stop_after = 0;
};

TEST(XlsReaderTest, ReadsTheFirstSheet) {
  Collector out;
  ASSERT_EQ(ReadFirstSheet(WindowsPath(Fixture("contacts.xls")), out), XlsStatus::kOk);
  // Rows are padded to the same seven cells, and the first row, which has nothing in it, is still
  // reported.
  const std::vector<std::string> expected = {
      "||||||",
      "T:张三|N:13800138000|N:3.99|D:1999-11-5|N:15000000000|N:-2.5|N:42",
      "T:Li Lei||T:a,b||||",
  };
  EXPECT_EQ(out.rows, expected);
  EXPECT_EQ(out.total, 3u);
}

TEST(XlsReaderTest, VisitorStops) {
  Collector out;
  out.stop_after = 1;
  EXPECT_EQ(ReadFirstSheet(WindowsPath(Fixture("contacts.xls")), out), XlsStatus::kCancelled);
  EXPECT_EQ(out.rows.size(), 1u);
}

TEST(XlsReaderTest, EncryptedMissingAndDamaged) {
  Collector out;
  EXPECT_EQ(ReadFirstSheet(WindowsPath(Fixture("encrypted.xls")), out), XlsStatus::kEncrypted);
  EXPECT_EQ(ReadFirstSheet(WindowsPath(Fixture("no-such-file.xls")), out), XlsStatus::kCannotOpen);
  // An empty path is reported like a missing file, not as an empty workbook.
  EXPECT_EQ(ReadFirstSheet(u"", out), XlsStatus::kCannotOpen);

  testsupport::UnixTempFolder dir;
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("text.xls"), "name,phone\nA,1\n"));
  EXPECT_EQ(ReadFirstSheet(dir.WindowsFile("text.xls"), out), XlsStatus::kDamaged);
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("empty.xls"), ""));
  // A file of no bytes has a status of its own, while one with the wrong content, as above, is
  // damaged.
  EXPECT_EQ(ReadFirstSheet(dir.WindowsFile("empty.xls"), out), XlsStatus::kEmpty);
  // Cut anywhere: damaged, never read in part.
  const std::string whole = testsupport::ReadUnixFile(Fixture("contacts.xls"));
  for (size_t cut : {size_t{100}, size_t{600}, size_t{3000}, whole.size() - 600}) {
    ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("cut.xls"), whole.substr(0, cut)));
    // A fresh Collector for each cut: its rows must stay empty, so damage has to be found before
    // the first row is handed over.
    Collector part;
    EXPECT_EQ(ReadFirstSheet(dir.WindowsFile("cut.xls"), part), XlsStatus::kDamaged) << cut;
    EXPECT_TRUE(part.rows.empty()) << cut;
  }
}

TEST(XlsReaderTest, NumbersAsText) {
  // Covers the sign of a negative zero, which is dropped, a whole number written out in full, one
  // large enough for an exponent, and a double that needs 17 digits to read back the same.
  const std::pair<double, const char*> cases[] = {
      {13800138000.0, "13800138000"}, {3.99, "3.99"}, {-2.5, "-2.5"}, {1.5e10, "15000000000"},
      {0.1, "0.1"}, {-0.0, "0"}, {1e20, "1e+20"}, {0.30000000000000004, "0.30000000000000004"},
  };
  for (const auto& [value, text] : cases) {
    char buf[32];
    // FormatXlsNumber returns the length it wrote, and the string is made from that length, not
    // from a terminator.
    EXPECT_EQ(std::string(buf, FormatXlsNumber(value, buf)), text) << value;
  }
}

}  // namespace
}  // namespace xls

namespace xls {
namespace {

// Workbook streams built record by record, for what the fixtures' programs
// happen not to write.
std::string U16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Low half first, as BIFF stores its numbers: U32(170) is AA 00 00 00.
std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
// Copies the double's bytes as they lie in memory, so this matches the file format only on a
// little-endian machine.
std::string F64(double v) {
  std::string out(8, '\0');
  std::memcpy(out.data(), &v, 8);
  return out;
}
// The length field has 16 bits, so data must stay under 65536 bytes or the length would wrap.
std::string Rec(unsigned id, const std::string& data) { return U16(id) + U16(static_cast<unsigned>(data.size())) + data; }
// The six bytes that open the single-cell records: row, column and XF index, rows and columns
// counted from zero.
std::string Cell(unsigned row, unsigned col, unsigned xf) { return U16(row) + U16(col) + U16(xf); }

// A workbook of one sheet that reads without error as it stands. A test changes the fields it is
// about, and Stream() works out lengths and the sheet's offset to match.
struct Book {
  unsigned version = 0x0600;
  std::string globals;  // between the BOF and the BOUNDSHEET
  std::string sheet;    // between the sheet's BOF and EOF
  unsigned sheet_type = 0;
  bool sheet_eof = true;

  std::string Stream() const {
    std::string head = Rec(0x0809, U16(version) + U16(0x0005) + std::string(version >= 0x0600 ? 12 : 4, '\0'));
    head += globals;
    const std::string name = "S";
    // Four bytes of record header, then offset (4), visibility, type and name length (1 each), a
    // flags byte in BIFF8 only, and the name. This must match the record built below, or the
    // offset misses the sheet's BOF.
    const size_t boundsheet = 4 + 7 + (version >= 0x0600 ? 1 : 0) + name.size();
    // The last 4 is the EOF record that closes the globals. With no globals in BIFF8: 20 for the
    // BOF + 13 + 4 = 37, just where the body starts.
    const size_t offset = head.size() + boundsheet + 4;
    head += Rec(0x0085, U32(static_cast<uint32_t>(offset)) + std::string(1, '\0') +
                           std::string(1, static_cast<char>(sheet_type)) + std::string(1, '\1') +
                           (version >= 0x0600 ? std::string(1, '\0') : std::string()) + name);
    head += Rec(0x000A, "");
    std::string body = Rec(0x0809, U16(version) + U16(0x0010) + std::string(version >= 0x0600 ? 12 : 4, '\0'));
    body += sheet;
    if (sheet_eof) body += Rec(0x000A, "");
    return head + body;
  }
};

// XF 0 general, 1 m/d/yyyy, 2 h:mm, 3 m/d/yyyy h:mm, 4 custom "hh:mm:ss".
std::string Formats() {
  std::string out = Rec(0x041E, U16(164) + U16(8) + std::string(1, '\0') + "hh:mm:ss");
  // Cells name an XF by its position among these records, so the order of this list is what gives
  // the numbers 0 to 4 their meaning.
  for (unsigned id : {0u, 14u, 20u, 22u, 164u}) out += Rec(0x00E0, U16(0) + U16(id) + std::string(16, '\0'));
  return out;
}

// A wrong status fails the test but does not end it, so the caller's comparison of rows is
// reported as well.
std::vector<std::string> ReadStream(const std::string& stream, XlsStatus expected = XlsStatus::kOk) {
  Collector out;
  EXPECT_EQ(internal::ReadWorkbookStream(stream, out), expected);
  return out.rows;
}

TEST(BiffRecordsTest, SharedStringsAcrossContinueRecords) {
  Book book;
  // "abc张三": the characters run on into a CONTINUE record that starts
  // with flags of its own (wide there); then a string whose header ends the
  // SST record and whose characters fill the next one.
  const std::string first = U16(5) + std::string(1, '\0') + "abc";
  // Two bytes a character, low byte first: 20 5F is U+5F20 and 09 4E is U+4E09. Three narrow and
  // two wide characters make the 5 that the header counts.
  const std::string first_rest = std::string(1, '\1') + std::string("\x20\x5F\x09\x4E", 4);
  const std::string second_head = U16(2) + std::string(1, '\0');
  book.globals = Rec(0x00FC, U32(2) + U32(2) + first) + Rec(0x003C, first_rest + second_head) +
                 Rec(0x003C, std::string(1, '\0') + "Li");
  // Each cell holds an index into the table. The second comes out right only if the end of the
  // first string was found exactly.
  book.sheet = Rec(0x00FD, Cell(0, 0, 0) + U32(0)) + Rec(0x00FD, Cell(0, 1, 0) + U32(1));
  EXPECT_EQ(ReadStream(book.Stream()), (std::vector<std::string>{"T:abc张三|T:Li"}));
}

TEST(BiffRecordsTest, CellRecordsAsTheyRead) {
  struct Case {
    const char* what;
    std::string sheet;
    std::vector<std::string> rows;
  };
  // Its content does not matter here, only its place between a FORMULA and the STRING that carries
  // the result.
  const std::string shrfmla = Rec(0x04BC, std::string(10, '\0'));
  // FF FF in the top two bytes marks a result that is not a number, and the first byte tells which
  // kind: 0 text, 1 truth value, 2 error.
  const std::string string_result = F64(0).replace(0, 1, 1, '\0').replace(6, 2, "\xFF\xFF");
  const std::string bool_result = std::string("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8);
  const std::string error_result = std::string("\x02\x00\x07\x00\x00\x00\xFF\xFF", 8);
  const std::string formula_tail = U16(0) + U32(0) + U16(0);
  // In an RK number bit 0 means divide by 100 and bit 1 means integer: 399 << 2 | 3 is 399 / 100 =
  // 3.99, while 0x3FF80000 has neither and is the upper half of the double 1.5. A date's fraction
  // is its time, so 38418.25 is 6:00 on its day, and XF 1 shows the day alone. Errors read as
  // empty cells. The cell at row 5 lies between the chart's BOF and EOF, so it must not appear.
  const Case cases[] = {
      {"MULRK: an integer, hundredths, a double's top",
       Rec(0x00BD, U16(0) + U16(1) + U16(0) + U32(42 << 2 | 2) + U16(0) + U32(399 << 2 | 3) + U16(0) +
                       U32(0x3FF80000) + U16(3)),
       {"|N:42|N:3.99|N:1.5"}},
      {"a text formula's result after a shared formula",
       Rec(0x0006, Cell(0, 0, 0) + string_result + formula_tail) + shrfmla +
           Rec(0x0207, U16(6) + std::string(1, '\0') + "Li Lei"),
       {"T:Li Lei"}},
      {"a truth value, an error and a number from formulas",
       Rec(0x0006, Cell(0, 0, 0) + bool_result + formula_tail) +
           Rec(0x0006, Cell(0, 1, 0) + error_result + formula_tail) +
           Rec(0x0006, Cell(0, 2, 0) + F64(13800138000.0) + formula_tail),
       {"T:TRUE||N:13800138000"}},
      {"a text formula whose STRING never comes",
       Rec(0x0006, Cell(0, 0, 0) + string_result + formula_tail) + Rec(0x0203, Cell(0, 1, 0) + F64(2)) +
           Rec(0x0207, U16(1) + std::string(1, '\0') + "x"),
       {"|N:2"}},
      {"BOOLERR: a truth value, an error",
       Rec(0x0205, Cell(0, 0, 0) + std::string("\x00\x00", 2)) + Rec(0x0205, Cell(0, 1, 0) + std::string("\x2A\x01", 2)),
       {"T:FALSE"}},
      {"dates and times by their XF",
       Rec(0x0203, Cell(0, 0, 1) + F64(38418.25)) + Rec(0x0203, Cell(0, 1, 2) + F64(0.6361111111111111)) +
           Rec(0x0203, Cell(0, 2, 3) + F64(38418.25)) + Rec(0x0203, Cell(0, 3, 4) + F64(0.13611111111111111)),
       {"D:2005-3-7|H:15:16|D:2005-3-7 6:00|H:03:16:00"}},
      {"cells out of order, the later of two in one place kept, an embedded chart skipped",
       Rec(0x0203, Cell(1, 0, 0) + F64(2)) + Rec(0x0203, Cell(0, 0, 0) + F64(1)) +
           Rec(0x0203, Cell(0, 0, 0) + F64(3)) + Rec(0x0809, U16(0x0600) + U16(0x0020) + std::string(12, '\0')) +
           Rec(0x0203, Cell(5, 5, 0) + F64(9)) + Rec(0x000A, ""),
       {"N:3", "N:2"}},
  };
  for (const Case& c : cases) {
    Book book;
    book.globals = Formats();
    book.sheet = c.sheet;
    EXPECT_EQ(ReadStream(book.Stream()), c.rows) << c.what;
  }
}

TEST(BiffRecordsTest, Biff5TextInItsCodePage) {
  Book book;
  // Before BIFF8 text has no flags byte and is in the code page named by the CODEPAGE record, a
  // format's length is one byte, and an XF is 16 bytes long, not 20.
  book.version = 0x0500;
  book.globals = Rec(0x0042, U16(936)) +
                 Rec(0x041E, U16(164) + std::string(1, '\x08') + "hh:mm:ss") +
                 Rec(0x00E0, U16(0) + U16(164) + std::string(12, '\0'));
  // In the second text 0x81 opens a two-byte character that 0x20 cannot finish. It becomes U+FFFD
  // (EF BF BD), and the space survives as a character of its own.
  book.sheet = Rec(0x0204, Cell(0, 0, 0) + U16(4) + "\xD5\xC5\xC8\xFD") +  // 张三 in GBK
               Rec(0x0204, Cell(0, 1, 0) + U16(2) + "\x81\x20") +          // no GBK character
               Rec(0x027E, Cell(0, 2, 0) + U32(0x3FE00000)) +              // 0.5 as an RK double
               Rec(0x0203, Cell(0, 3, 0) + F64(0.5));
  // XF 0 has the custom format: both numbers are times.
  EXPECT_EQ(ReadStream(book.Stream()), (std::vector<std::string>{"T:张三|T:\xEF\xBF\xBD |H:12:00:00|H:12:00:00"}));
}

TEST(BiffRecordsTest, RefusedWorkbooks) {
  struct Case {
    const char* what;
    std::function<void(Book&)> change;
    XlsStatus status;
  };
  // Each change breaks one thing in a Book that otherwise reads. Columns count from zero, so 256
  // is the first one out of range. The last record claims 200 bytes, but only its 6 and the
  // sheet's 4-byte EOF follow.
  const Case cases[] = {
      {"a password", [](Book& b) { b.globals = Rec(0x002F, std::string(54, '\0')); }, XlsStatus::kEncrypted},
      {"a BIFF4 workbook's BOF", [](Book& b) { b.version = 0x0400; }, XlsStatus::kUnsupported},
      {"a shared string past the table",
       [](Book& b) { b.sheet = Rec(0x00FD, Cell(0, 0, 0) + U32(0)); }, XlsStatus::kDamaged},
      {"a sheet without its EOF", [](Book& b) { b.sheet_eof = false; }, XlsStatus::kDamaged},
      {"no worksheet, only a chart sheet", [](Book& b) { b.sheet_type = 2; }, XlsStatus::kDamaged},
      {"a column past the 256 of a sheet",
       [](Book& b) { b.sheet = Rec(0x0203, Cell(0, 256, 0) + F64(1)); }, XlsStatus::kDamaged},
      {"a record that runs past the stream",
       [](Book& b) { b.sheet = U16(0x0203) + U16(200) + Cell(0, 0, 0); }, XlsStatus::kDamaged},
  };
  for (const Case& c : cases) {
    Book book;
    c.change(book);
    Collector out;
    EXPECT_EQ(internal::ReadWorkbookStream(book.Stream(), out), c.status) << c.what;
    // A refused workbook must not have given the visitor even one row.
    EXPECT_TRUE(out.rows.empty()) << c.what;
  }
  // Also shows that the unchanged Book is accepted, so each refusal above comes from its change.
  EXPECT_EQ(ReadStream(Book().Stream()), std::vector<std::string>{});  // a sheet of no cells is read
}

}  // namespace
}  // namespace xls
