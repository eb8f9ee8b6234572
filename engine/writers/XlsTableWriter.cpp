/*
 * Reports failure at once, ignoring table, path and cancel flag, with progress set to its end.
 */
#include "engine/writers/XlsTableWriter.h"

ConversionResult WriteXlsTable(const ExportTable&, const std::u16string&, ProgressCell progress,
                               const std::atomic<bool>&) {
  if (progress) progress->store(100);
  return ConversionResult::kOtherError;
}
