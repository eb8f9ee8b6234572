/*
 * Gives tests a scratch folder, writes workbooks with libxlsxwriter and reads the first sheet back
 * by opening the workbook as a zip archive and parsing its XML with pugixml. The folder is removed
 * with its UnixTempFolder object, so paths taken from it are good only while that object lives.
 * Shared strings are loaded before the rows, because cells refer to them by index.
 */
#include "tests/support/xlsx/XlsxFixture.h"

#include "tests/support/ScratchTree.h"

#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "platform/core/LinuxHeadersBegin.h"
#include <zip.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace testsupport {

UnixTempFolder::UnixTempFolder() : path_(MakeUnixScratchFolder("zavro-xlsx-")) {}

UnixTempFolder::~UnixTempFolder() {
  if (!path_.empty()) RemoveUnixTree(path_);
}

std::u16string UnixTempFolder::WindowsFile(const std::string& name) const {
  std::u16string out = u"Z:";
  // "/tmp/x/a.xlsx" becomes "Z:\tmp\x\a.xlsx". Widening goes byte by byte, so names should be
  // ASCII.
  for (char c : File(name)) out += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return out;
}

bool WriteWorkbook(const std::string& unix_path, const std::function<void(lxw_workbook*)>& fill,
                   bool constant_memory) {
  lxw_workbook_options options = {};
  // In this mode libxlsxwriter writes out each row when the next begins, so the callback must fill
  // cells in row order.
  options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(unix_path.c_str(), &options);
  if (!wb) return false;
  fill(wb);
  // Closing writes the file and frees the workbook, so the callback must not keep the pointer.
  return workbook_close(wb) == LXW_NO_ERROR;
}

std::string ReadUnixFile(const std::string& unix_path) {
  std::ifstream in(unix_path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {

std::string ZipEntry(zip_t* zip, const char* name) {
  zip_stat_t st;
  if (zip_stat(zip, name, 0, &st) != 0) return {};
  zip_file_t* f = zip_fopen(zip, name, 0);
  if (!f) return {};
  std::string bytes(st.size, '\0');
  // A short read gives an empty string, the same result as a missing entry.
  if (zip_fread(f, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size())) bytes.clear();
  zip_fclose(f);
  return bytes;
}

// The text of a cell's or shared string's runs.
std::string RunText(pugi::xml_node node) {
  std::string text;
  // Formatted text is split over several runs, so all "t" elements are joined; local-name()
  // ignores a namespace prefix.
  for (pugi::xpath_node t : node.select_nodes(".//*[local-name()='t']")) text += t.node().text().get();
  return text;
}

// "B3" to the column index 1.
size_t ColumnOf(const std::string& ref) {
  size_t col = 0;
  for (char c : ref) {
    if (c < 'A' || c > 'Z') break;
    // Base 26 with digits from 1: "AB7" gives 1, then 28, and so the index 27.
    col = col * 26 + size_t(c - 'A' + 1);
  }
  return col ? col - 1 : 0;
}

}  // namespace

std::vector<std::vector<std::string>> ReadFirstSheet(const std::string& unix_path) {
  int error = 0;
  zip_t* zip = zip_open(unix_path.c_str(), ZIP_RDONLY, &error);
  if (!zip) return {};
  const std::string shared = ZipEntry(zip, "xl/sharedStrings.xml");
  const std::string sheet = ZipEntry(zip, "xl/worksheets/sheet1.xml");
  zip_close(zip);
  std::vector<std::string> strings;
  pugi::xml_document sst, ws;
  if (!shared.empty() && sst.load_buffer(shared.data(), shared.size()))
    for (pugi::xml_node si : sst.document_element().children("si")) strings.push_back(RunText(si));
  std::vector<std::vector<std::string>> rows;
  if (sheet.empty() || !ws.load_buffer(sheet.data(), sheet.size())) return rows;
  for (pugi::xml_node row : ws.document_element().child("sheetData").children("row")) {
    std::vector<std::string> cells;
    for (pugi::xml_node c : row.children("c")) {
      const std::string type = c.attribute("t").value();
      std::string text = type == "inlineStr" ? RunText(c.child("is")) : c.child("v").text().get();
      if (type == "s") {
        // For type "s" the value is an index into the shared strings. Empty text counts as 0,
        // since stoul throws on it.
        const size_t i = size_t(std::stoul(text.empty() ? "0" : text));
        text = i < strings.size() ? strings[i] : std::string();
      }
      // A cell without a reference follows the one before it.
      const char* ref = c.attribute("r").value();
      const size_t col = *ref ? ColumnOf(ref) : cells.size();
      // Fills gaps: with only A1 and C1 present, C1 widens the row to three cells and the middle
      // one stays empty.
      if (cells.size() <= col) cells.resize(col + 1);
      cells[col] = text;
    }
    // Rows are numbered by their place in the XML; a row the sheet leaves out gets no empty entry.
    rows.push_back(std::move(cells));
  }
  return rows;
}

bool WriteUnixFile(const std::string& unix_path, const std::string& bytes) {
  std::ofstream out(unix_path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace testsupport
