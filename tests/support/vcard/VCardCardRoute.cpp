#include "tests/support/vcard/VCardCardRoute.h"

#include <string>

#include "engine/table/FieldId.h"
#include "engine/vcard/PropertyKindReader.h"
#include "engine/vcard/VCardFieldRules.h"

namespace vcfload {
namespace {

// The rows as they are made: the columns of the cards' properties, beside
// each N column its given names, and which cells of the last row a value
// has taken.
class CardColumns {
 public:
  void StartRow() {
    table_.AppendRow({});
    given_.resize(table_.ColumnCount());
    taken_.assign(table_.ColumnCount(), false);
  }

  // Into the first column of the id whose cell in the row no value has
  // taken yet, else into a new column of the id.
  void Put(int32_t id, const KindCells& cells, bool takes) {
    const size_t last = table_.RowCount() - 1;
    size_t c = 0;
    while (c < table_.ColumnCount() && (table_.GetFieldId(c) != id || taken_[c])) ++c;
    if (c == table_.ColumnCount()) {
      table_.AddColumn(id, ColumnTable::Column(last + 1));
      given_.emplace_back();
      taken_.push_back(false);
    }
    table_.GetColumn(c).Set(last, cells.cell);
    if (id == kFieldName) {
      given_[c].resize(last + 1);
      given_[c].Set(last, cells.given);
    }
    taken_[c] = takes;
  }

  void Finish(ColumnTable& table) {
    const size_t rows = table_.RowCount();
    table = ColumnTable();
    for (size_t c = 0; c < table_.ColumnCount(); ++c) {
      if (table_.GetFieldId(c) != kFieldName) table.AddColumn(table_.GetFieldId(c), std::move(table_.GetColumn(c)));
    }
    for (size_t c = table_.ColumnCount(); c-- > 0;) {
      if (table_.GetFieldId(c) != kFieldName) continue;
      given_[c].resize(rows);
      table.AddColumn(kFieldFamilyName, std::move(table_.GetColumn(c)));
      table.AddColumn(kFieldGivenName, std::move(given_[c]));
    }
  }

 private:
  ColumnTable table_;
  std::vector<ColumnTable::Column> given_;
  std::vector<bool> taken_;
};

}  // namespace

bool MapCardsToTable(const std::vector<RawVCard>& cards, const VCardTextCharset& charset,
                     const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress, ColumnTable& table) {
  table = ColumnTable();
  CardColumns columns;
  PropertyKindReader kinds;
  std::string declared;
  for (size_t i = 0; i < cards.size(); ++i) {
    const RawVCard& card = cards[i];
    if (card.IsEmpty()) continue;
    columns.StartRow();
    const bool full_escapes = CardUsesFullEscapes(
        card.Properties(), [](const RawVCardProperty& p) -> std::string_view { return p.Name(); },
        [](const RawVCardProperty& p) -> std::string_view { return p.Value(); });
    for (const RawVCardProperty& property : card.Properties()) {
      if (cancel.load()) return false;
      if (property.Name().empty()) continue;
      const VCardPropertyRule* rule = ReadRuleOf(property.Name(), property.Params());
      if (!rule) continue;
      // Decoded once, by its own CHARSET or the file's, before the escapes.
      const std::string_view value = ValueInUtf8(property.Value(), DeclaredCharset(CharsetParam(property.Params())),
                                                 property.IsQuotedPrintable(), charset, declared);
      const KindCells cells = kinds.Read(rule->read, EscapedValue(value, full_escapes));
      columns.Put(rule->field_id, cells, !property.Value().empty() && cells.keeps);
    }
    if (progress) progress->store(static_cast<uint32_t>(i * 100 / cards.size()));
  }
  columns.Finish(table);
  return true;
}

}  // namespace vcfload
