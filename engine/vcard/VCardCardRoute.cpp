/*
 * Builds a contact table from parsed cards, one row for each card that is not empty, then reworks
 * its structured columns. MapCardsToTable finds each property's rule, decodes and unescapes the
 * value, and has PutFieldValue store it in the row just appended. FinishCardTable belongs after a
 * mapping that returned true, since name and address cells are still in their normalised form
 * until then. Its steps find their columns by field id and change the table in place.
 */
#include "engine/vcard/VCardCardRoute.h"

#include <string>

#include "engine/table/FieldId.h"
#include "engine/vcard/VCardFieldRules.h"

namespace vcfload {
namespace {

// The value goes into the first column of its id whose cell in the new row
// is still empty, else into a new column of that id.
void PutFieldValue(ColumnTable& table, int32_t id, const std::string& value) {
  // Needs at least one row, or the subtraction wraps around.
  const size_t last = table.RowCount() - 1;
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    // A second TEL of a card finds the first column's cell filled and moves on to the next TEL
    // column. An empty value leaves its cell free for the next value of that id.
    if (table.GetFieldId(c) == id && table.GetConstColumn(c)[last].empty()) {
      table.GetColumn(c)[last] = value;
      return;
    }
  }
  // Sized to the current rows, so the new column has empty cells for the earlier cards.
  ColumnTable::Column column(last + 1);
  column[last] = value;
  table.AddColumn(id, std::move(column));
}

}  // namespace

bool MapCardsToTable(const std::vector<RawVCard>& cards, const VCardTextCharset& charset,
                     const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress, ColumnTable& table) {
  table = ColumnTable();
  std::string declared;
  for (size_t i = 0; i < cards.size(); ++i) {
    const RawVCard& card = cards[i];
    if (card.IsEmpty()) continue;
    // Added before the properties are looked at, so a card without a readable one still has its
    // row.
    table.AppendRow({});
    // Settled for the whole card first, as VERSION may stand after values that depend on it.
    const bool full_escapes = CardUsesFullEscapes(
        card.Properties(), [](const RawVCardProperty& p) -> std::string_view { return p.Name(); },
        [](const RawVCardProperty& p) -> std::string_view { return p.Value(); });
    for (const RawVCardProperty& property : card.Properties()) {
      if (cancel.load()) {
        table = ColumnTable();
        return false;
      }
      // Without this test a nameless property with a QQ mark would still get the QQ rule.
      if (property.Name().empty()) continue;
      const VCardPropertyRule* rule = ReadRuleOf(property.Name(), property.Params());
      if (!rule) continue;
      // Decoded once, by its own CHARSET or the file's, before the escapes.
      const std::string_view value =
          ValueInUtf8(property.Value(), DeclaredCharset(CharsetParam(property.Params())), property.IsQuotedPrintable(),
                      charset, declared);
      if (rule->read == PropertyRead::kName || rule->read == PropertyRead::kAddress) {
        PutFieldValue(table, rule->field_id, NormaliseStructuredValue(value, full_escapes));
      } else {
        const std::string cell = UnescapeByVersion(value, full_escapes);
        PutFieldValue(table, rule->field_id, rule->read == PropertyRead::kTel ? std::string(TelNumber(cell)) : cell);
      }
    }
    // Stays below 100: four cards store 0, 25, 50 and 75.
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
  // Walking down from the end, an erase cannot shift the columns still to be visited.
  for (size_t c = table.ColumnCount(); c-- > 0;) {
    if (table.GetFieldId(c) != kFieldName) continue;
    const ColumnTable::Column& names = table.GetConstColumn(c);
    ColumnTable::Column family(names.size()), given(names.size());
    for (size_t r = 0; r < names.size(); ++r) {
      std::string family_cell, given_cell;
      SplitNameCell(names[r], family_cell, given_cell);
      family.Set(r, family_cell);
      given.Set(r, given_cell);
    }
    // Only after both new columns are filled, because names refers to the column erased here.
    table.EraseColumn(c);
    table.AddColumn(kFieldFamilyName, std::move(family));
    table.AddColumn(kFieldGivenName, std::move(given));
  }
}

void StripQqQuirk(ColumnTable& table) {
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    if (table.GetFieldId(c) != kFieldQq) continue;
    table.GetColumn(c).EditCells(StripQqQuirkCell);
  }
}

void FinishCardTable(ColumnTable& table) {
  JoinAddressColumns(table);
  SplitNameColumns(table);
  StripQqQuirk(table);
}

}  // namespace vcfload
