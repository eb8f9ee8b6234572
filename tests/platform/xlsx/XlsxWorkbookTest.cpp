#include "platform/xlsx/XlsxWorkbook.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/xlsx/ZipArchive.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <zlib.h>
#include "platform/core/LinuxHeadersEnd.h"

#include "tests/platform/xlsx/SheetCollector.h"
#include "tests/support/xlsx/ZipParts.h"
#include "tests/support/xlsx/XlsxFixture.h"
#include "tests/support/GTest.h"

namespace xlsx {
namespace {

using testsupport::ReadUnixFile;
using testsupport::UnixTempFolder;
using testsupport::WriteWorkbook;

// Two sheets, the second active: text, a phone number, dates in a custom and
// a built-in format, a rich string, a gap, an empty row and a formula.
void FillContacts(lxw_workbook* wb) {
  lxw_worksheet* first = workbook_add_worksheet(wb, "first");
  lxw_worksheet* ws = workbook_add_worksheet(wb, "contacts");
  worksheet_write_string(first, 0, 0, "not this sheet", nullptr);
  lxw_format* ymd = workbook_add_format(wb);
  format_set_num_format(ymd, "yyyy-mm-dd");
  lxw_format* builtin = workbook_add_format(wb);
  format_set_num_format_index(builtin, 14);
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  worksheet_write_string(ws, 0, 0, "姓名", nullptr);
  worksheet_write_string(ws, 0, 1, "电话", nullptr);
  worksheet_write_string(ws, 0, 2, "生日", nullptr);
  worksheet_write_string(ws, 1, 0, "张三", nullptr);
  worksheet_write_number(ws, 1, 1, 13800138000.0, nullptr);
  lxw_datetime d1 = {1999, 11, 5, 0, 0, 0};
  worksheet_write_datetime(ws, 1, 2, &d1, ymd);
  // row 2 stays empty
  lxw_rich_string_tuple a = {nullptr, const_cast<char*>("Li")};
  lxw_rich_string_tuple b = {bold, const_cast<char*>("Lei")};
  lxw_rich_string_tuple* rich[] = {&a, &b, nullptr};
  worksheet_write_rich_string(ws, 3, 0, rich, nullptr);
  worksheet_write_number(ws, 3, 1, 3.5, nullptr);
  lxw_datetime d2 = {2020, 2, 29, 0, 0, 0};
  worksheet_write_datetime(ws, 3, 2, &d2, builtin);
  worksheet_write_formula_str(ws, 4, 3, "=\"a\"&\"b\"", nullptr, "ab");
  worksheet_write_boolean(ws, 4, 1, 1, nullptr);
  worksheet_activate(ws);
}

TEST(XlsxWorkbookTest, ReadsTheActiveSheet) {
  UnixTempFolder dir;
  ASSERT_TRUE(WriteWorkbook(dir.File("c.xlsx"), FillContacts));
  const std::string bytes = ReadUnixFile(dir.File("c.xlsx"));
  SheetCollector out;
  ASSERT_EQ(ReadActiveSheet(bytes, out), XlsxStatus::kOk);
  const std::vector<std::string> expected = {
      "0:0=姓名|1=电话|2=生日",
      "1:0=张三|1=13800138000|2=D:1999-11-5",
      "3:0=LiLei|1=3.5|2=D:2020-2-29",
      "4:1=TRUE|3=ab",
  };
  EXPECT_EQ(out.rows, expected);
}

TEST(XlsxWorkbookTest, InlineStringsOfStreamingWriters) {
  UnixTempFolder dir;
  ASSERT_TRUE(WriteWorkbook(
      dir.File("i.xlsx"),
      [](lxw_workbook* wb) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_string(ws, 0, 1, "王五", nullptr);
        worksheet_write_string(ws, 2, 0, "a&b <c>", nullptr);
      },
      /*constant_memory=*/true));
  const std::string bytes = ReadUnixFile(dir.File("i.xlsx"));
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(bytes));
  std::string sheet;
  ASSERT_EQ(zip.Read("xl/worksheets/sheet1.xml", 1 << 20, sheet), PartStatus::kOk);
  ASSERT_NE(sheet.find("inlineStr"), std::string::npos) << "the fixture must use inline strings";
  SheetCollector out;
  ASSERT_EQ(ReadActiveSheet(bytes, out), XlsxStatus::kOk);
  EXPECT_EQ(out.rows, (std::vector<std::string>{"0:1=王五", "2:0=a&b <c>"}));
}

