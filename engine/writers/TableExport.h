// Chooses the table writer by the output extension, compared exactly:
// ".xlsx" goes to the xlsx writer, ".txt" to tab-separated text, anything
// else to comma-separated text.
#pragma once

#include <string>

#include "engine/writers/ExportTable.h"

ConversionResult WriteExportTable(const ExportTable& table, const std::u16string& extension, const std::u16string& path,
                                  ProgressCell progress, const std::atomic<bool>& cancel);
