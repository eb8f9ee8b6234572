#include "engine/jobs/TxtVcfSteps.h"

#include <utility>

#include "engine/charset/Charset.h"
#include "engine/convert/TablePreparation.h"
#include "engine/convert/VCardBuilder.h"
#include "engine/readers/TxtTableReader.h"
#include "engine/vcard/FieldProperties.h"

namespace txtvcf {

bool ReadTable(std::u16string_view text, char16_t delimiter, bool header, const std::vector<int32_t>& field_ids,
               const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress, ColumnTable& table,
               bool* too_large) {
  if (header) text = AfterFirstLine(text);  // a text of one line is only its header
  if (!SplitTxtColumns(text, delimiter, table, cancel, progress, too_large)) return false;
  if (table.RowCount() == 0) return true;
  ApplyFieldSelection(table, field_ids);
  BuildStructuredColumns(table);
  NormaliseBirthdays(table);
  return true;
}

namespace {

VCardBuilder BuilderFor(std::string_view encoding) {
  VCardBuilder builder;
  builder.SetTable(encoding == "ANSI" ? GetGb2312FieldProperties() : GetUtf8FieldProperties());
  return builder;
}

int32_t VersionCode(std::string_view version) { return version == "2.1" ? 0 : 1; }

}  // namespace

bool BuildCards(const ColumnTable& table, std::string_view version, std::string_view encoding,
                const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress, std::string& out) {
  return BuilderFor(encoding).Build(table, out, VersionCode(version), cancel, progress);
}

bool BuildCardPieces(const ColumnTable& table, std::string_view version, std::string_view encoding,
                     const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                     const VCardBuilder::PieceCall& finish, const VCardBuilder::PieceCall& take) {
  return BuilderFor(encoding).BuildInPieces(table, VersionCode(version), cancel, progress, finish, take);
}

bool EncodeText(std::string_view encoding, std::string text, std::string& out) {
  if (encoding == "UTF-8") {
    out = std::move(text);
    return true;
  }
  if (encoding == "ANSI") {
    if (!ConvertUtf8ToAnsiInPlace(text)) return false;
    out = std::move(text);
    return true;
  }
  return false;
}

}  // namespace txtvcf