TEST(XlsxWorkbookTest, BoundsOnSizeAndCells) {
  UnixTempFolder dir;
  ASSERT_TRUE(WriteWorkbook(dir.File("c.xlsx"), FillContacts));
  const std::string bytes = ReadUnixFile(dir.File("c.xlsx"));
  SheetCollector out;
  XlsxLimits part;
  part.max_part_bytes = 200;
  EXPECT_EQ(ReadActiveSheet(bytes, out, part), XlsxStatus::kTooLarge);
  XlsxLimits total;
  total.max_total_bytes = 1000;
  EXPECT_EQ(ReadActiveSheet(bytes, out, total), XlsxStatus::kTooLarge);
  XlsxLimits cells;
  cells.max_cells = 5;
  EXPECT_EQ(ReadActiveSheet(bytes, out, cells), XlsxStatus::kTooLarge);
}

// A zip of a few hundred kilobytes that inflates to 150 MB: refused without
// inflating it all.
TEST(XlsxWorkbookTest, CompressionBombIsRefused) {
  std::string sheet = "<worksheet><sheetData>" + std::string(150u << 20, ' ');
  const std::string bytes = testsupport::MinimalWorkbook(sheet);
  sheet.clear();
  sheet.shrink_to_fit();
  ASSERT_FALSE(bytes.empty());
  ASSERT_LT(bytes.size(), 1u << 20);
  SheetCollector collector;
  EXPECT_EQ(ReadActiveSheet(bytes, collector), XlsxStatus::kTooLarge);
}

std::string OleHeader(bool with_encryption_info) {
  std::string f(2048, '\0');
  const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(f.data(), sig, 8);
  const char16_t* name = with_encryption_info ? u"EncryptionInfo" : u"EncryptedPackage";
  size_t off = 512 + 128;  // the second entry of the first directory sector
  size_t n = 0;
  for (; name[n]; ++n) {
    f[off + 2 * n] = static_cast<char>(name[n] & 0xFF);
    f[off + 2 * n + 1] = static_cast<char>(name[n] >> 8);
  }
  f[off + 64] = static_cast<char>(2 * (n + 1));
  f[off + 66] = 2;
  return f;
}

TEST(XlsxWorkbookTest, EncryptedAndDamagedFiles) {
  SheetCollector out;
  EXPECT_EQ(ReadActiveSheet(OleHeader(true), out), XlsxStatus::kEncrypted);
  EXPECT_EQ(ReadActiveSheet(OleHeader(false), out), XlsxStatus::kDamaged);
  EXPECT_EQ(ReadActiveSheet("", out), XlsxStatus::kDamaged);
  EXPECT_EQ(ReadActiveSheet("PK\3\4 not really a zip", out), XlsxStatus::kDamaged);

  UnixTempFolder dir;
  ASSERT_TRUE(WriteWorkbook(dir.File("c.xlsx"), FillContacts));
  const std::string bytes = ReadUnixFile(dir.File("c.xlsx"));
  // Cut anywhere, the package is damaged, never a crash or a partial success.
  for (size_t cut : {bytes.size() / 4, bytes.size() / 2, bytes.size() - 30}) {
    EXPECT_EQ(ReadActiveSheet(std::string_view(bytes).substr(0, cut), out), XlsxStatus::kDamaged)
        << cut;
  }
  // A flipped byte inside compressed data fails the CRC check.
  std::string flipped = bytes;
  const size_t sheet = flipped.find("xl/worksheets/sheet2.xml");
  ASSERT_NE(sheet, std::string::npos);
  flipped[sheet + 40] = static_cast<char>(flipped[sheet + 40] ^ 0x5A);
  EXPECT_NE(ReadActiveSheet(flipped, out), XlsxStatus::kOk);
}

