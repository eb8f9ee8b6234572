#include "engine/vcard/VCardTableStream.h"

#include <algorithm>

#include "engine/charset/Charset.h"

namespace vcfload {

void TableStream::PutValue(StreamColumn& column, PropertyRead read, const RawVCardParser::PropertyView& property,
                           bool full) {
  std::string_view value = property.value;
  // A decoded value's own CHARSET decides its bytes. A file repeats the same
  // parameters line after line, so their charset is looked up once.
  if (property.decoded) {
    if (property.params != charset_params_) {
      charset_params_.assign(property.params);
      charset_.assign(CharsetParam(property.params));
    }
    if (!charset_.empty() && DecodeDeclaredCharset(charset_, value, declared_)) value = declared_;
  }
  if ((property.decoded || !text_is_utf8_) && !IsValidUtf8(value)) {
    // Bytes of another charset: the card route's own steps, cell by cell.
    const bool structured = read == PropertyRead::kName || read == PropertyRead::kAddress;
    std::string cell = structured ? NormaliseStructuredValue(value, full) : UnescapeByVersion(value, full);
    ReconvertCell(cell);
    if (read == PropertyRead::kName) {
      std::string family, given;
      SplitNameCell(cell, family, given);
      Put(column.cells, family);
      Put(column.given, given);
      return;
    }
    if (read == PropertyRead::kAddress) JoinAddressCell(cell);
    if (read == PropertyRead::kQq) StripQqQuirkCell(cell);
    Put(column.cells, read == PropertyRead::kTel ? TelNumber(cell) : std::string_view(cell));
    return;
  }
  switch (read) {
    case PropertyRead::kName: {
      std::string_view family, given;
      ForEachStructuredPiece(value, [&](std::string_view piece, size_t index) {
        if (index == 0) family = Unescaped(piece, full, scratch_);
        if (index == 1) given = Unescaped(piece, full, scratch2_);
      });
      Put(column.cells, family);
      Put(column.given, given);
      return;
    }
    case PropertyRead::kAddress:
      scratch_.clear();
      ForEachStructuredPiece(value, [&](std::string_view piece, size_t) {
        AppendAddressComponent(scratch_, Unescaped(piece, full, scratch2_));
      });
      Put(column.cells, scratch_);
      return;
    case PropertyRead::kQq:
      Put(column.cells, QqQuirk::Number(Unescaped(value, full, scratch_)));
      return;
    case PropertyRead::kTel:
      Put(column.cells, TelNumber(Unescaped(value, full, scratch_)));
      return;
    case PropertyRead::kText:
      Put(column.cells, Unescaped(value, full, scratch_));
      return;
  }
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
    PutValue(columns_[of_id[k]], rule->read, property, full);
    if (!property.value.empty()) ++filled_[id];
  }
  if (columns_.size() * (rows_ + 1) > kMaxCells || text_bytes_ > kMaxTextBytes) return false;
  for (StreamColumn& column : columns_) {
    if (column.cells.size() == rows_) column.cells.emplace_back();
    if (column.id == kFieldName && column.given.size() == rows_) column.given.emplace_back();
  }
  ++rows_;
  return true;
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

bool TableStream::Append(TableStream& part) {
  // The columns the join will have: each id as many times as the more of
  // the two has it.
  size_t columns = columns_.empty() && !part.columns_.empty() ? 1 : columns_.size();
  size_t part_count[kIds] = {};
  for (size_t c = 1; c < part.columns_.size(); ++c) {
    const int32_t id = part.columns_[c].id;
    if (++part_count[id] > columns_of_[id].size()) ++columns;
  }
  if (columns * (rows_ + part.rows_) > kMaxCells || text_bytes_ + part.text_bytes_ > kMaxTextBytes) return false;
  // A column is the k-th of its id in the order a stream makes them, so the
  // part's columns are met in that order here; the first column of each is
  // the id-0 one every first row makes.
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<size_t> source_of(columns_.size() + part.columns_.size(), kNone);
  size_t count[kIds] = {};
  for (size_t c = 0; c < part.columns_.size(); ++c) {
    const int32_t id = part.columns_[c].id;
    size_t column = 0;
    if (c == 0) {
      if (columns_.empty()) columns_.push_back({id, ColumnTable::Column(rows_), {}});
    } else {
      std::vector<size_t>& known = columns_of_[id];
      const size_t k = count[id]++;
      if (k == known.size()) {
        known.push_back(columns_.size());
        columns_.push_back({id, ColumnTable::Column(rows_), ColumnTable::Column(id == kFieldName ? rows_ : 0)});
      }
      column = known[k];
    }
    source_of[column] = c;
  }
  for (size_t column = 0; column < columns_.size(); ++column) {
    StreamColumn& out = columns_[column];
    const bool name = out.id == kFieldName;
    if (source_of[column] == kNone) {
      out.cells.resize(rows_ + part.rows_);
      if (name) out.given.resize(rows_ + part.rows_);
      continue;
    }
    StreamColumn& from = part.columns_[source_of[column]];
    out.cells.AppendColumn(from.cells);
    if (name) out.given.AppendColumn(from.given);
  }
  rows_ += part.rows_;
  text_bytes_ += part.text_bytes_;
  part = TableStream(text_is_utf8_, 0);
  return true;
}

void TableStream::ReserveFor(double factor, size_t max_rows, size_t max_bytes) {
  const auto scaled = [factor](size_t n, size_t cap) {
    return static_cast<size_t>(std::min(static_cast<double>(n) * factor * 1.05, static_cast<double>(cap)));
  };
  const size_t rows = std::max(rows_, scaled(rows_, max_rows));
  for (StreamColumn& column : columns_) {
    column.cells.reserve(rows - column.cells.size(), scaled(column.cells.TextBytes(), max_bytes));
    if (column.id == kFieldName)
      column.given.reserve(rows - column.given.size(), scaled(column.given.TextBytes(), max_bytes));
  }
}

LoadResult ReadCardsToTable(std::string_view text, bool text_is_utf8, const std::atomic<bool>& cancel,
                            std::atomic<uint32_t>* progress, ColumnTable& table) {
  TableStream stream(text_is_utf8, text.size());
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
