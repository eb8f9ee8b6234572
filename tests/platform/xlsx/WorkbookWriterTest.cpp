// The workbooks we write, checked part by part without our reader: the
// package holds exactly its parts, each well-formed and named in the
// content types; the sheet's rows and cells are placed the way every
// spreadsheet places them (a cell without a reference follows the one
// before it) and written lean (a reference only where a cell does not
// follow), and the cells so placed are the table's.
#include "platform/xlsx/WorkbookWriter.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "platform/xlsx/SheetLimits.h"
#include "platform/xlsx/SheetScan.h"
#include "platform/xlsx/XlsxWorkbook.h"
#include "platform/xlsx/ZipInclude.h"
#include "tests/platform/xlsx/SheetCollector.h"
#include "tests/support/GTest.h"

namespace xlsx {
namespace {

class VectorTable : public SheetTable {
 public:
  VectorTable(std::vector<std::string> header, std::vector<std::vector<std::string>> columns)
      : header_(std::move(header)), columns_(std::move(columns)) {}
  size_t ColumnCount() const override { return columns_.size(); }
  size_t RowCount() const override { return columns_.empty() ? 0 : columns_[0].size(); }
  const std::vector<std::string>& Header() const override { return header_; }
  void GetCells(size_t column, size_t first, size_t count, std::string_view* out) const override {
    for (size_t i = 0; i < count; ++i) out[i] = columns_[column][first + i];
  }

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> columns_;
};

// Every part of a package by name, read (and CRC-checked) by libzip.
std::map<std::string, std::string> ReadParts(const std::string& bytes) {
  std::map<std::string, std::string> parts;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!zip) {
    if (source) zip_source_free(source);
    ADD_FAILURE() << "not a zip: " << zip_error_strerror(&error);
    return parts;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
    std::string data(st.size, '\0');
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    EXPECT_NE(file, nullptr) << st.name;
    if (!file) continue;
    EXPECT_EQ(zip_fread(file, data.data(), data.size()), static_cast<zip_int64_t>(data.size())) << st.name;
    char extra;
    EXPECT_EQ(zip_fread(file, &extra, 1), 0) << st.name << ": its CRC or size is wrong";
    zip_fclose(file);
    parts[st.name] = std::move(data);
  }
  zip_close(zip);
  return parts;
}

uint32_t ColumnOf(std::string_view ref) {
  uint32_t column = 0, row = 0;
  EXPECT_TRUE(ParseCellReference(ref, column, row)) << ref;
  return column;
}

// The cells of the sheet as a spreadsheet places them: sheet row ->
// column -> text. Fails the test on anything a strict reader refuses or
// that our writer should not write (a reference a cell does not need).
std::map<uint32_t, std::map<uint32_t, std::string>> PlaceCells(const std::string& sheet_xml,
                                                               const std::string& sst_xml,
                                                               std::string& dimension) {
  std::map<uint32_t, std::map<uint32_t, std::string>> cells;
  std::vector<std::string> shared;
  pugi::xml_document sst;
  if (!sst_xml.empty()) {
    EXPECT_TRUE(sst.load_buffer(sst_xml.data(), sst_xml.size(), pugi::parse_default | pugi::parse_ws_pcdata));
    pugi::xml_node root = sst.child("sst");
    size_t unique = 0;
    for (pugi::xml_node si : root.children()) {
      EXPECT_STREQ(si.name(), "si");
      shared.push_back(si.child("t").text().get());
      ++unique;
    }
    EXPECT_EQ(root.attribute("uniqueCount").as_ullong(), unique);
  }
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_buffer(sheet_xml.data(), sheet_xml.size(), pugi::parse_default | pugi::parse_ws_pcdata));
  pugi::xml_node sheet = doc.child("worksheet");
  std::vector<std::string> order;
  for (pugi::xml_node n : sheet.children()) order.push_back(n.name());
  EXPECT_EQ(order, (std::vector<std::string>{"dimension", "sheetViews", "sheetFormatPr", "sheetData", "pageMargins"}));
  dimension = sheet.child("dimension").attribute("ref").value();
  int64_t last_row = 0;
  uint64_t references = 0;
  for (pugi::xml_node row : sheet.child("sheetData").children()) {
    EXPECT_STREQ(row.name(), "row");
    const int64_t r = row.attribute("r").as_llong();
    EXPECT_GT(r, last_row) << "rows go forward";
    last_row = r;
    int64_t last_col = -1;
    for (pugi::xml_node c : row.children()) {
      EXPECT_STREQ(c.name(), "c");
      int64_t col = last_col + 1;
      if (pugi::xml_attribute ref = c.attribute("r")) {
        col = ColumnOf(ref.value());
        EXPECT_NE(col, last_col + 1) << "a reference where the cell follows: " << ref.value();
        EXPECT_EQ(std::string(ref.value()).substr(std::string(ref.value()).find_first_of("0123456789")),
                  std::to_string(r));
      }
      EXPECT_GT(col, last_col);
      last_col = col;
      const std::string type = c.attribute("t").value();
      std::string text;
      if (type == "s") {
        const size_t index = c.child("v").text().as_ullong();
        EXPECT_LT(index, shared.size());
        if (index < shared.size()) text = shared[index];
        ++references;
      } else {
        EXPECT_EQ(type, "inlineStr");
        text = c.child("is").child("t").text().get();
      }
      cells[static_cast<uint32_t>(r)][static_cast<uint32_t>(col)] = text;
    }
  }
  if (!sst_xml.empty()) {
    EXPECT_EQ(sst.child("sst").attribute("count").as_ullong(), references);
  }
  return cells;
}

struct Written {
  std::map<std::string, std::string> parts;
  std::string bytes;
};

