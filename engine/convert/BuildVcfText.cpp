#include "engine/convert/BuildVcfText.h"

#include "engine/charset/Charset.h"
#include "engine/convert/VCardBuilder.h"
#include "engine/convert/VcfResultCodes.h"
#include "engine/vcard/FieldProperties.h"

namespace {

std::string BuildText(const ColumnTable& table, const std::vector<int32_t>& selection, bool header,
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
  const size_t first_row = header && table.RowCount() > 0 ? 1 : 0;
  if (table.RowCount() <= first_row) {
    result = kVcfNoData;
    return std::string();
  }

  // The cells are prepared on the way into the text, so the table is never
  // copied or rewritten.
  VCardBuilder builder;
  builder.SetTable(*properties);
  std::string text;
  if (!builder.BuildFromLoaded(table, selection, first_row, text, version_code, cancel,
                               progress.CurrentPercentCell())) {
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

std::string BuildVcfText(const ColumnTable& table, const std::vector<int32_t>& selection, bool header,
                         std::string_view encoding, std::string_view version, const std::atomic<bool>& cancel,
                         ProgressSteps& progress, int32_t& result) {
  std::string text = BuildText(table, selection, header, encoding, version, cancel, progress, result);
  progress.SetCurrentPercent(100);
  progress.NextStep();
  return text;
}
