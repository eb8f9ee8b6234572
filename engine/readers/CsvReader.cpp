#include "engine/readers/CsvReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/table/TableLimits.h"
#include "foundation/text/ByteScan.h"

namespace {

// Whether a table of rows x width cells, once padded, is past the limit.
bool PastCellLimit(uint64_t rows, uint64_t width) { return rows * width > tablelimits::kMaxCells; }

class CsvSplitter {
 public:
  // A limit makes Record give up on a field that reaches past it.
  CsvSplitter(std::string_view text, std::string_view separator, size_t start = 0,
              size_t limit = std::string_view::npos)
      : text_(text), sep_(separator), pos_(start), limit_(limit) {}

  bool overflowed() const { return overflowed_; }

  // Lines end in LF, CR LF or a lone CR (as classic Mac files have them).
  bool IsLineEnd(size_t i) const { return text_[i] == '\n' || text_[i] == '\r'; }
  void SkipLineEnd() {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }

  bool AtSeparator(size_t i) const {
    return text_[i] == sep_[0] && (sep_.size() == 1 || text_.compare(i, sep_.size(), sep_) == 0);
  }

  // The first byte from i on that may end a field, or the text's end.
  size_t NextStop(size_t i) const {
    const size_t at = bytescan::FindAnyOf(text_, i, '\n', '\r', sep_.empty() ? '\n' : sep_[0]);
    return at == std::string_view::npos ? text_.size() : at;
  }

  // From pos_ on to the next line end or separator (or the end).
  void SkipToStop() {
    const size_t n = text_.size();
    for (;;) {
      pos_ = NextStop(pos_);
      if (pos_ >= n || IsLineEnd(pos_) || AtSeparator(pos_)) return;
      ++pos_;  // the separator's first byte, not the whole separator
    }
  }

