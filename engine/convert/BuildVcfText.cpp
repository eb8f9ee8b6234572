#include "engine/convert/BuildVcfText.h"

#include "engine/charset/Charset.h"
#include "engine/convert/TablePreparation.h"
#include "engine/convert/VCardBuilder.h"
#include "engine/convert/VcfResultCodes.h"
#include "engine/vcard/FieldProperties.h"

namespace {

std::string BuildText(ColumnTable& table, const std::vector<int32_t>& selection, bool header,
                      std::string_view encoding, std::string_view version, const std::atomic<bool>& cancel,
                      ProgressSteps& progress, int32_t& result) {
  const FieldPropertyTable* properties = nullptr;
  if (encoding == "UTF-8") {
    properties = &GetUtf8FieldProperties();
  } else if (encoding == "ANSI") {
    properties = &GetGb2312FieldProperties();
  }
  int32_t version_code = -1;
  if (version == "3.0") {
    version_code = 1;
  } else if (version == "2.1") {
    version_code = 0;
  }
  if (!properties || version_code < 0) {
    result = kVcfBadOption;
    return std::string();
  }
  if (header) table.EraseRow(0);
  if (table.RowCount() == 0) {
    result = kVcfNoData;
    return std::string();
  }

  TrimTable(table);
  ApplyFieldSelection(table, selection);
  BuildStructuredColumns(table);
  NormaliseBirthdays(table);
  VCardBuilder builder;
  builder.SetTable(*properties);
  std::string text;
  if (!builder.Build(table, text, version_code, cancel, progress.CurrentPercentCell())) {
    result = cancel ? kVcfCancelled : kVcfBuildFailed;
    return std::string();
  }
  progress.SetCurrentPercent(100);
  progress.NextStep();
  if (text.empty()) {
    // No row gave a card: the table is empty, not badly encoded.
    result = kVcfEmptyText;
    return text;
  }
  // The source is known: a character the code page lacks fails the text
  // rather than letting UTF-8 bytes out under a GB2312 label.
  if (encoding == "ANSI" && !ConvertUtf8ToAnsiInPlace(text)) {
    text.clear();
    result = kVcfEncodeFailed;
  }
  return text;
}

}  // namespace

std::string BuildVcfText(ColumnTable& table, const std::vector<int32_t>& selection, bool header,
                         std::string_view encoding, std::string_view version, const std::atomic<bool>& cancel,
                         ProgressSteps& progress, int32_t& result) {
  std::string text = BuildText(table, selection, header, encoding, version, cancel, progress, result);
  progress.SetCurrentPercent(100);
  progress.NextStep();
  return text;
}
