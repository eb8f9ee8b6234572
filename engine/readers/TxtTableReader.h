// Plain-text contact lists: lines of cells cut at a delimiter the user
// chooses, with no quoting, and the small line routines the TXT jobs and the
// TXT data-format dialog use.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/table/ColumnTable.h"
#include "engine/table/RowTable.h"

// Cuts the text into cells (UTF-8) and hands them out as columns, padded to
// one length. Empty lines give no row; a line ending in the delimiter has no
// empty last cell; two delimiters in a row give an empty cell. False, out
// unchanged, when cancelled.
bool SplitTxtTable(std::u16string_view text, char16_t delimiter, RowTable& out_columns,
                   const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress);
// The same cells straight into a table's columns (every field id 0).
bool SplitTxtColumns(std::u16string_view text, char16_t delimiter, ColumnTable& out, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress);

// The cells of the first line, an empty last one included ("a,b," gives
// three cells; an empty text one empty cell).
bool SplitFirstLine(std::u16string_view text, char16_t delimiter, std::vector<std::u16string>& out);

// Line n (from 0) without its line end; empty when the text has fewer lines.
std::u16string PickLine(std::u16string_view text, size_t n);

// Drops the first line (a header row): the text after its first LF; a text
// of one line without LF becomes empty, as that line is the header.
bool DropFirstLine(std::u16string& text);

std::string WideToUtf8Cell(std::u16string_view text);