  // The quoted field that starts at pos_ (on its opening quote), then any
  // stray text up to the separator or line end, kept as it stands.
  std::string QuotedField() {
    std::string cell;
    ++pos_;
    for (;;) {
      const size_t q = text_.find('"', pos_);
      if (limit_ != std::string_view::npos && (q == std::string_view::npos || q > limit_)) {
        overflowed_ = true;
        pos_ = text_.size();
        return {};
      }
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
    SkipToStop();
    if (limit_ != std::string_view::npos && pos_ > limit_) {
      overflowed_ = true;
      pos_ = text_.size();
      return {};
    }
    cell.append(text_.substr(stray, pos_ - stray));
    return cell;
  }

  // One record from pos_, each cell handed to cell(std::string_view); pos_
  // ends after its line feed.
  template <typename Cell>
  void Record(Cell cell) {
    for (;;) {
      if (pos_ < text_.size() && text_[pos_] == '"') {
        const std::string quoted = QuotedField();
        if (overflowed_) return;
        cell(std::string_view(quoted));
      } else {
        const size_t start = pos_;
        SkipToStop();
        if (limit_ != std::string_view::npos && pos_ > limit_) {
          overflowed_ = true;
          pos_ = text_.size();
          return;
        }
        std::string_view piece = text_.substr(start, pos_ - start);
        if (pos_ < text_.size() && !IsLineEnd(pos_)) {
          cell(piece);
        } else if (!piece.empty()) {
          cell(piece);
        }
      }
      if (pos_ >= text_.size()) return;
      if (IsLineEnd(pos_)) {
        SkipLineEnd();
        return;
      }
      pos_ += sep_.size();  // at a separator
      // Nothing after the last separator is no cell.
      if (pos_ >= text_.size()) return;
      if (IsLineEnd(pos_)) {
        SkipLineEnd();
        return;
      }
    }
  }

  size_t pos() const { return pos_; }

 private:
  std::string_view text_;
  std::string_view sep_;
  size_t pos_ = 0;
  size_t limit_ = std::string_view::npos;
  bool overflowed_ = false;
};

// One record as row `rows` of the columns, padded to their width; a row
// longer than any before adds columns, empty in the rows above. False, the
// row partly added, when the padded table would be past the cell limit.
// The cells past the width are held until the record's end, so a hostile
// wide row is refused before any column is padded for it.
bool RecordInto(CsvSplitter& splitter, ColumnTable::Columns& columns, size_t rows) {
  size_t k = 0;
  bool past_limit = false;
  std::vector<std::string> wider;
  splitter.Record([&](std::string_view cell) {
    if (past_limit) return;
    if (k == columns.size()) {
      if (PastCellLimit(rows + 1, k + wider.size() + 1)) {
        past_limit = true;
        return;
      }
      wider.emplace_back(cell);
      return;
    }
    columns[k++].push_back(cell);
  });
  if (past_limit || PastCellLimit(rows + 1, columns.size() + wider.size())) return false;
  for (; k < columns.size(); ++k) columns[k].emplace_back();
  for (const std::string& cell : wider) {
    columns.emplace_back(rows);
    columns.back().push_back(cell);
  }
  return true;
}

// The records that start from `from` up to `until`, into columns padded to
// the longest row; the last record may run past until. False on a cancel.
struct CsvPart {
  ColumnTable::Columns columns;
  size_t rows = 0;
  size_t start = 0;
  size_t end = 0;          // where the record after the part's last one starts
  bool overflowed = false;  // a field ran past the limit
  bool too_large = false;   // the part alone is past the cell limit
};

constexpr size_t kShapeRows = 64;

// Room in every column for what the part's first rows (`read` bytes of its
// `total`) promise for the whole, and a little more: room reserved and
// never written costs no memory.
void ReserveForPart(CsvPart& part, size_t read, size_t total) {
  const double scale = static_cast<double>(total) / static_cast<double>(read) * 1.1;
  const auto more = [scale](size_t n) { return static_cast<size_t>(static_cast<double>(n) * (scale - 1)) + 16; };
  for (ColumnTable::Column& column : part.columns) column.reserve(more(column.StoredCells()), more(column.TextBytes()));
}

// limit: npos, or how far a field may run before the part gives up (so a
// part that starts inside a huge quoted field does not copy all of it).
bool SplitPart(std::string_view text, std::string_view separator, size_t from, size_t until, size_t limit,
               const std::atomic<bool>& cancel, std::atomic<size_t>* read, std::atomic<uint32_t>* progress,
               CsvPart& part) {
  part = CsvPart();
  part.start = from;
  CsvSplitter splitter(text, separator, from, limit);
  size_t reported = from;
  while (splitter.pos() < until && splitter.pos() < text.size()) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    const bool fits = RecordInto(splitter, part.columns, part.rows);
    if (splitter.overflowed()) {
      part = CsvPart();
      part.overflowed = true;
      return true;
    }
    if (!fits) {
      part = CsvPart();
      part.too_large = true;
      return true;
    }
    ++part.rows;
    // Room for the whole part once a few rows show its shape, so the
    // columns do not grow (and copy) by doubling.
    if (part.rows == kShapeRows && until > splitter.pos()) ReserveForPart(part, splitter.pos() - from, until - from);
    if (progress && (part.rows & 255) == 0) {
      const size_t done = read->fetch_add(splitter.pos() - reported) + splitter.pos() - reported;
      reported = splitter.pos();
      progress->store(static_cast<uint32_t>(std::min<size_t>(done * 100 / text.size(), 100)));
    }
  }
  part.end = splitter.pos();
  if (progress) read->fetch_add(part.end - reported);
  return true;
}

// A stretch of the text: its quotes, and its first line feed outside
// quotes for either state at its start (npos if none).
struct QuoteSpan {
  size_t quotes = 0;
  size_t line_end[2] = {std::string_view::npos, std::string_view::npos};  // [inside quotes at the start]
};

QuoteSpan ScanQuotes(std::string_view text, size_t from, size_t to) {
  QuoteSpan span;
  size_t i = from;
  // Until a line feed is found at either parity of the quotes before it.
  while (i < to && (span.line_end[0] == std::string_view::npos || span.line_end[1] == std::string_view::npos)) {
    if (text[i] == '"') {
      ++span.quotes;
    } else if (text[i] == '\n') {
      size_t& end = span.line_end[span.quotes & 1];
      if (end == std::string_view::npos) end = i;
    }
    ++i;
  }
  while (i < to) {
    const void* q = std::memchr(text.data() + i, '"', to - i);
    if (!q) break;
    ++span.quotes;
    i = static_cast<size_t>(static_cast<const char*>(q) - text.data()) + 1;
  }
  return span;
}

// Where the parts start: after a line feed about every part_bytes. Quotes
// open and close fields in pairs ("" inside one is a pair too), so a line
// feed after an odd count of them is inside a field; the count before each
// stretch comes from the stretches before it, all counted at once. A text
// that breaks the pairing (a stray quote) only costs a part split again.
std::vector<size_t> RecordStarts(std::string_view text, size_t part_bytes, const PartRunner& runner) {
  std::vector<size_t> starts{0};
  const size_t count = part_bytes == 0 ? 1 : std::max<size_t>(1, text.size() / part_bytes);
  if (count == 1) return starts;
  std::vector<QuoteSpan> spans(count);
  runner(count, [&](size_t p) {
    spans[p] = ScanQuotes(text, p * part_bytes, p + 1 < count ? (p + 1) * part_bytes : text.size());
  });
  size_t inside = spans[0].quotes & 1;
  for (size_t p = 1; p < count; ++p) {
    const size_t lf = spans[p].line_end[inside];
    if (lf != std::string_view::npos && lf + 1 < text.size()) starts.push_back(lf + 1);
    inside ^= spans[p].quotes & 1;
  }
  return starts;
}

}  // namespace

