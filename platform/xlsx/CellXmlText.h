// A cell's text as a sheet or shared-string part writes it, and whether a
// sheet cell can hold it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xlsx {

// Cell text as XML character data: the three markup characters as
// entities, control characters (CR too, which an XML reader would turn into
// LF) and U+FFFE/U+FFFF as "_xHHHH_", bytes that are not UTF-8 as U+FFFD, so
// the part stays well-formed whatever the cell holds.
void AppendCellText(std::string& out, std::string_view text);

// The opening tag of the <t> holding the text: with xml:space="preserve"
// when a blank at either end would otherwise be dropped by a reader.
std::string_view TextOpenTag(std::string_view text);

// Whether the text fits a sheet cell (32,767 UTF-16 units).
bool CellFits(std::string_view text);

}  // namespace xlsx
