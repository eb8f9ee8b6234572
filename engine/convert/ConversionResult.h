// ConversionResult: how a conversion or merge job ended, in the numbers the
// pages and the usage reports know (shared by the vCard jobs and the table
// writers the vCard page's jobs pass on); the pages give their texts
// (app/pages/common/ResultTexts).
#pragma once

#include <cstdint>

#include "engine/table/TableLimits.h"
#include "foundation/files/FileHelpers.h"

enum class ConversionResult : int32_t {
  kSuccess = 0,
  kCancelled = 1,
  // An error of no other kind: an exception in the job, or no writer for
  // the workbook kind.
  kOtherError = 3,
  kNoData = 9,           // no column, or no row once the header row is gone
  kSaveFailed = 10,      // the output file could not be written, for no reason below
  kEncodeFailed = 11,    // the finished text does not fit the code page
  kBuildFailed = 12,     // building stopped without a cancel request
  kNothingToWrite = 13,  // no row gave a card, or the export has no column
  // Past a limit of TableLimits.h: a table too large to read, or one a sheet
  // cannot hold (rows, columns or a cell's length); nothing is written.
  kTooLarge = tablelimits::kTooLargeCode,
  kNoRoom = 21,  // the output's disk is full
  kDenied = 22,  // the output's folder may not be written
};

// The result of an output file that could not be saved: the user is told
// why when the reason is one they can mend.
inline ConversionResult SaveFailureResult(WriteFailure failure) {
  return failure == WriteFailure::kNoRoom   ? ConversionResult::kNoRoom
         : failure == WriteFailure::kDenied ? ConversionResult::kDenied
                                            : ConversionResult::kSaveFailed;
}

// Whether the result is a save failure, whose text names the output folder.
inline bool IsSaveFailure(ConversionResult result) {
  return result == ConversionResult::kSaveFailed || result == ConversionResult::kNoRoom ||
         result == ConversionResult::kDenied;
}
