#include "engine/convert/BuildVcfText.h"

#include <atomic>
#include <functional>

#include "engine/charset/Charset.h"
#include "engine/convert/VCardBuilder.h"
#include "foundation/files/FileHelpers.h"

namespace {

// The first row the cards start from: past the header row when there is one.
size_t FirstRow(const ColumnTable& table, const VcfOptions& options) {
  return options.header && table.RowCount() > 0 ? 1 : 0;
}

std::string BuildText(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                      ProgressSteps& progress, ConversionResult& result) {
  const size_t first_row = FirstRow(table, options);
  if (table.RowCount() <= first_row) {
    result = ConversionResult::kNoData;
    return std::string();
  }
  // The cells are prepared on the way into the text, so the table is never
  // copied or rewritten.
  std::string text;
  if (!VCardBuilder(options.charset)
           .BuildFromLoaded(table, options.field_ids, first_row, text, options.version, cancel,
                            progress.CurrentPercentCell())) {
    result = cancel ? ConversionResult::kCancelled : ConversionResult::kBuildFailed;
    return std::string();
  }
  progress.SetCurrentPercent(100);
  progress.NextStep();
  if (text.empty()) {
    // No row gave a card: the table is empty, not badly encoded.
    result = ConversionResult::kNothingToWrite;
    return text;
  }
  // The source is known: a character the code page lacks fails the text
  // rather than letting UTF-8 bytes out under a GB2312 label.
  if (!EncodeInCharset(options.charset, text)) {
    text.clear();
    result = ConversionResult::kEncodeFailed;
  }
  return text;
}

}  // namespace

std::string BuildVcfText(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                         ProgressSteps& progress, ConversionResult& result) {
  std::string text = BuildText(table, options, cancel, progress, result);
  progress.SetCurrentPercent(100);
  progress.NextStep();
  return text;
}

bool EncodeInCharset(VcfCharset charset, std::string& text) {
  return charset == VcfCharset::kUtf8 || ConvertUtf8ToAnsiInPlace(text);
}

ConversionResult WriteCardPieces(const std::u16string& path, VcfCharset charset, const std::atomic<bool>& cancel,
                                 const CardPieceBuild& build) {
  CReplacingFile file(path);
  std::atomic<bool> encode_failed{false};
  bool write_failed = false;
  size_t written = 0;
  // Cards end in CR LF, so a piece never ends inside a character and each
  // converts to the code page alone, giving the bytes the whole text would.
  // UTF-8 pieces go out as they were made: no step on the workers.
  const bool utf8 = charset == VcfCharset::kUtf8;
  const auto encode = [&](std::string& piece) {
    if (piece.empty() || EncodeInCharset(charset, piece)) return true;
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
  if (cancel) return ConversionResult::kCancelled;
  if (encode_failed) return ConversionResult::kEncodeFailed;
  if (write_failed) return SaveFailureResult(file.Failure());
  if (!built) return ConversionResult::kBuildFailed;
  if (written == 0) return ConversionResult::kNothingToWrite;  // no row gave a card: nothing replaces the target
  return file.Commit() ? ConversionResult::kSuccess : SaveFailureResult(file.Failure());
}

ConversionResult WriteVcfFile(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                              ProgressSteps& progress, const std::u16string& path) {
  const size_t first_row = FirstRow(table, options);
  ConversionResult code = ConversionResult::kNoData;
  if (table.RowCount() > first_row) {
    const VCardBuilder builder(options.charset);
    code = WriteCardPieces(path, options.charset, cancel, [&](const auto& finish, const auto& take) {
      return builder.BuildFromLoadedInPieces(table, options.field_ids, first_row, options.version, cancel,
                                             progress.CurrentPercentCell(), finish, take);
    });
  }
  progress.SetCurrentPercent(100);
  progress.NextStep();
  progress.SetCurrentPercent(100);
  progress.NextStep();
  return code;
}
