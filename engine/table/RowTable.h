// RowTable: cells collected row by row, as the text and xls readers find
// them, before they become a ColumnTable. Rows may differ in length until
// PadTableRows has run. A reader pads, transposes (each row then holds one
// column) and hands the rows to ColumnTable(Columns&&).
#pragma once

#include <string>
#include <vector>

using RowTable = std::vector<std::vector<std::string>>;     // UTF-8 cells
using WRowTable = std::vector<std::vector<std::u16string>>;  // wide cells

// Extends every row to the longest row's length with fill; false, nothing
// changed, when there are no rows.
bool PadTableRows(RowTable& rows, const std::string& fill);
bool PadTableRows(WRowTable& rows, const std::u16string& fill);

// Replaces the rows by their transpose: result row j holds cell j of every
// source row, in source order. A source row shorter than the longest gives
// empty cells. False, nothing changed, when there are no rows.
bool TransposeTable(RowTable& rows);
bool TransposeTable(WRowTable& rows);
