#include "engine/readers/CsvReader.h"

#include <string>

namespace {

class CsvSplitter {
 public:
  CsvSplitter(std::string_view text, std::string_view separator)
      : text_(text), sep_(separator) {}

  bool AtSeparator(size_t i) const {
    return text_[i] == sep_[0] && text_.compare(i, sep_.size(), sep_) == 0;
  }

  // The quoted field that starts at pos_ (on its opening quote), then any
  // stray text up to the separator or line end, kept as it stands.
  std::string QuotedField() {
    std::string cell;
    ++pos_;
    for (;;) {
      const size_t q = text_.find('"', pos_);
      if (q == std::string_view::npos) {  // unclosed: runs to the end
        cell.append(text_.substr(pos_));
        pos_ = text_.size();
        return cell;
      }
      cell.append(text_.substr(pos_, q - pos_));
      pos_ = q + 1;
      if (pos_ < text_.size() && text_[pos_] == '"') {
        cell += '"';
        ++pos_;
        continue;
      }
      break;
    }
    const size_t stray = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n' && !AtSeparator(pos_)) ++pos_;
    std::string_view rest = text_.substr(stray, pos_ - stray);
    if (!rest.empty() && rest.back() == '\r' && (pos_ == text_.size() || text_[pos_] == '\n'))
      rest.remove_suffix(1);
    cell.append(rest);
    return cell;
  }

  // One record from pos_, each cell handed to cell(std::string_view); pos_
  // ends after its line feed.
  template <typename Cell>
  void Record(Cell cell) {
    for (;;) {
      if (pos_ < text_.size() && text_[pos_] == '"') {
        const std::string quoted = QuotedField();
        cell(std::string_view(quoted));
      } else {
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '\n' && !AtSeparator(pos_)) ++pos_;
        std::string_view piece = text_.substr(start, pos_ - start);
        if (pos_ < text_.size() && text_[pos_] != '\n') {
          cell(piece);
        } else {
          if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
          if (!piece.empty()) cell(piece);
        }
      }
      if (pos_ >= text_.size()) return;
      if (text_[pos_] == '\n') {
        ++pos_;
        return;
      }
      pos_ += sep_.size();  // at a separator
      // Nothing after the last separator is no cell.
      if (pos_ >= text_.size()) return;
      if (text_[pos_] == '\n' ||
          (text_[pos_] == '\r' && (pos_ + 1 == text_.size() || text_[pos_ + 1] == '\n'))) {
        pos_ += text_[pos_] == '\r' ? 1 : 0;
        if (pos_ < text_.size()) ++pos_;
        return;
      }
    }
  }

  size_t pos() const { return pos_; }

 private:
  std::string_view text_;
  std::string_view sep_;
  size_t pos_ = 0;
};

}  // namespace

RowTable SplitCsvText(std::string_view text, std::string_view separator,
                      const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress) {
  RowTable rows;
  if (text.empty() || separator.empty()) return rows;
  CsvSplitter splitter(text, separator);
  while (splitter.pos() < text.size()) {
    if (cancel.load(std::memory_order_relaxed)) return RowTable();
    std::vector<std::string>& row = rows.emplace_back();
    splitter.Record([&row](std::string_view cell) { row.emplace_back(cell); });
    if (progress) progress->store(static_cast<uint32_t>(splitter.pos() * 100 / text.size()));
  }
  return rows;
}

size_t SplitCsvColumns(std::string_view text, std::string_view separator, const std::atomic<bool>& cancel,
                       std::atomic<uint32_t>* progress, ColumnTable::Columns& columns) {
  columns.clear();
  if (text.empty() || separator.empty()) return 0;
  CsvSplitter splitter(text, separator);
  size_t rows = 0;
  while (splitter.pos() < text.size()) {
    if (cancel.load(std::memory_order_relaxed)) {
      columns.clear();
      return 0;
    }
    size_t k = 0;
    splitter.Record([&](std::string_view cell) {
      // A row longer than any before adds columns, empty in the rows above.
      if (k == columns.size()) columns.emplace_back(rows);
      columns[k++].push_back(cell);
    });
    for (; k < columns.size(); ++k) columns[k].emplace_back();
    ++rows;
    if (progress) progress->store(static_cast<uint32_t>(splitter.pos() * 100 / text.size()));
  }
  return rows;
}
