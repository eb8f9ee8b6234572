#include "engine/writers/XlsTableWriter.h"

int32_t WriteXlsTable(const ExportTable&, const std::u16string&, ProgressCell progress, const std::atomic<bool>&) {
  if (progress) progress->store(100);
  return writecode::kNoWorkbook;
}
