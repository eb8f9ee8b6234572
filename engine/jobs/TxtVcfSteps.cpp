/*
 * Turns decoded text into vCard bytes: ReadTable fills and prepares a table, BuildCards or
 * BuildCardPieces makes cards from it, and EncodeText converts finished text to the charset. A
 * false from one step means its output is not to be passed on.
 */
#include "engine/jobs/TxtVcfSteps.h"

#include <utility>

#include "engine/convert/BuildVcfText.h"
#include "engine/convert/TablePreparation.h"
#include "engine/convert/VCardBuilder.h"
#include "engine/readers/TxtTableReader.h"

namespace txtvcf {

bool ReadTable(std::u16string_view text, char16_t delimiter, const VcfOptions& options, const std::atomic<bool>& cancel,
               std::atomic<uint32_t>* progress, ColumnTable& table, bool* too_large) {
  // With a header, "Name,Tel" on line one and "Ann,123" on line two leave only "Ann,123" to split.
  if (options.header) text = AfterFirstLine(text);  // a text of one line is only its header
  if (!SplitTxtColumns(text, delimiter, table, cancel, progress, too_large)) return false;
  // No rows still counts as success, but the table then skips the field selection.
  if (table.RowCount() == 0) return true;
  ApplyFieldSelection(table, options.field_ids);
  BuildStructuredColumns(table);
  NormaliseBirthdays(table);
  return true;
}

bool BuildCards(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                std::atomic<uint32_t>* progress, std::string& out) {
  return VCardBuilder(options.charset).Build(table, out, options.version, cancel, progress);
}

bool BuildCardPieces(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress, const VCardBuilder::PieceCall& finish,
                     const VCardBuilder::PieceCall& take) {
  return VCardBuilder(options.charset).BuildInPieces(table, options.version, cancel, progress, finish, take);
}

bool EncodeText(VcfCharset charset, std::string text, std::string& out) {
  // Converts the by-value parameter, so out keeps its old content on failure.
  if (!EncodeInCharset(charset, text)) return false;
  out = std::move(text);
  return true;
}

}  // namespace txtvcf
