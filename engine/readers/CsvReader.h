// Splitting CSV text into rows of cells. Quoted fields read as RFC 4180 has
// them: a field that starts with a double quote runs to its closing quote
// and may hold separators, line breaks and doubled quotes. Unquoted text is
// cut at every separator.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/readers/PartRunner.h"
#include "engine/table/ColumnTable.h"
#include "engine/table/RowTable.h"

// Rows of UTF-8 cells. Lines end in LF, CR LF or a lone CR. A line is cut at
// every separator; every piece before a separator is a cell, the piece after
// the last one only when it is not empty; an empty line gives an empty row. An empty text or separator, or a cancel, gives no rows. The progress
// cell (may be null) follows the read position.
RowTable SplitCsvText(std::string_view text, std::string_view separator,
                      const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress);
// The same cells straight into columns, as PadTableRows and TransposeTable
// would leave them (shorter rows padded with empty cells), without a string
// per cell on the way. Returns the row count; 0, no columns, on a cancel or
// (too_large, may be null, set) when the padded table would be past
// tablelimits::kMaxCells, which is found before the cells are made.
size_t SplitCsvColumns(std::string_view text, std::string_view separator, const std::atomic<bool>& cancel,
                       std::atomic<uint32_t>* progress, ColumnTable::Columns& columns, bool* too_large = nullptr);
// SplitCsvColumns' columns, the text split in parts of about part_bytes
// (cut after a line feed outside quotes) by the runner's tasks, then joined
// in order. A part found to start inside a record anyway (a stray quote) is
// split again from where the part before it ended. text_done (may be empty) is called
// once every cell is copied out of the text, on one of the runner's tasks
// while the parts are joined, so the caller can free the text then.
size_t SplitCsvColumnsInParts(std::string_view text, std::string_view separator, const std::atomic<bool>& cancel,
                              std::atomic<uint32_t>* progress, size_t part_bytes, const PartRunner& runner,
                              ColumnTable::Columns& columns, bool* too_large = nullptr,
                              const std::function<void()>& text_done = {});
