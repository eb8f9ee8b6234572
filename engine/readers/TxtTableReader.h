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

// Lines end in LF, CR LF or a lone CR, in every routine here.
//
// Cuts the text into cells (UTF-8) and hands them out as columns, padded to
// one length. Empty lines give no row; a line ending in the delimiter has no
// empty last cell; two delimiters in a row give an empty cell. False, out
// unchanged, when cancelled, or (too_large set) when the padded table would
// be past tablelimits::kMaxCells, found before the cells are made.
bool SplitTxtTable(std::u16string_view text, char16_t delimiter, RowTable& out_columns,
                   const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress);
// The same cells straight into a table's columns (every field id 0).
bool SplitTxtColumns(std::u16string_view text, char16_t delimiter, ColumnTable& out, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress, bool* too_large = nullptr);

// Where the line from `from` ends (the text's size for the last line);
// next (may be null) gets where the line after it starts.
size_t FindLineEnd(std::u16string_view text, size_t from, size_t* next);
// The text after its first line end; empty for a text of one line.
std::u16string_view AfterFirstLine(std::u16string_view text);

// The cells of the first line, an empty last one included ("a,b," gives
// three cells; an empty text one empty cell).
bool SplitFirstLine(std::u16string_view text, char16_t delimiter, std::vector<std::u16string>& out);

// Line n (from 0) without its line end; empty when the text has fewer lines.
std::u16string PickLine(std::u16string_view text, size_t n);

// Drops the first line (a header row): the text after its first line end; a
// text of one line becomes empty, as that line is the header.
bool DropFirstLine(std::u16string& text);

std::string WideToUtf8Cell(std::u16string_view text);
