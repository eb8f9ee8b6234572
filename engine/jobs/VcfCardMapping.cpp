#include "engine/jobs/VcfCardMapping.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/charset/Charset.h"
#include "engine/table/FieldId.h"
#include "engine/vcard/VCard.h"

namespace vcfload {
namespace {

// The field id of a property name (matched exactly), or kFieldUnused.
int32_t IdOfName(std::string_view name) {
  struct Entry {
    std::string_view name;
    int32_t id;
  };
  static constexpr Entry kEntries[] = {
      {"N", kFieldName},          {"FN", kFieldFullName},
      {"NICKNAME", kFieldNickname}, {"TEL", kFieldTel},
      {"ADR", kFieldAddress},     {"BDAY", kFieldBirthday},
      {"ORG", kFieldOrg},         {"TITLE", kFieldTitle},
      {"NOTE", kFieldNote},       {"EMAIL", kFieldEmail},
      {"URL", kFieldUrl},         {"X-QQ", kFieldQq},
      {"X-ICQ", kFieldIcq},       {"X-GOOGLE-TALK", kFieldGoogleTalk},
      {"X-SKYPE-USERNAME", kFieldSkype}, {"X-YAHOO", kFieldYahoo},
      {"X-MSN", kFieldMsn}};
  for (const Entry& entry : kEntries) {
    if (entry.name == name) return entry.id;
  }
  return kFieldUnused;
}

// The value goes into the first column of its id whose cell in the new row
// is still empty, else into a new column of that id.
void PutFieldValue(ColumnTable& table, int32_t id, const std::string& value) {
  const size_t last = table.RowCount() - 1;
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    if (table.GetFieldId(c) == id && table.GetConstColumn(c)[last].empty()) {
      table.GetColumn(c)[last] = value;
      return;
    }
  }
  ColumnTable::Column column(last + 1);
  column[last] = value;
  table.AddColumn(id, std::move(column));
}

// Lead bytes and their trail bytes as UTF-8 has them; runs of ASCII are
// taken eight bytes at a time.
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (i + 8 <= s.size()) {
      uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t trail = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    if (trail == 4 || i + trail >= s.size()) return false;
    for (size_t k = 1; k <= trail; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += trail + 1;
  }
  return true;
}

// 2.1 escapes only the semicolon; 3.0 and 4.0 also backslash, comma and line
// breaks. A card without VERSION is read as 3.0.
bool UsesFullEscapes(const RawVCard& card) {
  for (const RawVCardProperty& property : card.Properties()) {
    if (property.Name() == "VERSION") return property.Value() != "2.1";
  }
  return true;
}

// Undoes the escapes of the card's version, appended to out.
void AppendUnescaped(std::string_view piece, bool full, std::string& out) {
  if (full) {
    AppendUnescapedVCardValue(piece, out);
    return;
  }
  for (size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] == '\\' && i + 1 < piece.size() && piece[i + 1] == ';') ++i;
    out += piece[i];
  }
}

std::string Unescape(std::string_view piece, bool full) {
  std::string out;
  out.reserve(piece.size());
  AppendUnescaped(piece, full, out);
  return out;
}

// A structured value (N, ADR) keeps its components apart for the later split:
// each is unescaped by the card's rules, then only its backslashes and
// semicolons are escaped again.
std::string NormaliseStructured(const std::string& value, bool full) {
  std::string out;
  out.reserve(value.size());
  bool first = true;
  for (const std::string& piece : SplitVCardValues(value, ';', true)) {
    if (!first) out += ';';
    first = false;
    for (char c : Unescape(piece, full)) {
      if (c == '\\' || c == ';') out += '\\';
      out += c;
    }
  }
  return out;
}

std::vector<std::string> SplitStructured(const std::string& cell) {
  std::vector<std::string> parts = SplitVCardValues(cell, ';', true);
  for (std::string& part : parts) part = UnescapeVCardValue(part);
  return parts;
}

// The steps after the mapping, one cell at a time.

void ReconvertCell(std::string& cell) {
  if (cell.empty() || IsUtf8(cell)) return;
  std::string converted;
  if (DetectAndConvertCharset(kCharsetUtf8, cell, converted)) cell = std::move(converted);
}

void JoinAddressCell(std::string& cell) {
  std::vector<std::string> parts = SplitStructured(cell);
  if (parts.size() <= 2) {
    cell = parts.size() == 2 ? parts[0] + ";" + parts[1] : parts.empty() ? std::string() : parts[0];
    return;
  }
  std::string line;
  for (size_t p = 2; p < parts.size() && p < 7; ++p) {
    if (parts[p].empty()) continue;
    if (!line.empty()) line += ' ';
    line += parts[p];
  }
  cell = std::move(line);
}

void SplitNameCell(const std::string& cell, std::string& family, std::string& given) {
  std::vector<std::string> parts = SplitStructured(cell);
  if (!parts.empty()) family = parts[0];
  if (parts.size() > 1) given = parts[1];
}

