/*
 * Hands a table to the writer its extension calls for and returns that writer's code unchanged.
 */
#include "engine/writers/TableExport.h"

#include "engine/writers/DelimitedTextWriter.h"
#include "engine/writers/XlsxTableWriter.h"

ConversionResult WriteExportTable(const ExportTable& table, const std::u16string& extension, const std::u16string& path,
                                  ProgressCell progress, const std::atomic<bool>& cancel) {
  if (extension == u".xlsx") return WriteXlsxTable(table, path, progress, cancel);
  // ".XLSX" or an empty extension also ends up here, with commas.
  return WriteDelimitedText(table, path, extension == u".txt" ? '\t' : ',', progress, cancel);
}