size_t SplitCsvColumnsInParts(std::string_view text, std::string_view separator, const std::atomic<bool>& cancel,
                              std::atomic<uint32_t>* progress, size_t part_bytes, const PartRunner& runner,
                              ColumnTable::Columns& columns, bool* too_large,
                              const std::function<void()>& text_done) {
  columns.clear();
  if (too_large) *too_large = false;
  if (text.empty() || separator.empty()) return 0;
  const std::vector<size_t> starts = RecordStarts(text, part_bytes, runner);
  if (starts.size() == 1) return SplitCsvColumns(text, separator, cancel, progress, columns, too_large);
  const size_t count = starts.size();
  const auto until = [&](size_t p) { return p + 1 < count ? starts[p + 1] : text.size(); };
  std::vector<CsvPart> parts(count);
  std::vector<char> done(count, 0);
  std::atomic<size_t> read{0};
  std::atomic<bool> overflowed{false};
  std::atomic<bool> past_limit{false};
  runner(count, [&](size_t p) {
    if (overflowed.load() || past_limit.load()) {
      done[p] = 1;
      return;
    }
    const size_t limit = std::min(text.size(), until(p) + 4 * part_bytes + 65536);
    done[p] = SplitPart(text, separator, starts[p], until(p), limit, cancel, &read, progress, parts[p]);
    if (parts[p].overflowed) overflowed.store(true);
    if (parts[p].too_large) past_limit.store(true);
  });
  if (cancel.load() || std::find(done.begin(), done.end(), 0) != done.end()) return 0;
  if (past_limit.load()) {
    if (too_large) *too_large = true;
    return 0;
  }
  // A field many parts long: split the text in one go instead.
  if (overflowed.load()) {
    parts.clear();
    return SplitCsvColumns(text, separator, cancel, progress, columns, too_large);
  }
  // A part is sound when it starts where the one before it ended; one that
  // started inside a quoted field is split again from there.
  size_t expected = 0;
  for (size_t p = 0; p < count; ++p) {
    if (parts[p].start != expected &&
        !SplitPart(text, separator, expected, std::max(expected, until(p)), std::string_view::npos, cancel, &read,
                   nullptr, parts[p]))
      return 0;
    if (parts[p].too_large) {
      if (too_large) *too_large = true;
      return 0;
    }
    expected = parts[p].end;
  }
  size_t rows = 0, width = 0;
  for (const CsvPart& part : parts) {
    rows += part.rows;
    width = std::max(width, part.columns.size());
  }
  // Parts of few columns and one part of many: the joined table is padded.
  if (PastCellLimit(rows, width)) {
    if (too_large) *too_large = true;
    return 0;
  }
  // The parts' columns are taken over, not copied; the text is let go at
  // once on a task of its own beside them (that takes a while too).
  columns.resize(width);
  runner(width + 1, [&](size_t task) {
    if (task == 0) {
      if (text_done) text_done();
      return;
    }
    const size_t k = task - 1;
    ColumnTable::Column& column = columns[k];
    for (CsvPart& part : parts) {
      if (k >= part.columns.size()) {
        column.resize(column.size() + part.rows);
        continue;
      }
      column.AppendColumn(std::move(part.columns[k]));
    }
  });
  for (const ColumnTable::Column& column : columns) {
    // A task that ended early (out of memory) leaves its column short.
    if (column.size() != rows) {
      columns.clear();
      return 0;
    }
  }
  if (progress) progress->store(100);
  return rows;
}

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
                       std::atomic<uint32_t>* progress, ColumnTable::Columns& columns, bool* too_large) {
  columns.clear();
  if (too_large) *too_large = false;
  if (text.empty() || separator.empty()) return 0;
  CsvSplitter splitter(text, separator);
  size_t rows = 0;
  while (splitter.pos() < text.size()) {
    if (cancel.load(std::memory_order_relaxed)) {
      columns.clear();
      return 0;
    }
    if (!RecordInto(splitter, columns, rows)) {
      columns.clear();
      if (too_large) *too_large = true;
      return 0;
    }
    ++rows;
    if (progress) progress->store(static_cast<uint32_t>(splitter.pos() * 100 / text.size()));
  }
  return rows;
}