// A package read from a file part by part, as the engine reads workbooks:
// the same rows as from its bytes; a read that fails midway is damage, and
// an OLE container is told apart as before.
class StringFile : public PackageFile {
 public:
  StringFile(std::string bytes, uint64_t fail_from = UINT64_MAX) : bytes_(std::move(bytes)), fail_from_(fail_from) {}
  uint64_t Size() const override { return bytes_.size(); }
  size_t ReadAt(uint64_t offset, char* out, size_t size) const override {
    if (offset + size > fail_from_) return 0;
    const size_t n = offset >= bytes_.size() ? 0 : std::min<size_t>(size, bytes_.size() - offset);
    std::memcpy(out, bytes_.data() + offset, n);
    return n;
  }

 private:
  std::string bytes_;
  uint64_t fail_from_;
};

TEST(XlsxWorkbookTest, ReadsFromAFileAsFromItsBytes) {
  UnixTempFolder dir;
  ASSERT_TRUE(WriteWorkbook(dir.File("c.xlsx"), FillContacts));
  const std::string bytes = ReadUnixFile(dir.File("c.xlsx"));
  SheetCollector from_bytes, from_file;
  ASSERT_EQ(ReadActiveSheet(bytes, from_bytes), XlsxStatus::kOk);
  ASSERT_EQ(ReadActiveSheet(StringFile(bytes), from_file), XlsxStatus::kOk);
  EXPECT_EQ(from_file.rows, from_bytes.rows);
  SheetCollector failed;
  EXPECT_EQ(ReadActiveSheet(StringFile(bytes, bytes.size() / 3), failed), XlsxStatus::kDamaged);
  EXPECT_EQ(ReadActiveSheet(StringFile(""), failed), XlsxStatus::kDamaged);
  std::string ole(4096, '\0');
  const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(ole.data(), signature, 8);
  EXPECT_EQ(ReadActiveSheet(StringFile(ole), failed), XlsxStatus::kDamaged);
}

// Deflated parts are inflated from their raw bytes, across many chunks,
// with their CRC checked at the end: a wrong one is damage, and the part
// beside it still reads.
TEST(ZipArchiveTest, PartsReadByMethodWithTheirChecks) {
  std::string big;
  for (int i = 0; big.size() < (3u << 20); ++i)
    big += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7) + "</v></c></row>";
  const std::string bytes = testsupport::ZipParts({{"big.xml", big}, {"small.xml", "<a/>"}});
  ASSERT_FALSE(bytes.empty());
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(bytes));
  std::string out;
  EXPECT_EQ(zip.Read("big.xml", 8u << 20, out), PartStatus::kOk);
  EXPECT_EQ(out, big);
  size_t chunks = 0;
  EXPECT_EQ(zip.ReadStream("big.xml", [&](std::string_view) { return ++chunks < 2; }), PartStatus::kOk)
      << "a sink that stops is not a fault";
  EXPECT_EQ(chunks, 2u);

  // The same bytes with the part's CRC changed in both headers.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(big.data()), big.size()));
  const std::string le = {static_cast<char>(crc), static_cast<char>(crc >> 8), static_cast<char>(crc >> 16),
                          static_cast<char>(crc >> 24)};
  std::string wrong = bytes;
  size_t patched = 0;
  for (size_t at = wrong.find(le); at != std::string::npos; at = wrong.find(le, at + 4), ++patched) wrong[at] ^= 1;
  ASSERT_EQ(patched, 2u);
  ZipArchive bad;
  ASSERT_TRUE(bad.Open(wrong));
  EXPECT_EQ(bad.Read("big.xml", 8u << 20, out), PartStatus::kDamaged);
  EXPECT_EQ(bad.Read("small.xml", 1 << 10, out), PartStatus::kOk);
  EXPECT_EQ(out, "<a/>");
}

}  // namespace
}  // namespace xlsx
