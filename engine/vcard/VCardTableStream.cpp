#include "engine/vcard/VCardTableStream.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/charset/Charset.h"
#include "engine/vcard/VCardTextCharset.h"

namespace vcfload {

bool TableStream::PutValue(StreamColumn& column, PropertyRead read, const RawVCardParser::PropertyView& property,
                           bool full) {
  // A cell counts as filled by its value as read, unless its kind's reading
  // leaves nothing of it.
  const bool filled = !property.value.empty();
  // Decoded once, by its own CHARSET or the file's, before the escapes.
  const std::string_view value =
      ValueInUtf8(property.value, CharsetOf(property.params), property.decoded, text_charset_, declared_);
  const KindCells cells = kinds_.Read(read, EscapedValue(value, full));
  Put(column.cells, cells.cell);
  if (read == PropertyRead::kName) Put(column.given, cells.given);
  return filled && cells.keeps;
}

DeclaredCharset TableStream::NewCharsetOf(std::string_view params) {
  CharsetOfParams& slot = charsets_[next_charset_];
  next_charset_ = (next_charset_ + 1) % kCharsetSlots;
  slot.params.assign(params);
  slot.charset.assign(CharsetParam(params));
  const DeclaredCharset charset(slot.charset);
  slot.utf8 = charset.utf8;
  return charset;
}

bool TableStream::AddCard(const std::vector<RawVCardParser::PropertyView>& properties, size_t consumed) {
  if (properties.empty()) return true;
  // The first row makes the one column of id 0 an empty row would make.
  if (columns_.empty()) {
    columns_.push_back({kFieldUnused, {}, {}});
    Reserve(columns_.back(), consumed);
  }
  const bool full = CardUsesFullEscapes(
      properties, [](const RawVCardParser::PropertyView& p) { return p.name; },
      [](const RawVCardParser::PropertyView& p) { return p.value; });
  std::fill(std::begin(filled_), std::end(filled_), 0);
  for (const RawVCardParser::PropertyView& property : properties) {
    const VCardPropertyRule* rule = ReadRuleOf(property.name, property.params);
    if (!rule) continue;
    const int32_t id = rule->field_id;
    // Into the first column of the id whose cell in this row is still
    // empty, else into a new column of the id.
    std::vector<size_t>& of_id = columns_of_[id];
    const size_t k = filled_[id];
    if (k == of_id.size()) {
      // Checked before the column grows: a new column holds a cell for
      // every row so far.
      if ((columns_.size() + 1) * (rows_ + 1) > kMaxCells) return false;
      of_id.push_back(columns_.size());
      columns_.push_back({id, {}, {}});
      Reserve(columns_.back(), consumed);
      columns_.back().cells.resize(rows_);
      if (id == kFieldName) columns_.back().given.resize(rows_);
    }
    if (PutValue(columns_[of_id[k]], rule->read, property, full)) ++filled_[id];
  }
  if (columns_.size() * (rows_ + 1) > kMaxCells || text_bytes_ > kMaxTextBytes) return false;
  for (StreamColumn& column : columns_) {
    if (column.cells.size() == rows_) column.cells.emplace_back();
    if (column.id == kFieldName && column.given.size() == rows_) column.given.emplace_back();
  }
  ++rows_;
  // Once a few cards show how long each column's cells are, its text gets
  // the room the whole text would need, so it seldom grows (and copies).
  if (rows_ == kRowsForTextRoom) ReserveText(consumed);
  return true;
}

void TableStream::ReserveText(size_t consumed) {
  if (consumed == 0 || consumed >= text_size_ || columns_.size() > 64) return;
  const double scale = static_cast<double>(text_size_) / static_cast<double>(consumed);
  for (StreamColumn& column : columns_) {
    for (ColumnTable::Column* cells : {&column.cells, &column.given}) {
      const auto bytes = static_cast<size_t>(static_cast<double>(cells->TextBytes()) * scale);
      if (bytes > cells->TextBytes()) cells->reserve(0, bytes + bytes / 16 - cells->TextBytes());
    }
  }
}

void TableStream::Finish(ColumnTable& table) {
  table = ColumnTable();
  for (StreamColumn& column : columns_) {
    if (column.id != kFieldName) table.AddColumn(column.id, std::move(column.cells));
  }
  // Name columns go last, each as family then given name, the last first.
  for (size_t c = columns_.size(); c-- > 0;) {
    if (columns_[c].id != kFieldName) continue;
    table.AddColumn(kFieldFamilyName, std::move(columns_[c].cells));
    table.AddColumn(kFieldGivenName, std::move(columns_[c].given));
  }
}

bool TableStream::AppendParts(std::vector<TableStream>& parts, const PartRunner& runner) {
  // First where every part's columns go, part after part: a column is the
  // k-th of its id in the order a stream makes them, and the first column
  // of each part the id-0 one every first row makes. columns_of_ grows on a
  // copy; new columns are only noted, with the rows above them.
  constexpr size_t kNone = static_cast<size_t>(-1);
  struct NewColumn {
    int32_t id;
    size_t first_part;  // the part that makes it
    size_t rows_above;
  };
  std::vector<size_t> of[kIds];
  for (size_t id = 0; id < kIds; ++id) of[id] = columns_of_[id];
  std::vector<NewColumn> added;
  std::vector<std::vector<size_t>> target(parts.size());  // target[p][c]: the column part p's column c joins
  size_t rows = rows_, text_bytes = text_bytes_;
  for (size_t p = 0; p < parts.size(); ++p) {
    const TableStream& part = parts[p];
    const size_t have = columns_.size() + added.size();
    size_t columns = have == 0 && !part.columns_.empty() ? 1 : have;
    size_t part_count[kIds] = {};
    for (size_t c = 1; c < part.columns_.size(); ++c) {
      const int32_t id = part.columns_[c].id;
      if (++part_count[id] > of[id].size()) ++columns;
    }
    if (columns * (rows + part.rows_) > kMaxCells || text_bytes + part.text_bytes_ > kMaxTextBytes) return false;
    size_t count[kIds] = {};
    target[p].assign(part.columns_.size(), kNone);
    for (size_t c = 0; c < part.columns_.size(); ++c) {
      const int32_t id = part.columns_[c].id;
      size_t column = 0;
      if (c == 0) {
        if (columns_.size() + added.size() == 0) added.push_back({id, p, rows});
      } else {
        std::vector<size_t>& known = of[id];
        const size_t k = count[id]++;
        if (k == known.size()) {
          known.push_back(columns_.size() + added.size());
          added.push_back({id, p, rows});
        }
        column = known[k];
      }
      target[p][c] = column;
    }
    rows += part.rows_;
    text_bytes += part.text_bytes_;
  }
  // Then each column on its own: the parts' cells (or empty ones) in order,
  // each part's column taken over rather than copied.
  const size_t old_columns = columns_.size();
  for (const NewColumn& column : added) columns_.push_back({column.id, {}, {}});
  for (size_t id = 0; id < kIds; ++id) columns_of_[id] = std::move(of[id]);
  std::vector<std::exception_ptr> errors(columns_.size());
  runner(columns_.size(), [&](size_t k) {
    try {
      StreamColumn& out = columns_[k];
      const bool name = out.id == kFieldName;
      const size_t first_part = k < old_columns ? 0 : added[k - old_columns].first_part;
      if (k >= old_columns) {
        out.cells.resize(added[k - old_columns].rows_above);
        if (name) out.given.resize(added[k - old_columns].rows_above);
      }
      std::vector<size_t> source(parts.size(), kNone);
      for (size_t p = first_part; p < parts.size(); ++p) {
        for (size_t c = 0; c < target[p].size(); ++c) {
          if (target[p][c] == k) source[p] = c;
        }
      }
      for (size_t p = first_part; p < parts.size(); ++p) {
        if (source[p] == kNone) {
          out.cells.resize(out.cells.size() + parts[p].rows_);
          if (name) out.given.resize(out.given.size() + parts[p].rows_);
          continue;
        }
        StreamColumn& from = parts[p].columns_[source[p]];
        out.cells.AppendColumn(std::move(from.cells));
        if (name) out.given.AppendColumn(std::move(from.given));
      }
    } catch (...) {
      errors[k] = std::current_exception();
    }
  });
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
  for (const StreamColumn& column : columns_) {
    // A task the runner could not run leaves its column short.
    if (column.cells.size() != rows) throw std::bad_alloc();
  }
  rows_ = rows;
  text_bytes_ = text_bytes;
  for (TableStream& part : parts) part = TableStream(text_charset_, 0);
  return true;
}

LoadResult ReadCardsToTable(std::string_view text, const VCardTextCharset& charset, const std::atomic<bool>& cancel,
                            std::atomic<uint32_t>* progress, ColumnTable& table) {
  TableStream stream(charset, text.size());
  LoadResult result = LoadResult::kOk;
  RawVCardParser::ForEachCard(text, [&](const std::vector<RawVCardParser::PropertyView>& properties, size_t consumed) {
    if (properties.empty()) return true;
    if (cancel.load()) result = LoadResult::kCancelled;
    if (result == LoadResult::kOk && !stream.AddCard(properties, consumed)) result = LoadResult::kTooLarge;
    if (result != LoadResult::kOk) return false;
    if (progress) progress->store(static_cast<uint32_t>(consumed * 100 / text.size()));
    return true;
  });
  table = ColumnTable();
  if (result == LoadResult::kOk) stream.Finish(table);
  return result;
}

}  // namespace vcfload