void StripApplePrefixCell(std::string& cell) {
  std::vector<std::string> parts = SplitByDelimiter(cell, ':');
  if (parts.size() > 1 && parts[0] == "x-apple") cell = parts[1];
}

// ---- the streaming road ---------------------------------------------------

// Calls piece(text, index) for each piece SplitVCardValues(text, ';', true)
// gives; returns their count.
template <typename Piece>
size_t ForEachStructuredPiece(std::string_view text, Piece&& piece) {
  size_t count = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (text[i] == ';') {
      piece(text.substr(start, i - start), count++);
      start = i + 1;
    }
  }
  piece(text.substr(start), count++);
  return count;
}

// Rows made straight from the scanner's cards. A column is created where
// the mapping would create it; every row gets its final cell text at once,
// computed the way the steps after the mapping would change it.
class TableStream {
 public:
  TableStream(bool text_is_utf8, size_t text_size) : text_is_utf8_(text_is_utf8), text_size_(text_size) {}
  // consumed: the bytes of the text read up to the card's end.
  void AddCard(const std::vector<RawVCardParser::PropertyView>& properties, size_t consumed);
  void Finish(ColumnTable& table);

 private:
  struct StreamColumn {
    int32_t id;
    ColumnTable::Column cells;
    ColumnTable::Column given;  // N columns: the given names beside the family names
  };
  static constexpr size_t kIds = 64;

  // The cell text of the current row, where the mapping writes into an
  // empty cell (either not yet there, or there and empty).
  void Put(ColumnTable::Column& cells, std::string_view text) {
    if (cells.size() > rows_)
      cells.Set(cells.size() - 1, text);
    else
      cells.emplace_back(text);
  }
  void PutValue(StreamColumn& column, const RawVCardParser::PropertyView& property, bool full);
  std::string_view Unescaped(std::string_view text, bool full, std::string& scratch) {
    if (text.find('\\') == std::string_view::npos) return text;
    scratch.clear();
    AppendUnescaped(text, full, scratch);
    return scratch;
  }

  // A new column's room: the rows the text would hold at the size of the
  // cards so far, so the columns seldom grow. Only for the first columns: a
  // file with hundreds of columns grows them as it goes.
  void Reserve(StreamColumn& column, size_t consumed) const {
    if (consumed == 0 || columns_.size() > 64) return;
    const auto rows = static_cast<size_t>(static_cast<double>(rows_ + 1) * static_cast<double>(text_size_) /
                                          static_cast<double>(consumed));
    column.cells.reserve(rows + rows / 16 + 16);
    if (column.id == kFieldName) column.given.reserve(rows + rows / 16 + 16);
  }

  bool text_is_utf8_;
  size_t text_size_;
  std::vector<StreamColumn> columns_;
  std::vector<size_t> columns_of_[kIds];
  size_t filled_[kIds] = {};
  size_t rows_ = 0;
  std::string scratch_;
  std::string scratch2_;
};

void TableStream::PutValue(StreamColumn& column, const RawVCardParser::PropertyView& property, bool full) {
  const int32_t id = column.id;
  const std::string_view value = property.value;
  if ((property.decoded || !text_is_utf8_) && !IsUtf8(value)) {
    // Bytes of another charset: the mapping's own steps, cell by cell.
    std::string cell = id == kFieldName || id == kFieldAddress ? NormaliseStructured(std::string(value), full)
                                                               : Unescape(value, full);
    ReconvertCell(cell);
    if (id == kFieldName) {
      std::string family, given;
      SplitNameCell(cell, family, given);
      Put(column.cells, family);
      Put(column.given, given);
      return;
    }
    if (id == kFieldAddress) JoinAddressCell(cell);
    if (id == kFieldQq) StripApplePrefixCell(cell);
    Put(column.cells, cell);
    return;
  }
  if (id == kFieldName) {
    std::string_view family, given;
    ForEachStructuredPiece(value, [&](std::string_view piece, size_t index) {
      if (index == 0) family = Unescaped(piece, full, scratch_);
      if (index == 1) given = Unescaped(piece, full, scratch2_);
    });
    Put(column.cells, family);
    Put(column.given, given);
    return;
  }
  if (id == kFieldAddress) {
    // One or two components stay as they are (two joined by ";"); from
    // three on, street to country, the non-empty ones joined by a blank.
    size_t count = 0;
    ForEachStructuredPiece(value, [&count](std::string_view, size_t) { ++count; });
    scratch_.clear();
    ForEachStructuredPiece(value, [&](std::string_view piece, size_t index) {
      if (count <= 2) {
        if (index == 1) scratch_ += ';';
        AppendUnescaped(piece, full, scratch_);
      } else if (index >= 2 && index < 7 && !piece.empty()) {
        if (!scratch_.empty()) scratch_ += ' ';
        AppendUnescaped(piece, full, scratch_);
      }
    });
    Put(column.cells, scratch_);
    return;
  }
  std::string_view cell = Unescaped(value, full, scratch_);
  if (id == kFieldQq && cell.size() > 8 && cell.substr(0, 8) == "x-apple:") {
    cell.remove_prefix(8);
    cell = cell.substr(0, cell.find(':'));
  }
  Put(column.cells, cell);
}

