// Result codes of the jobs that build vCard text from a table; the page
// adapters give their texts.
#pragma once

#include <cstdint>

#include "engine/table/TableLimits.h"
#include "engine/writers/SaveFailureCodes.h"

enum VcfResultCode : int32_t {
  kVcfSuccess = 0,
  kVcfCancelled = 1,
  kVcfBadOption = 3,       // encoding or version text not recognised, or another error
  kVcfNoData = 9,          // no column, or no row once the header row is gone
  kVcfSaveFailed = savecode::kSaveFailed,  // the output file could not be written
  kVcfEncodeFailed = 11,   // the finished text does not fit the code page
  kVcfBuildFailed = 12,    // building stopped without a cancel request
  kVcfEmptyText = 13,      // the built text is empty (no row gave a card)
  // Past a limit of TableLimits.h: a table too large to read, or one a sheet
  // cannot hold (rows, columns or a cell's length); nothing is written.
  kVcfTooLarge = tablelimits::kTooLargeCode,
  kVcfNoRoom = savecode::kNoRoom,  // the output's disk is full
  kVcfDenied = savecode::kDenied,  // the output's folder may not be written
};
