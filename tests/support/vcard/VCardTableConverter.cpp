/*
 * Turns vCards into a table with one row per card, and reworks such tables by field id.
 * ConvertFile loads the bytes, brings them to UTF-8, parses them and hands the cards to
 * ConvertCards, which gets each property's cells from PropertyValues and places them with
 * AddValuesToRow. The cancel flag and progress cell travel as stored pointers: ConvertCards uses
 * those of the last ConvertFile call, so they must still be alive.
 */
#include "tests/support/vcard/VCardTableConverter.h"

#include <sstream>
#include <stdexcept>

#include "engine/charset/Charset.h"
#include "engine/table/FieldId.h"
#include "foundation/files/FileHelpers.h"
#include "tests/support/vcard/VCardReader.h"

bool VCardTableConverter::PropertyValues(std::string_view name, std::string_view value_text, FieldValueList& out) {
  // The cut comes before the unescaping; afterwards an escaped ";" would look like a separator.
  std::vector<std::string> pieces = SplitVCardValues(value_text, ';', true);
  for (std::string& piece : pieces) piece = UnescapeVCardValue(piece);
  return PropertyValues(name, pieces, out);
}

bool VCardTableConverter::PropertyValues(std::string_view name, const std::vector<std::string>& values,
                                         FieldValueList& out) {
  const VCardPropertyRule* rule = FindPropertyRule(name);
  if (!rule) return false;
  out.clear();
  const KindCells cells = kinds_.Read(rule->read, ComponentsValue(values));
  // A name fills two fields from one value; every other kind gives a single pair under the rule's
  // id.
  if (rule->read == PropertyRead::kName) {
    out.emplace_back(kFieldFamilyName, std::string(cells.cell));
    out.emplace_back(kFieldGivenName, std::string(cells.given));
  } else {
    out.emplace_back(rule->field_id, std::string(cells.cell));
  }
  return true;
}

// Two phone values in one row fill the first column of their id and then a second one. An empty
// value leaves its cell empty, so the next value of that id takes the same cell.
bool VCardTableConverter::AddValuesToRow(ColumnTable& table, size_t row, const FieldValueList& values) {
  for (const auto& [id, value] : values) {
    bool stored = false;
    for (size_t c = 0; c < table.ColumnCount() && !stored; ++c) {
      if (table.GetFieldId(c) != id) continue;
      CellRef cell = table.GetColumn(c)[row];
      if (cell.empty()) {
        cell = value;
        stored = true;
      }
    }
    if (!stored) {
      // The new column spans all rows, so the other cards get an empty cell in it.
      ColumnTable::Column column(table.RowCount());
      column[row] = value;
      table.AddColumn(id, std::move(column));
    }
  }
  return true;
}

bool VCardTableConverter::ConvertCards(const std::vector<VCard>& cards, ColumnTable& out) {
  const size_t n = cards.size();
  // The starting column gives the table its n rows before a property is known; it is dropped with
  // the id 0 columns below.
  ColumnTable table(1, n);
  FieldValueList values;
  for (size_t i = 0; i < n; ++i) {
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) return false;
    for (const VCardProperty& p : cards[i].Properties()) {
      // The parsed components, not their joined text: a ";" that was escaped
      // inside a component must not split it again.
      if (PropertyValues(p.Name(), p.Values(), values)) AddValuesToRow(table, i, values);
    }
    // Stays below 100 inside the loop: three cards give 0, 33 and 66. The 100 is stored once the
    // table is handed over.
    if (progress_) progress_->store(static_cast<uint32_t>(i * 100 / n));
  }
  // Runs from the last column down, so an erase does not shift the columns still to be checked.
  for (size_t c = table.ColumnCount(); c-- > 0;) {
    if (table.GetFieldId(c) == 0) table.EraseColumn(c);
  }
  out = std::move(table);
  if (progress_) progress_->store(100);
  return true;
}

bool VCardTableConverter::ConvertFile(const std::u16string& path, ColumnTable& out, std::atomic<uint32_t>* progress,
                                      const std::atomic<bool>& cancel) {
  cancel_ = &cancel;
  progress_ = progress;
  std::string bytes;
  if (!ReadFileToString(path, bytes) || bytes.empty()) return false;
  std::string text;
  // Written in the system code page or UTF-16, the cells must still be UTF-8.
  if (!DetectAndConvertCharset(kCharsetUtf8, bytes, text)) text.swap(bytes);
  std::istringstream in(std::move(text));
  std::vector<VCard> cards;
  try {
    VCardReader(in).ReadAll(cards);
  } catch (const std::runtime_error&) {
    // A refused line discards the whole file, including cards already read.
    return false;
  }
  if (cards.empty()) return false;
  return ConvertCards(cards, out);
}

bool PruneColumns(ColumnTable& table, const std::vector<int32_t>& ids) {
  for (size_t c = table.ColumnCount(); c-- > 0;) {
    bool listed = false;
    for (int32_t id : ids) listed = listed || id == table.GetFieldId(c);
    if (!listed) table.EraseColumn(c);
  }
  return true;
}

// Columns 3, 5, 3 with the list 5, 3 give the order 1, 0, 2. The placed flags keep an id listed
// twice from taking a column twice.
bool ReorderColumns(ColumnTable& table, const std::vector<int32_t>& ids) {
  const size_t n = table.ColumnCount();
  std::vector<size_t> order;
  std::vector<bool> placed(n, false);
  order.reserve(n);
  for (int32_t id : ids) {
    for (size_t c = 0; c < n; ++c) {
      if (!placed[c] && table.GetFieldId(c) == id) {
        placed[c] = true;
        order.push_back(c);
      }
    }
  }
  for (size_t c = 0; c < n; ++c) {
    if (!placed[c]) order.push_back(c);
  }
  ColumnTable sorted;
  // The order holds each column index exactly once, so no column is moved from twice.
  for (size_t c : order) sorted.AddColumn(table.GetFieldId(c), std::move(table.GetColumn(c)));
  table = std::move(sorted);
  return true;
}

bool MergeRowsByFieldId(ColumnTable& dest, const ColumnTable& source, const std::atomic<bool>& cancel) {
  const size_t rows = source.RowCount();
  for (size_t r = 0; r < rows; ++r) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    // A destination without columns gets its row count from the first
    // column added, with no stray column of id 0.
    const size_t new_rows = (dest.IsEmpty() ? 0 : dest.RowCount()) + 1;
    const size_t at = new_rows - 1;
    if (!dest.IsEmpty()) dest.ResizeRows(new_rows);
    for (size_t c = 0; c < source.ColumnCount(); ++c) {
      const int32_t id = source.GetFieldId(c);
      const std::string& cell = source.GetConstColumn(c)[r];
      bool stored = false;
      for (size_t d = 0; d < dest.ColumnCount() && !stored; ++d) {
        // An empty source cell leaves this one free, so a later source column of the same id can
        // fill it: values move up to the first free column.
        if (dest.GetFieldId(d) == id && dest.GetColumn(d)[at].empty()) {
          dest.GetColumn(d)[at] = cell;
          stored = true;
        }
      }
      if (!stored) {
        ColumnTable::Column column(new_rows);
        column[at] = cell;
        dest.AddColumn(id, std::move(column));
      }
    }
  }
  return true;
}