void TableStream::AddCard(const std::vector<RawVCardParser::PropertyView>& properties, size_t consumed) {
  if (properties.empty()) return;
  // The first row makes the one column of id 0 an empty row would make.
  if (columns_.empty()) {
    columns_.push_back({kFieldUnused, {}, {}});
    Reserve(columns_.back(), consumed);
  }
  // 2.1 escapes only the semicolon; 3.0 and 4.0 also backslash, comma and
  // line breaks. A card without VERSION is read as 3.0.
  bool full = true;
  for (const RawVCardParser::PropertyView& property : properties) {
    if (property.name == "VERSION") {
      full = property.value != "2.1";
      break;
    }
  }
  std::fill(std::begin(filled_), std::end(filled_), 0);
  for (const RawVCardParser::PropertyView& property : properties) {
    int32_t id = IdOfName(property.name);
    if (id == kFieldUnused && property.params.find("QQ") != std::string_view::npos) id = kFieldQq;
    if (id == kFieldUnused) continue;
    // Into the first column of the id whose cell in this row is still
    // empty, else into a new column of the id.
    std::vector<size_t>& of_id = columns_of_[id];
    const size_t k = filled_[id];
    if (k == of_id.size()) {
      of_id.push_back(columns_.size());
      columns_.push_back({id, {}, {}});
      Reserve(columns_.back(), consumed);
      columns_.back().cells.resize(rows_);
      if (id == kFieldName) columns_.back().given.resize(rows_);
    }
    PutValue(columns_[of_id[k]], property, full);
    if (!property.value.empty()) ++filled_[id];
  }
  for (StreamColumn& column : columns_) {
    if (column.cells.size() == rows_) column.cells.emplace_back();
    if (column.id == kFieldName && column.given.size() == rows_) column.given.emplace_back();
  }
  ++rows_;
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

}  // namespace

bool ReadCardsToTable(std::string_view text, bool text_is_utf8, const std::atomic<bool>& cancel,
                      std::atomic<uint32_t>* progress, ColumnTable& table) {
  TableStream stream(text_is_utf8, text.size());
  const bool read = RawVCardParser::ForEachCard(
      text, [&](const std::vector<RawVCardParser::PropertyView>& properties, size_t consumed) {
        if (properties.empty()) return true;
        if (cancel.load()) return false;
        stream.AddCard(properties, consumed);
        if (progress) progress->store(static_cast<uint32_t>(consumed * 100 / text.size()));
        return true;
      });
  if (!read) {
    table = ColumnTable();
    return false;
  }
  stream.Finish(table);
  return true;
}

bool MapCardsToTable(const std::vector<RawVCard>& cards, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress, ColumnTable& table) {
  table = ColumnTable();
  for (size_t i = 0; i < cards.size(); ++i) {
    const RawVCard& card = cards[i];
    if (card.IsEmpty()) continue;
    table.AppendRow({});
    const bool full_escapes = UsesFullEscapes(card);
    for (const RawVCardProperty& property : card.Properties()) {
      if (cancel.load()) {
        table = ColumnTable();
        return false;
      }
      if (property.Name().empty()) continue;
      int32_t id = IdOfName(property.Name());
      if (id == kFieldUnused && property.HasParam("QQ")) id = kFieldQq;
      if (id == kFieldUnused) continue;
      if (id == kFieldName || id == kFieldAddress) {
        PutFieldValue(table, id, NormaliseStructured(property.Value(), full_escapes));
      } else {
        PutFieldValue(table, id, Unescape(property.Value(), full_escapes));
      }
    }
    if (progress) progress->store(static_cast<uint32_t>(i * 100 / cards.size()));
  }
  return true;
}

void JoinAddressColumns(ColumnTable& table) {
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    if (table.GetFieldId(c) != kFieldAddress) continue;
    table.GetColumn(c).EditCells(JoinAddressCell);
  }
}

void SplitNameColumns(ColumnTable& table) {
  for (size_t c = table.ColumnCount(); c-- > 0;) {
    if (table.GetFieldId(c) != kFieldName) continue;
    const ColumnTable::Column& names = table.GetConstColumn(c);
    ColumnTable::Column family(names.size()), given(names.size());
    for (size_t r = 0; r < names.size(); ++r) {
      std::string family_cell, given_cell;
      SplitNameCell(std::string(names[r]), family_cell, given_cell);
      family.Set(r, family_cell);
      given.Set(r, given_cell);
    }
    table.EraseColumn(c);
    table.AddColumn(kFieldFamilyName, std::move(family));
    table.AddColumn(kFieldGivenName, std::move(given));
  }
}

void StripApplePrefix(ColumnTable& table) {
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    if (table.GetFieldId(c) != kFieldQq) continue;
    table.GetColumn(c).EditCells(StripApplePrefixCell);
  }
}

void ReconvertCells(ColumnTable& table) {
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    table.GetColumn(c).EditCells(ReconvertCell);
  }
}

}  // namespace vcfload