// What the writer gives its sink, and how many writes it took.
struct Sunk {
  std::string bytes;
  size_t writes = 0;
};

ByteSink SinkInto(Sunk& sunk) {
  return [&sunk](std::string_view bytes) {
    sunk.bytes.append(bytes);
    ++sunk.writes;
    return true;
  };
}

Written Write(const SheetTable& table) {
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  Sunk sunk;
  EXPECT_EQ(WriteWorkbook(table, SinkInto(sunk), &progress, cancel), WriteStatus::kWritten);
  EXPECT_EQ(progress.load(), 100u);
  Written out;
  out.bytes = std::move(sunk.bytes);
  out.parts = ReadParts(out.bytes);
  return out;
}

// Gaps at the start, in the middle and at the end of rows, empty rows
// (which leave no gap), a column that repeats its texts (shared) and ones
// that do not, across several deflated slices.
TEST(WorkbookWriterTest, PackageAndSheetAreStrictAndLean) {
  const size_t rows = 9000;
  std::vector<std::vector<std::string>> columns(5, std::vector<std::string>(rows));
  for (size_t i = 0; i < rows; ++i) {
    if (i % 700 == 3) continue;  // an empty row
    columns[1][i] = i % 2 ? "" : "张" + std::to_string(i);
    columns[2][i] = i % 3 ? "北京" : " 上海 ";
    columns[3][i] = i % 5 ? std::to_string(13800000000 + i) : "";
    columns[4][i] = i % 4 ? "" : "a<b & \"c\"\n" + std::to_string(i);
  }
  const VectorTable table({"", "名", "城市", "电话", "备注"}, columns);
  const Written w = Write(table);

  std::vector<std::string> names;
  for (const auto& [name, text] : w.parts) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels",
                                             "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml",
                                             "xl/worksheets/sheet1.xml"}));
  for (const auto& [name, text] : w.parts) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(text.data(), text.size())) << name << " is not well-formed";
    if (name.ends_with(".xml") && name != "[Content_Types].xml") {
      EXPECT_NE(w.parts.at("[Content_Types].xml").find("PartName=\"/" + name + "\""), std::string::npos) << name;
    }
  }

  std::string dimension;
  const auto placed = PlaceCells(w.parts.at("xl/worksheets/sheet1.xml"), w.parts.at("xl/sharedStrings.xml"),
                                 dimension);
  std::map<uint32_t, std::map<uint32_t, std::string>> expected;
  for (size_t c = 1; c < 5; ++c) expected[1][static_cast<uint32_t>(c)] = table.Header()[c];
  uint32_t sheet_row = 1;
  for (size_t i = 0; i < rows; ++i) {
    std::map<uint32_t, std::string> row;
    for (size_t c = 0; c < 5; ++c)
      if (!columns[c][i].empty()) row[static_cast<uint32_t>(c)] = columns[c][i];
    if (!row.empty()) expected[++sheet_row] = std::move(row);
  }
  EXPECT_EQ(placed, expected);
  EXPECT_EQ(dimension, "B1:E" + std::to_string(sheet_row));

  // Our reader places them the same.
  SheetCollector ours;
  ASSERT_EQ(ReadActiveSheet(w.bytes, ours), XlsxStatus::kOk);
  std::vector<std::string> want;
  for (const auto& [r, row] : expected) {
    std::string line = std::to_string(r - 1) + ":";
    for (const auto& [c, text] : row) line += (line.back() == ':' ? "" : "|") + std::to_string(c) + "=" + text;
    want.push_back(line);
  }
  EXPECT_EQ(ours.rows, want);
}

TEST(WorkbookWriterTest, OneTableGivesTheSameBytes) {
  const VectorTable table({"h"}, {{"a", "b", "a", "a"}, {"1", "", "3", "4"}});
  EXPECT_EQ(Write(table).bytes, Write(table).bytes);
}

TEST(WorkbookWriterTest, PastTheSheetIsTooLargeAndWritesNothing) {
  std::atomic<bool> cancel{false};
  std::vector<std::vector<std::string>> wide(kSheetMaxColumns + 1, std::vector<std::string>(1));
  wide.back()[0] = "x";
  Sunk sunk;
  EXPECT_EQ(WriteWorkbook(VectorTable({}, wide), SinkInto(sunk), nullptr, cancel), WriteStatus::kTooLarge);
  EXPECT_EQ(sunk.writes, 0u);
}

// A sink that refuses a write fails the workbook, and nothing more is
// offered to it after.
TEST(WorkbookWriterTest, ASinkThatFailsFailsTheWorkbook) {
  const size_t rows = 100000;
  std::vector<std::vector<std::string>> columns(2, std::vector<std::string>(rows));
  for (size_t i = 0; i < rows; ++i) {
    columns[0][i] = std::to_string(i * 7919);
    columns[1][i] = "备注 " + std::to_string(i * 104729);
  }
  const VectorTable table({"a", "b"}, columns);
  std::atomic<bool> cancel{false};
  Sunk whole;
  ASSERT_EQ(WriteWorkbook(table, SinkInto(whole), nullptr, cancel), WriteStatus::kWritten);
  ASSERT_GE(whole.writes, 2u);
  for (const size_t refused : {size_t{0}, whole.writes - 1}) {
    SCOPED_TRACE(refused);
    size_t writes = 0;
    const ByteSink sink = [&](std::string_view) { return writes++ != refused; };
    EXPECT_EQ(WriteWorkbook(table, sink, nullptr, cancel), WriteStatus::kSaveFailed);
    EXPECT_EQ(writes, refused + 1);
  }
}

}  // namespace
}  // namespace xlsx
