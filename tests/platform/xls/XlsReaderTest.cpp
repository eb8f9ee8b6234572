#include "platform/xls/XlsReader.h"

#include <string>
#include <vector>

#include "tests/support/xlsx/XlsxFixture.h"
#include "tests/support/GTest.h"

namespace xls {
namespace {

std::u16string WindowsPath(const std::string& unix_path) {
  std::u16string out = u"Z:";
  for (char c : unix_path) out += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return out;
}

std::string Fixture(const char* name) { return std::string(ZAVRO_TEST_DATA_DIR) + "/xls/" + name; }

class Collector : public XlsSheetVisitor {
 public:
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
          if (!c.text.empty()) line += " " + std::string(c.text);
          break;
      }
    }
    rows.push_back(line);
    total = row_count;
    return stop_after == 0 || rows.size() < stop_after;
  }
  std::vector<std::string> rows;
  uint32_t total = 0;
  size_t stop_after = 0;
};

TEST(XlsReaderTest, ReadsTheFirstSheet) {
  Collector out;
  ASSERT_EQ(ReadFirstSheet(WindowsPath(Fixture("contacts.xls")), out), XlsStatus::kOk);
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
  EXPECT_EQ(ReadFirstSheet(u"", out), XlsStatus::kCannotOpen);

  testsupport::UnixTempFolder dir;
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("text.xls"), "name,phone\nA,1\n"));
  EXPECT_EQ(ReadFirstSheet(dir.WindowsFile("text.xls"), out), XlsStatus::kDamaged);
  ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("empty.xls"), ""));
  EXPECT_EQ(ReadFirstSheet(dir.WindowsFile("empty.xls"), out), XlsStatus::kEmpty);
  // Cut anywhere: damaged, never read in part.
  const std::string whole = testsupport::ReadUnixFile(Fixture("contacts.xls"));
  for (size_t cut : {size_t{100}, size_t{600}, size_t{3000}, whole.size() - 600}) {
    ASSERT_TRUE(testsupport::WriteUnixFile(dir.File("cut.xls"), whole.substr(0, cut)));
    Collector part;
    EXPECT_EQ(ReadFirstSheet(dir.WindowsFile("cut.xls"), part), XlsStatus::kDamaged) << cut;
    EXPECT_TRUE(part.rows.empty()) << cut;
  }
}

TEST(XlsReaderTest, NumbersAsText) {
  const std::pair<double, const char*> cases[] = {
      {13800138000.0, "13800138000"}, {3.99, "3.99"}, {-2.5, "-2.5"}, {1.5e10, "15000000000"},
      {0.1, "0.1"}, {-0.0, "0"}, {1e20, "1e+20"}, {0.30000000000000004, "0.30000000000000004"},
  };
  for (const auto& [value, text] : cases) {
    char buf[32];
    EXPECT_EQ(std::string(buf, FormatXlsNumber(value, buf)), text) << value;
  }
}

}  // namespace
}  // namespace xls
