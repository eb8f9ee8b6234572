#include "engine/convert/BuildVcfText.h"

#include <atomic>
#include <functional>

#include "engine/charset/Charset.h"
#include "engine/convert/VCardBuilder.h"
#include "engine/convert/VcfResultCodes.h"
#include "engine/vcard/FieldProperties.h"
#include "foundation/files/FileHelpers.h"

namespace {

// The builder, version code and first row for the options, or the result
// code when they cannot be built.
struct VcfOptions {
  VCardBuilder builder;
  int32_t version_code = -1;
  size_t first_row = 0;
  bool ansi = false;
};

int32_t ReadOptions(const ColumnTable& table, bool header, std::string_view encoding, std::string_view version,
                    VcfOptions& options) {
  const FieldPropertyTable* properties = nullptr;
  if (encoding == "UTF-8") {
    properties = &GetUtf8FieldProperties();
  } else if (encoding == "ANSI") {
    properties = &GetGb2312FieldProperties();
    options.ansi = true;
  }
  if (version == "3.0") {
    options.version_code = 1;
  } else if (version == "2.1") {
    options.version_code = 0;
  }
  if (!properties || options.version_code < 0) return kVcfBadOption;
  options.first_row = header && table.RowCount() > 0 ? 1 : 0;
  if (table.RowCount() <= options.first_row) return kVcfNoData;
  options.builder.SetTable(*properties);
  return kVcfSuccess;
}

std::string BuildText(const ColumnTable& table, const std::vector<int32_t>& selection, bool header,
                      std::string_view encoding, std::string_view version, const std::atomic<bool>& cancel,
                      ProgressSteps& progress, int32_t& result) {
  VcfOptions options;
  if (const int32_t code = ReadOptions(table, header, encoding, version, options); code != kVcfSuccess) {
    result = code;
    return std::string();
  }
  // The cells are prepared on the way into the text, so the table is never
  // copied or rewritten.
  std::string text;
  if (!options.builder.BuildFromLoaded(table, selection, options.first_row, text, options.version_code, cancel,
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
  if (options.ansi && !ConvertUtf8ToAnsiInPlace(text)) {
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

int32_t WriteCardPieces(const std::u16string& path, std::string_view encoding, const std::atomic<bool>& cancel,
                        const CardPieceBuild& build) {
  CReplacingFile file(path);
  std::atomic<bool> encode_failed{false};
  bool write_failed = false;
  size_t written = 0;
  // Cards end in CR LF, so a piece never ends inside a character and each
  // converts to the code page alone, giving the bytes the whole text would.
  const bool ansi = encoding == "ANSI";
  const bool utf8 = encoding == "UTF-8";
  const auto encode = [&](std::string& piece) {
    if (piece.empty() || utf8 || (ansi && ConvertUtf8ToAnsiInPlace(piece))) return true;
    encode_failed = true;
    return false;
  };
  const auto take = [&](std::string& piece) {
    // Nothing more is written once the user has asked to stop.
    if (cancel.load(std::memory_order_relaxed)) return false;
    if (piece.empty()) return true;
    // A file that did not open fails here, so a table without cards still
    // reports that rather than the write.
    if (!file.Write(piece.data(), piece.size())) {
      write_failed = true;
      return false;
    }
    written += piece.size();
    return true;
  };
  const bool built = build(utf8 ? VCardBuilder::PieceCall() : VCardBuilder::PieceCall(encode), take);
  if (cancel) return kVcfCancelled;
  if (encode_failed) return kVcfEncodeFailed;
  if (write_failed) return savecode::CodeOf(file.Failure());
  if (!built) return kVcfBuildFailed;
  if (written == 0) return kVcfEmptyText;  // no row gave a card: nothing replaces the target
  return file.Commit() ? kVcfSuccess : savecode::CodeOf(file.Failure());
}

int32_t WriteVcfFile(const ColumnTable& table, const std::vector<int32_t>& selection, bool header,
                     std::string_view encoding, std::string_view version, const std::atomic<bool>& cancel,
                     ProgressSteps& progress, const std::u16string& path) {
  VcfOptions options;
  int32_t code = ReadOptions(table, header, encoding, version, options);
  if (code == kVcfSuccess) {
    code = WriteCardPieces(path, encoding, cancel, [&](const auto& finish, const auto& take) {
      return options.builder.BuildFromLoadedInPieces(table, selection, options.first_row, options.version_code,
                                                     cancel, progress.CurrentPercentCell(), finish, take);
    });
  }
  progress.SetCurrentPercent(100);
  progress.NextStep();
  progress.SetCurrentPercent(100);
  progress.NextStep();
  return code;
}
