#include "engine/readers/TxtTableReader.h"

#include "foundation/text/StringConvert.h"

std::string WideToUtf8Cell(std::u16string_view text) { return W2Utf8(text); }

bool SplitTxtTable(std::u16string_view text, char16_t delimiter, RowTable& out_columns,
                   const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress) {
  RowTable rows;
  std::vector<std::string> row;
  size_t s = 0;
  const size_t n = text.size();
  for (size_t i = 0; i <= n; ++i) {
    if (i == n) {
      if (i > s) row.push_back(WideToUtf8Cell(text.substr(s)));
      if (!row.empty()) rows.push_back(std::move(row));
      break;
    }
    const char16_t c = text[i];
    if (c == delimiter) {
      row.push_back(WideToUtf8Cell(text.substr(s, i - s)));
      s = i + 1;
    } else if (c == u'\n') {
      // The cancel flag and the progress are looked at once a line.
      if (cancel.load(std::memory_order_relaxed)) return false;
      size_t end = i;
      if (end > s && text[end - 1] == u'\r') --end;
      if (end > s) row.push_back(WideToUtf8Cell(text.substr(s, end - s)));
      if (!row.empty()) rows.push_back(std::move(row));
      row.clear();
      s = i + 1;
      if (progress) progress->store(static_cast<uint32_t>(s * 100 / n));
    }
  }
  if (cancel.load(std::memory_order_relaxed)) return false;
  PadTableRows(rows, std::string());
  TransposeTable(rows);
  out_columns = std::move(rows);
  if (progress) progress->store(100);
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
