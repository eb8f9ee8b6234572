#include "engine/readers/TxtTableReader.h"

#include <utility>

#include "foundation/text/StringConvert.h"

std::string WideToUtf8Cell(std::u16string_view text) { return W2Utf8(text); }

namespace {

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool HasLoneSurrogate(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsSurrogate(text[i])) continue;
    if (!IsHighSurrogate(text[i]) || i + 1 == text.size() || !IsLowSurrogate(text[i + 1])) return true;
    ++i;
  }
  return false;
}

// The UTF-8 bytes of one UTF-16 unit that is not a lone surrogate (a low
// surrogate's bytes are counted with its high one).
size_t Utf8Length(char16_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (IsHighSurrogate(c)) return 4;
  if (IsLowSurrogate(c)) return 0;
  return 3;
}

}  // namespace

bool SplitTxtColumns(std::u16string_view text, char16_t delimiter, ColumnTable& out, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress) {
  // The whole text is converted once and cut by byte offsets kept alongside
  // the UTF-16 ones. The delimiter and LF are single units, so no pair is
  // ever cut and each cell's bytes are those of its own conversion; only a
  // text with a lone surrogate (whose replacement could depend on where the
  // cell ends) converts cell by cell.
  std::string utf8;
  bool whole = !IsSurrogate(delimiter) && !HasLoneSurrogate(text);
  if (whole) {
    utf8 = WideToUtf8Cell(text);
    whole = utf8.size() == [&] {
      size_t bytes = 0;
      for (char16_t c : text) bytes += Utf8Length(c);
      return bytes;
    }();
  }
  std::string scratch;
  const auto cell_text = [&](size_t begin, size_t end, size_t begin8, size_t end8) -> std::string_view {
    if (whole) return std::string_view(utf8).substr(begin8, end8 - begin8);
    scratch = WideToUtf8Cell(text.substr(begin, end - begin));
    return scratch;
  };

  size_t lines = 1;
  for (char16_t c : text) lines += c == u'\n';
  ColumnTable::Columns columns;
  size_t rows = 0;    // rows kept so far
  size_t in_row = 0;  // cells of the current row so far
  const auto add_cell = [&](std::string_view cell) {
    if (in_row == columns.size()) {
      columns.emplace_back(rows);  // earlier rows had no cell this far out
      columns.back().reserve(lines);
    }
    columns[in_row++].push_back(cell);
  };
  const auto end_row = [&] {
    if (in_row == 0) return;  // an empty line gives no row
    for (size_t c = in_row; c < columns.size(); ++c) columns[c].emplace_back();
    ++rows;
    in_row = 0;
  };

  const size_t n = text.size();
  size_t s = 0;
  size_t s8 = 0;
  size_t i8 = 0;  // UTF-8 offset of unit i
  for (size_t i = 0; i <= n; ++i) {
    if (i == n) {
      if (i > s) add_cell(cell_text(s, i, s8, i8));
      end_row();
      break;
    }
    const char16_t c = text[i];
    if (c == delimiter) {
      add_cell(cell_text(s, i, s8, i8));
      s = i + 1;
      s8 = i8 + Utf8Length(c);
    } else if (c == u'\n') {
      // The cancel flag and the progress are looked at once a line.
      if (cancel.load(std::memory_order_relaxed)) return false;
      size_t end = i;
      size_t end8 = i8;
      if (end > s && text[end - 1] == u'\r') {
        --end;
        --end8;
      }
      if (end > s) add_cell(cell_text(s, end, s8, end8));
      end_row();
      s = i + 1;
      s8 = i8 + 1;
      if (progress) progress->store(static_cast<uint32_t>(s * 100 / n));
    }
    if (whole) i8 += Utf8Length(c);
  }
  if (cancel.load(std::memory_order_relaxed)) return false;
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

bool SplitFirstLine(std::u16string_view text, char16_t delimiter, std::vector<std::u16string>& out) {
  out.clear();
  size_t s = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == delimiter) {
      out.emplace_back(text.substr(s, i - s));
      s = i + 1;
    } else if (text[i] == u'\n') {
      size_t end = i;
      if (end > s && text[end - 1] == u'\r') --end;
      out.emplace_back(text.substr(s, end - s));
      return true;
    }
  }
  out.emplace_back(text.substr(s));
  return true;
}

std::u16string PickLine(std::u16string_view text, size_t n) {
  size_t start = 0;
  for (size_t line = 0; start < text.size(); ++line) {
    size_t lf = text.find(u'\n', start);
    const size_t end = lf == std::u16string_view::npos ? text.size() : lf;
    if (line == n) {
      std::u16string_view piece = text.substr(start, end - start);
      if (!piece.empty() && piece.back() == u'\r') piece.remove_suffix(1);
      return std::u16string(piece);
    }
    if (lf == std::u16string_view::npos) break;
    start = lf + 1;
  }
  return {};
}

bool DropFirstLine(std::u16string& text) {
  const size_t lf = text.find(u'\n');
  if (lf == std::u16string::npos) {
    text.clear();
  } else {
    text.erase(0, lf + 1);
  }
  return true;
}
