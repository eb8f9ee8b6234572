// The steps that fit a loaded table to the user's column-to-field selection
// before vCard cards are built from it. Each changes the table in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/table/ColumnTable.h"

// Trims blanks, CRs and LFs from both ends of every cell (a cell of blanks
// becomes empty); line breaks inside a cell stay, the writers keep them.
void TrimTable(ColumnTable& table);
inline bool IsTrimmedByte(char c) { return c == ' ' || c == '\r' || c == '\n'; }
// Inline: the card builder trims every cell it reads.
inline std::string_view TrimmedCell(std::string_view cell) {
  size_t start = 0;
  size_t end = cell.size();
  while (start < end && IsTrimmedByte(cell[start])) ++start;
  while (end > start && IsTrimmedByte(cell[end - 1])) --end;
  return cell.substr(start, end - start);
}

// Fits the table to one column per selected id (extra columns dropped from
// the end, missing ones added empty), gives column i the id selection[i],
// then drops every column whose id is 0. Always true.
bool ApplyFieldSelection(ColumnTable& table, const std::vector<int32_t>& selection);

// Joins the last family-name and the last given-name column into one N
// column (five components) appended last, then, when no column is the full
// name, an FN column made of them (AppendFullNameFromParts), removing every
// id 1 and 2 column,
// and turns every non-empty address cell (ids 27 to 29) into the seven ADR
// components with the text as the street. Inside a component a semicolon is
// written "\;" and a backslash "\\", so the components can be told apart
// again whatever the cells hold. Always true.
bool BuildStructuredColumns(ColumnTable& table);

// The full name of a contact without one: family then given name without a
// blank when either holds CJK text, else given name, a blank, family name;
// nothing when both are empty.
void AppendFullNameFromParts(std::string& out, std::string_view family, std::string_view given);

// Escapes one component for a structured cell as BuildStructuredColumns
// builds it.
void AppendStructuredComponent(std::string& cell, std::string_view component);

// Rewrites every birthday cell (id 12) as "YYYY-MM-DD", or empty when no
// date is found.
void NormaliseBirthdays(ColumnTable& table);
// The first date in the text: eight digits read as YYYYMMDD, or a four-digit
// year, a month and a day of one or two digits, each pair of numbers
// separated by one character that is neither a digit nor an ASCII letter
// ("1999/1/2", "1999年1月2日"). Month 1-12, day 1-31; empty when none.
std::string NormaliseBirthday(std::string_view cell);
