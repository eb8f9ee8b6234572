// The streaming road from vCard text to a contact table: cards handed out
// one at a time by the scanner become rows at once, each cell read by its
// property's kind (PropertyKindReader), so neither the normalised text nor the
// cards are ever held. The parted read runs one stream per part and joins
// them.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readers/LoadResult.h"
#include "engine/readers/PartRunner.h"
#include "engine/table/ColumnTable.h"
#include "engine/table/FieldId.h"
#include "engine/vcard/PropertyKindReader.h"
#include "engine/vcard/RawVCardParser.h"
#include "engine/vcard/VCardFieldRules.h"
#include "engine/vcard/VCardTextCharset.h"

namespace vcfload {

// The whole road from the text of a file (PrepareVCardText) to the table,
// card by card without holding the cards: the same table as the card route
// (VCardCardRoute). charset: how the text's bytes are read. The progress
// cell follows the text. kOk, or, table left empty, kCancelled or kTooLarge
// (the table would pass TableStream's limits).
LoadResult ReadCardsToTable(std::string_view text, const VCardTextCharset& charset, const std::atomic<bool>& cancel,
                            std::atomic<uint32_t>* progress, ColumnTable& table);

// Rows made straight from the scanner's cards: a column for each
// occurrence of a read property in a card (a second TEL opens a second TEL
// column); every row gets its final cell text at once, as the value's kind
// reads it.
class TableStream {
 public:
  // What a table read from vCards may hold: a card of 100,000 TEL lines
  // opens 100,000 columns, and every later card a cell in each.
  static constexpr size_t kMaxCells = size_t{1} << 24;
  static constexpr size_t kMaxTextBytes = size_t{1} << 30;

  TableStream(const VCardTextCharset& charset, size_t text_size) : text_charset_(charset), text_size_(text_size) {}
  // consumed: the bytes of the text read up to the card's end. False, the
  // card not (or partly) added, once the table would pass the limits.
  bool AddCard(const std::vector<RawVCardParser::PropertyView>& properties, size_t consumed);
  void Finish(ColumnTable& table);
  // Appends the rows of streams over the texts that follow this one's, in
  // order, as one stream over all the texts would have made them; the parts
  // are emptied. Every column is filled on a task of the runner, each to its
  // exact size. False, nothing appended, when the rows would pass the
  // limits; an exception in a task (out of memory) is thrown again here.
  bool AppendParts(std::vector<TableStream>& parts, const PartRunner& runner);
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
    text_bytes_ += text.size();
    if (cells.size() > rows_)
      cells.Set(cells.size() - 1, text);
    else
      cells.emplace_back(text);
  }
  // False where the cell stays empty, so the id's next value takes it.
  bool PutValue(StreamColumn& column, PropertyRead read, const RawVCardParser::PropertyView& property, bool full);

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

  static constexpr size_t kRowsForTextRoom = 64;
  void ReserveText(size_t consumed);

  VCardTextCharset text_charset_;
  size_t text_size_;
  std::vector<StreamColumn> columns_;
  std::vector<size_t> columns_of_[kIds];
  size_t filled_[kIds] = {};
  size_t rows_ = 0;
  size_t text_bytes_ = 0;
  PropertyKindReader kinds_;
  std::string declared_;  // a value decoded from its charset
  // The CHARSET of parameters as written; the view lasts until the next
  // call. Most name none (TYPE=CELL): only a parameter that starts "CH" is
  // looked at. A file repeats a few sets of parameters card after card, so
  // each set's is looked up once while it keeps coming.
  DeclaredCharset CharsetOf(std::string_view params) {
    const char* p = params.data();
    for (size_t i = 0; i + 2 < params.size();) {
      if ((p[i + 1] | 0x20) == 'c' && (p[i + 2] | 0x20) == 'h') {
        for (const CharsetOfParams& known : charsets_) {
          if (known.params == params) return DeclaredCharset(known.charset, known.utf8);
        }
        return NewCharsetOf(params);
      }
      const void* next = std::memchr(p + i + 1, ';', params.size() - i - 1);
      if (!next) break;
      i = static_cast<size_t>(static_cast<const char*>(next) - p);
    }
    return {};
  }
  DeclaredCharset NewCharsetOf(std::string_view params);
  struct CharsetOfParams {
    std::string params, charset;
    bool utf8 = false;
  };
  static constexpr size_t kCharsetSlots = 8;
  CharsetOfParams charsets_[kCharsetSlots];
  size_t next_charset_ = 0;
};

}  // namespace vcfload
