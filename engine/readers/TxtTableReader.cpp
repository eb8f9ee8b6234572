#include "engine/readers/TxtTableReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/table/TableLimits.h"
#include "foundation/text/StringConvert.h"
#include "foundation/text/Utf8.h"

std::string WideToUtf8Cell(std::u16string_view text) { return W2Utf8(text); }

namespace {

// The text in UTF-8; false at the first lone surrogate, which has no one
// right form (the converter's replacement is left to the converter).
bool ValidUtf16ToUtf8(std::u16string_view text, std::string& out) {
  const size_t bytes = Utf8LengthOfUtf16(text);
  if (bytes == std::string::npos) return false;
  out.clear();
  out.resize(bytes);
  WriteUtf16AsUtf8(text, out.data());
  return true;
}

// Cuts lines at LF, CR LF or a lone CR and cells at the delimiter (one
// character, given as its units), handing each cell's range to add_cell and
// each line's end to end_row. A line's last cell is handed only when it is
// not empty. False when cancelled or when end_row returns false.
template <typename Char, typename AddCell, typename EndRow>
bool CutCells(std::basic_string_view<Char> text, std::basic_string_view<Char> delimiter,
              const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress, AddCell add_cell, EndRow end_row) {
  const Char first = delimiter.front();
  const size_t n = text.size();
  size_t s = 0;
  for (size_t i = 0; i < n; ++i) {
    const Char c = text[i];
    if (c == first && text.substr(i, delimiter.size()) == delimiter) {
      add_cell(s, i);
      i += delimiter.size() - 1;
      s = i + 1;
    } else if (c == Char{'\n'} || c == Char{'\r'}) {
      // The cancel flag and the progress are looked at once a line.
      if (cancel.load(std::memory_order_relaxed)) return false;
      if (i > s) add_cell(s, i);
      if (!end_row()) return false;
      if (c == Char{'\r'} && i + 1 < n && text[i + 1] == Char{'\n'}) ++i;
      s = i + 1;
      if (progress) progress->store(static_cast<uint32_t>(s * 100 / n));
    }
  }
  if (n > s) add_cell(s, n);
  if (!end_row()) return false;
  return !cancel.load(std::memory_order_relaxed);
}

}  // namespace

bool SplitTxtColumns(std::u16string_view text, char16_t delimiter, ColumnTable& out, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress, bool* too_large) {
  if (too_large) *too_large = false;
  size_t lines = 1;
  for (size_t i = 0; i < text.size(); ++i)
    lines += text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'));
  const auto past_limit = [](uint64_t rows, uint64_t width) { return rows * width > tablelimits::kMaxCells; };
  ColumnTable::Columns columns;
  size_t rows = 0;    // rows kept so far
  size_t in_row = 0;  // cells of the current row so far
  // The current row's cells past the columns there are: every row is padded
  // to the widest, so they become columns only once the row has ended
  // within the limit, and a hostile wide row costs no padding.
  std::vector<std::string> wider;
  bool too_many = false;
  const auto add_cell = [&](std::string_view cell) {
    if (too_many) return;
    if (in_row < columns.size()) {
      columns[in_row++].push_back(cell);
    } else if (past_limit(rows + 1, in_row + 1)) {
      too_many = true;
    } else {
      wider.emplace_back(cell);
      ++in_row;
    }
  };
  const auto end_row = [&] {
    if (too_many || past_limit(rows + 1, std::max(columns.size(), in_row))) {
      too_many = true;
      return false;
    }
    if (in_row == 0) return true;  // an empty line gives no row
    for (size_t c = in_row; c < columns.size(); ++c) columns[c].emplace_back();
    for (const std::string& cell : wider) {
      columns.emplace_back(rows);  // earlier rows had no cell this far out
      if (!past_limit(lines, columns.size())) columns.back().reserve(lines);
      columns.back().push_back(cell);
    }
    wider.clear();
    ++rows;
    in_row = 0;
    return true;
  };

  // The whole text is converted once and cut as bytes: the delimiter and LF
  // are whole characters, UTF-8 never finds a character inside another, and
  // no pair is cut, so each cell's bytes are those of its own conversion.
  // Only a text with a lone surrogate goes through the converter cell by
  // cell, as the converter's replacement for it is its own affair.
  std::string utf8;
  bool cut = false;
  if (!IsSurrogate(delimiter) && ValidUtf16ToUtf8(text, utf8)) {
    std::string delimiter8;
    ValidUtf16ToUtf8(std::u16string_view(&delimiter, 1), delimiter8);
    const std::string_view bytes(utf8);
    cut = CutCells<char>(
        bytes, delimiter8, cancel, progress,
        [&](size_t begin, size_t end) { add_cell(bytes.substr(begin, end - begin)); }, end_row);
  } else {
    std::string scratch;
    cut = CutCells<char16_t>(
        text, std::u16string_view(&delimiter, 1), cancel, progress,
        [&](size_t begin, size_t end) {
          scratch = WideToUtf8Cell(text.substr(begin, end - begin));
          add_cell(scratch);
        },
        end_row);
  }
  if (!cut) {
    if (too_large) *too_large = too_many;
    return false;
  }
  out = ColumnTable(std::move(columns));
  if (progress) progress->store(100);
  return true;
}

bool SplitTxtTable(std::u16string_view text, char16_t delimiter, RowTable& out_columns,
                   const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress) {
  ColumnTable table;
  if (!SplitTxtColumns(text, delimiter, table, cancel, progress)) return false;
  RowTable columns(table.ColumnCount());
  for (size_t c = 0; c < columns.size(); ++c) {
    for (std::string_view cell : table.GetConstColumn(c)) columns[c].emplace_back(cell);
  }
  out_columns = std::move(columns);
  return true;
}

size_t FindLineEnd(std::u16string_view text, size_t from, size_t* next) {
  const size_t end = text.find_first_of(u"\r\n", from);
  if (next) {
    if (end == std::u16string_view::npos)
      *next = text.size();
    else
      *next = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
  }
  return end == std::u16string_view::npos ? text.size() : end;
}

std::u16string_view AfterFirstLine(std::u16string_view text) {
  size_t next;
  FindLineEnd(text, 0, &next);
  return text.substr(next);
}

bool SplitFirstLine(std::u16string_view text, char16_t delimiter, std::vector<std::u16string>& out) {
  out.clear();
  const std::u16string_view line = text.substr(0, FindLineEnd(text, 0, nullptr));
  size_t s = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == delimiter) {
      out.emplace_back(line.substr(s, i - s));
      s = i + 1;
    }
  }
  out.emplace_back(line.substr(s));
  return true;
}

std::u16string PickLine(std::u16string_view text, size_t n) {
  size_t start = 0;
  for (size_t line = 0; start < text.size(); ++line) {
    size_t next;
    const size_t end = FindLineEnd(text, start, &next);
    if (line == n) return std::u16string(text.substr(start, end - start));
    start = next;
  }
  return {};
}

bool DropFirstLine(std::u16string& text) {
  text.erase(0, text.size() - AfterFirstLine(text).size());
  return true;
}
