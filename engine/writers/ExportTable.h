// ExportTable: what the table writers take: an optional header row and the
// contacts. The writers pick nothing themselves; the export jobs choose the
// writer by output extension and build the labels.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/table/ColumnTable.h"

struct ExportTable {
  std::vector<std::string> header;  // UTF-8 labels, one per column; empty: no header row
  ColumnTable table;
};

// Result codes of the table writers.
namespace writecode {
constexpr int32_t kWritten = 0;
constexpr int32_t kCancelled = 1;
constexpr int32_t kNoWorkbook = 3;
constexpr int32_t kSaveFailed = 10;
constexpr int32_t kNothingToWrite = 13;
}  // namespace writecode

// The progress cell a writer advances (the job's current step), or null.
using ProgressCell = std::atomic<uint32_t>*;
