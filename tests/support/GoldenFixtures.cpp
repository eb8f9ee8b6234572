/*
 * Finds the input files of a fixture folder and checks what a test made of them against stored
 * references. A GoldenFolder turns one name into two Windows paths, the source data and the
 * build's; inputs come from both, references only from the first. Compare picks a cell or a line
 * search by the reference's name, and both searches return a message, empty for equal texts. The
 * cell search ends in the line search, so texts that differ only in quoting or line ends still
 * count as different.
 */
#include "tests/support/GoldenFixtures.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/files/FileHelpers.h"
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

namespace testsupport {

namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Spells CR and LF out, so that a difference in line ends alone can be seen in the message. The
// quotes around the text keep an empty cell, shown as "", apart from the unquoted words "no cell"
// and "the end".
std::string Shown(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

using Rows = std::vector<std::vector<std::string>>;

// Wine's drive Z: stands for the Unix root, so "/a/b" becomes "Z:\a\b". Each byte becomes one
// UTF-16 unit, which holds for ASCII paths only.
std::u16string WindowsPath(const std::string& unix_path) {
  std::u16string out = u"Z:";
  for (char c : unix_path) out += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return out;
}

// The names in the folder that end in one of the suffixes, sorted.
std::vector<std::string> NamesIn(const std::u16string& folder, std::initializer_list<std::string_view> suffixes) {
  std::vector<std::string> names;
  for (const std::u16string& name : ListFolder(folder)) {
    const std::string utf8 = ToUtf8(name);
    for (std::string_view suffix : suffixes) {
      if (!EndsWith(utf8, suffix)) continue;
      names.push_back(utf8);
      // A name that ends in two of the suffixes, such as ".ref" and ".csv.ref", is listed once.
      break;
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

Rows ParseCsvRecords(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 mark is no part of a cell
  Rows rows;
  std::vector<std::string> row;
  std::string cell;
  // any records that the current row has begun even if its cells are empty. A last line "a,"
  // therefore still gives two cells, while a text that ends in a line end gets no extra row.
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Must be tested before the closing quote: in "a""b" the second and third quotes give one
      // quote in the cell, and the field goes on.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.push_back(std::move(cell));
      cell.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // CR LF is one line end; taken as two, it would add a row with one empty cell after each
      // record.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(cell));
      cell.clear();
      rows.push_back(std::move(row));
      row.clear();
      any = false;
    } else {
      cell += c;
      any = true;
    }
  }
  if (any || !cell.empty()) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

GoldenFolder::GoldenFolder(std::string_view name)
    : folder_(WindowsPath(std::string(ZAVRO_TEST_DATA_DIR) + "/" + std::string(name))),
      made_(WindowsPath(std::string(ZAVRO_TEST_DATA_MADE_DIR) + "/" + std::string(name))) {}

std::vector<GoldenInput> GoldenFolder::Inputs(std::initializer_list<std::string_view> suffixes) const {
  std::vector<GoldenInput> inputs;
  for (const std::u16string& folder : {folder_, made_}) {
    for (std::string& name : NamesIn(folder, suffixes)) {
      // The path is built first, because the next line moves the name away.
      std::u16string path = folder + u"\\" + ToUtf16(name);
      inputs.push_back({std::move(name), std::move(path)});
    }
  }
  return inputs;
}

std::u16string GoldenFolder::Path(std::string_view file) const { return folder_ + u"\\" + ToUtf16(file); }

bool GoldenFolder::Has(std::string_view file) const { return FileExists(Path(file)); }

// The result of the read is not passed on, so Compare asks Has first to tell a missing reference
// from an empty one.
std::string GoldenFolder::Read(std::string_view file) const {
  std::string bytes;
  ReadFileToString(Path(file), bytes);
  return bytes;
}

std::string GoldenFolder::Compare(std::string_view reference, std::string_view actual) const {
  const char* write = std::getenv("ZAVRO_WRITE_GOLDEN");
  // Only the exact value "1" writes. The actual bytes then replace the reference, and the empty
  // result lets the test go on as if they had matched.
  if (write && std::string_view(write) == "1") {
    WriteFileBytes(Path(reference), actual);
    return {};
  }
  if (!Has(reference)) return std::string(reference) + " is missing";
  const std::string expected = Read(reference);
  const std::string difference =
      EndsWith(reference, ".csv.ref") ? FirstCellDifference(expected, actual) : FirstLineDifference(expected, actual);
  return difference.empty() ? difference : std::string(reference) + ": " + difference;
}

void ForEachInput(const GoldenFolder& folder, std::initializer_list<std::string_view> suffixes,
                  const std::function<void(const GoldenInput& input)>& visit) {
  const std::vector<GoldenInput> inputs = folder.Inputs(suffixes);
  EXPECT_FALSE(inputs.empty()) << "no fixture found";
  for (const GoldenInput& input : inputs) {
    // The trace lasts for one turn of the loop, so a failure inside visit is reported with its own
    // input. A failed ASSERT leaves only that visit, and the next input is still taken.
    SCOPED_TRACE(ToUtf8(input.path));
    visit(input);
  }
}

std::string FirstLineDifference(std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  const auto lines = [](std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t start = 0;;) {
      const size_t lf = text.find('\n', start);
      // Each line keeps its LF, and what follows the last LF is a line too: "a\n" gives "a\n" and
      // "". A missing final line end thus shows up as a difference.
      out.push_back(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf + 1 - start));
      if (lf == std::string_view::npos) break;
      start = lf + 1;
    }
    return out;
  };
  const std::vector<std::string_view> e = lines(expected), a = lines(actual);
  for (size_t i = 0;; ++i) {
    const std::string ec = i < e.size() ? Shown(e[i]) : std::string("the end");
    const std::string ac = i < a.size() ? Shown(a[i]) : std::string("the end");
    if (ec != ac) return "line " + std::to_string(i + 1) + ": expected " + ec + ", got " + ac;
  }
}

std::string FirstCellDifference(std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  const Rows e = ParseCsvRecords(expected), a = ParseCsvRecords(actual);
  const std::vector<std::string> header = e.empty() ? std::vector<std::string>() : e[0];
  for (size_t r = 0; r < std::max(e.size(), a.size()); ++r) {
    // Past this check both rows exist and can be indexed. With three rows expected and two made,
    // the message is "row 3 is missing".
    if (r >= e.size() || r >= a.size())
      return "row " + std::to_string(r + 1) + (r >= e.size() ? " is not expected" : " is missing");
    for (size_t c = 0; c < std::max(e[r].size(), a[r].size()); ++c) {
      const std::string ec = c < e[r].size() ? Shown(e[r][c]) : std::string("no cell");
      const std::string ac = c < a[r].size() ? Shown(a[r][c]) : std::string("no cell");
      if (ec == ac) continue;
      const std::string column = c < header.size() ? " (" + header[c] + ")" : std::string();
      return "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) + column + ": expected " + ec +
             ", got " + ac;
    }
  }
  return FirstLineDifference(expected, actual);  // the same cells, written otherwise
}

}  // namespace testsupport
