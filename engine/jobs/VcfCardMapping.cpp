#include "engine/jobs/VcfCardMapping.h"

#include <string>
#include <unordered_map>

#include "engine/charset/Charset.h"
#include "engine/table/FieldId.h"
#include "engine/vcard/VCard.h"

namespace vcfload {
namespace {

const std::unordered_map<std::string, int32_t>& PropertyIds() {
  static const std::unordered_map<std::string, int32_t> kIds = {
      {"N", kFieldName},          {"FN", kFieldFullName},
      {"NICKNAME", kFieldNickname}, {"TEL", kFieldTel},
      {"ADR", kFieldAddress},     {"BDAY", kFieldBirthday},
      {"ORG", kFieldOrg},         {"TITLE", kFieldTitle},
      {"NOTE", kFieldNote},       {"EMAIL", kFieldEmail},
      {"URL", kFieldUrl},         {"X-QQ", kFieldQq},
      {"X-ICQ", kFieldIcq},       {"X-GOOGLE-TALK", kFieldGoogleTalk},
      {"X-SKYPE-USERNAME", kFieldSkype}, {"X-YAHOO", kFieldYahoo},
      {"X-MSN", kFieldMsn}};
  return kIds;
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

bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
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

std::string Unescape(std::string_view piece, bool full) {
  if (full) return UnescapeVCardValue(piece);
  std::string out;
  out.reserve(piece.size());
  for (size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] == '\\' && i + 1 < piece.size() && piece[i + 1] == ';') ++i;
    out += piece[i];
  }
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

}  // namespace

bool MapCardsToTable(const std::vector<RawVCard>& cards, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress, ColumnTable& table) {
  table = ColumnTable();
  const auto& ids = PropertyIds();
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
      auto it = ids.find(property.Name());
      int32_t id = it != ids.end() ? it->second : property.HasParam("QQ") ? kFieldQq : kFieldUnused;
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
    table.GetColumn(c).EditCells([](std::string& cell) {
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
    });
  }
}

void SplitNameColumns(ColumnTable& table) {
  for (size_t c = table.ColumnCount(); c-- > 0;) {
    if (table.GetFieldId(c) != kFieldName) continue;
    const ColumnTable::Column& names = table.GetConstColumn(c);
    ColumnTable::Column family(names.size()), given(names.size());
    for (size_t r = 0; r < names.size(); ++r) {
      std::vector<std::string> parts = SplitStructured(names[r]);
      if (!parts.empty()) family[r] = parts[0];
      if (parts.size() > 1) given[r] = parts[1];
    }
    table.EraseColumn(c);
    table.AddColumn(kFieldFamilyName, std::move(family));
    table.AddColumn(kFieldGivenName, std::move(given));
  }
}

void StripApplePrefix(ColumnTable& table) {
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    if (table.GetFieldId(c) != kFieldQq) continue;
    table.GetColumn(c).EditCells([](std::string& cell) {
      std::vector<std::string> parts = SplitByDelimiter(cell, ':');
      if (parts.size() > 1 && parts[0] == "x-apple") cell = parts[1];
    });
  }
}

void ReconvertCells(ColumnTable& table) {
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    table.GetColumn(c).EditCells([](std::string& cell) {
      if (cell.empty() || IsUtf8(cell)) return;
      std::string converted;
      if (DetectAndConvertCharset(kCharsetUtf8, cell, converted)) cell = std::move(converted);
    });
  }
}

}  // namespace vcfload
