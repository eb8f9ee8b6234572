#include "engine/jobs/VcfCardMapping.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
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
  if (DetectAndConvertCharset(kCharsetUtf8, cell, converted)) {
    cell = std::move(converted);
  } else {
    // Decoded bytes of no charset we know: kept, but as U+FFFD, so every
    // table written from the cell is valid UTF-8.
    AppendCleanUtf8(converted, cell);
    cell = std::move(converted);
  }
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

// The runner's tasks, with an exception of any task thrown again here once
// all have ended, as the one-part road would have thrown it.
void RunRethrowing(const PartRunner& runner, size_t count, const std::function<void(size_t)>& task) {
  std::vector<std::exception_ptr> errors(count);
  runner(count, [&](size_t i) {
    try {
      task(i);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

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
  // Appends the rows of a stream over the text that follows this one's, as
  // one stream over both texts would have made them; part is emptied.
  void Append(TableStream& part);
  // Room for the rows and text of a text factor times the size read so far.
  void ReserveFor(double factor, size_t max_rows, size_t max_bytes);
  bool Empty() const { return rows_ == 0; }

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

void TableStream::Append(TableStream& part) {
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
  part = TableStream(text_is_utf8_, 0);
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

namespace {

// Each part's cards into its own stream, text_of(p) giving the part's text
// (a view that stays valid while the task runs) or false to fail the whole
// read. Parts whose cut lay inside a card come back as kReadWhole.
enum class PartsOutcome { kRead, kCancelled, kFailed, kReadWhole };

PartsOutcome ReadParts(size_t count, size_t total_bytes, bool text_is_utf8, const std::atomic<bool>& cancel,
                       std::atomic<uint32_t>* progress, const PartRunner& runner,
                       const std::function<void(size_t, const std::function<bool(std::string_view)>&)>& with_text,
                       ColumnTable& table) {
  std::vector<TableStream> parts;
  parts.reserve(count);
  for (size_t p = 0; p < count; ++p) parts.emplace_back(text_is_utf8, total_bytes / count + 1);
  std::vector<int> end_depths(count, 0);
  std::vector<size_t> sizes(count, 0);
  std::unique_ptr<std::atomic<bool>[]> read(new std::atomic<bool>[count]);
  std::unique_ptr<std::atomic<bool>[]> ended(new std::atomic<bool>[count]);
  for (size_t p = 0; p < count; ++p) read[p] = ended[p] = false;
  std::atomic<size_t> consumed_total{0};
  std::atomic<bool> failed{false};
  // Parts join the whole in order as soon as they and all before them are
  // read, so a part's memory is freed (and reused by the next part its
  // thread reads) instead of every part waiting for the last.
  TableStream whole(text_is_utf8, total_bytes);
  std::mutex join_lock;
  size_t joined = 0, joined_bytes = 0;
  bool cut_in_card = false;  // under join_lock
  const auto join_ready = [&] {
    std::lock_guard<std::mutex> lock(join_lock);
    while (joined < count && ended[joined].load() && !failed.load()) {
      // A cut is sound only where no card was open; the last part may end open.
      if (joined + 1 < count && end_depths[joined] != 0) cut_in_card = true;
      if (!read[joined].load() || cut_in_card) {
        failed.store(true);
        break;
      }
      const bool first = whole.Empty();
      whole.Append(parts[joined]);
      joined_bytes += sizes[joined];
      if (first && !whole.Empty() && joined_bytes > 0)
        whole.ReserveFor(static_cast<double>(total_bytes) / static_cast<double>(joined_bytes), total_bytes / 8 + 1,
                         total_bytes);
      ++joined;
    }
  };
  RunRethrowing(runner, count, [&](size_t p) {
    try {
      with_text(p, [&](std::string_view text) {
        size_t consumed_here = 0;
        sizes[p] = text.size();
        const bool done = RawVCardParser::ForEachCard(
            text,
            [&](const std::vector<RawVCardParser::PropertyView>& properties, size_t consumed) {
              if (properties.empty()) return true;
              if (cancel.load() || failed.load()) return false;
              parts[p].AddCard(properties, consumed);
              if (progress && total_bytes) {
                const size_t done_bytes = consumed_total.fetch_add(consumed - consumed_here) + consumed - consumed_here;
                progress->store(static_cast<uint32_t>(std::min<size_t>(done_bytes * 100 / total_bytes, 100)));
              }
              consumed_here = consumed;
              return true;
            },
            &end_depths[p]);
        read[p].store(done);
        return done;
      });
    } catch (...) {
      failed.store(true);
      ended[p].store(true);
      throw;
    }
    ended[p].store(true);
    join_ready();
  });
  table = ColumnTable();
  if (cancel.load()) return PartsOutcome::kCancelled;
  if (cut_in_card) return PartsOutcome::kReadWhole;
  if (joined != count) return PartsOutcome::kFailed;
  whole.Finish(table);
  if (progress) progress->store(100);
  return PartsOutcome::kRead;
}

}  // namespace

bool ReadCardsToTableInParts(std::string_view text, bool text_is_utf8, const std::atomic<bool>& cancel,
                             std::atomic<uint32_t>* progress, size_t part_bytes, const PartRunner& runner,
                             ColumnTable& table) {
  std::vector<std::string_view> texts;
  size_t start = 0;
  while (part_bytes > 0 && text.size() - start > part_bytes + part_bytes / 2) {
    const size_t cut = RawVCardParser::NextCardCut(text, start + part_bytes);
    if (cut == std::string_view::npos) break;
    texts.push_back(text.substr(start, cut - start));
    start = cut;
  }
  if (texts.empty()) return ReadCardsToTable(text, text_is_utf8, cancel, progress, table);
  texts.push_back(text.substr(start));
  const PartsOutcome outcome = ReadParts(
      texts.size(), text.size(), text_is_utf8, cancel, progress, runner,
      [&texts](size_t p, const std::function<bool(std::string_view)>& parse) { parse(texts[p]); }, table);
  if (outcome == PartsOutcome::kReadWhole) return ReadCardsToTable(text, text_is_utf8, cancel, progress, table);
  return outcome == PartsOutcome::kRead;
}

FileReadOutcome ReadCardFileInParts(uint64_t file_size, const ReadBytesAt& read_at, const std::atomic<bool>& cancel,
                                    std::atomic<uint32_t>* progress, size_t part_bytes, const PartRunner& runner,
                                    ColumnTable& table) {
  table = ColumnTable();
  if (part_bytes == 0 || file_size == 0) return FileReadOutcome::kReadWhole;
  // A UTF-16 mark means conversion, which needs the whole text; a UTF-8
  // mark is not part of the text.
  char head[3] = {};
  const size_t head_size = read_at(0, head, std::min<uint64_t>(file_size, 3));
  const std::string_view mark(head, head_size);
  if (mark.substr(0, 2) == "\xFF\xFE" || mark.substr(0, 2) == "\xFE\xFF") return FileReadOutcome::kReadWhole;
  const uint64_t text_begin = mark == "\xEF\xBB\xBF" ? 3 : 0;
  const size_t count = static_cast<size_t>((file_size + part_bytes - 1) / part_bytes);

  // Each task reads its part, and on to the first cut after it, into a
  // buffer the tasks hand on to each other, so memory is reused.
  std::mutex pool_lock;
  std::vector<std::string> pool;
  std::atomic<bool> unfit{false};  // not UTF-8, or the file changed while read
  struct Window {
    std::string bytes;
    uint64_t begin = 0;  // the file offset of bytes[0]
  };
  const auto extend = [&](Window& w, uint64_t more) {
    const uint64_t at = w.begin + w.bytes.size();
    const auto want = static_cast<size_t>(std::min(more, file_size - at));
    const size_t old = w.bytes.size();
    w.bytes.resize(old + want);
    const size_t got = read_at(at, w.bytes.data() + old, want);
    w.bytes.resize(old + got);
    return got == want;
  };
  // The first cut from the offset on, reading further as needed; the end of
  // the file when there is none.
  const auto find_cut = [&](Window& w, uint64_t from, uint64_t& cut) {
    for (;;) {
      const size_t local = RawVCardParser::NextCardCut(w.bytes, static_cast<size_t>(from - w.begin));
      if (local != std::string_view::npos) {
        cut = w.begin + local;
        return true;
      }
      if (w.begin + w.bytes.size() >= file_size) {
        cut = file_size;
        return true;
      }
      // A line or card many parts long (a huge photo) is left to the
      // reading of the whole file rather than read over by every part.
      if (w.bytes.size() > 4 * static_cast<uint64_t>(part_bytes) + 65536 || !extend(w, part_bytes)) return false;
    }
  };
  const PartsOutcome outcome = ReadParts(
      count, static_cast<size_t>(file_size), true, cancel, progress, runner,
      [&](size_t p, const std::function<bool(std::string_view)>& parse) {
        Window w;
        {
          std::lock_guard<std::mutex> lock(pool_lock);
          if (!pool.empty()) {
            w.bytes = std::move(pool.back());
            pool.pop_back();
          }
        }
        w.bytes.clear();
        const uint64_t nominal = static_cast<uint64_t>(p) * part_bytes;
        const uint64_t nominal_end = std::min<uint64_t>(nominal + part_bytes, file_size);
        // One byte before the part: a cut is looked for from a line start.
        w.begin = p == 0 ? 0 : nominal - 1;
        uint64_t start = text_begin, end = file_size;
        const bool got = extend(w, nominal_end - w.begin + 65536) && (p == 0 || find_cut(w, nominal, start)) &&
                         (p + 1 == count || find_cut(w, nominal_end, end));
        if (!got) {
          unfit.store(true);
        } else {
          if (end < start) end = start;
          const std::string_view text =
              std::string_view(w.bytes).substr(static_cast<size_t>(start - w.begin), static_cast<size_t>(end - start));
          if (!IsValidUtf8(text)) {
            unfit.store(true);
          } else if (!unfit.load()) {
            parse(text);
          }
        }
        std::lock_guard<std::mutex> lock(pool_lock);
        pool.push_back(std::move(w.bytes));
      },
      table);
  if (outcome == PartsOutcome::kCancelled) return FileReadOutcome::kCancelled;
  if (outcome == PartsOutcome::kRead && !unfit.load()) return FileReadOutcome::kRead;
  table = ColumnTable();
  return FileReadOutcome::kReadWhole;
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
