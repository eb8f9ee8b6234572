// From the loose parser's cards to a contact table for the vCard page: one
// row per card with properties, one column per occurrence of a known
// property (a second TEL opens a second TEL column), then the structured
// values taken apart: the address into one line, the name into family and
// given name, Apple's "x-apple:" prefix off QQ numbers.
#pragma once

#include <atomic>
#include <string_view>
#include <vector>

#include "engine/readers/RawVCardParser.h"
#include "engine/table/ColumnTable.h"

namespace vcfload {

// The whole road from the (converted) text of a file to the table, card by
// card without holding the cards: the same table as SplitCards,
// MapCardsToTable, then ReconvertCells, JoinAddressColumns, SplitNameColumns
// and StripApplePrefix. With text_is_utf8 only decoded values are checked
// for other charsets' bytes. False, table left empty, on a cancel; the
// progress cell follows the text.
bool ReadCardsToTable(std::string_view text, bool text_is_utf8, const std::atomic<bool>& cancel,
                      std::atomic<uint32_t>* progress, ColumnTable& table);

// False, table left empty, when the cancel flag stops the mapping. The
// progress cell follows the cards.
bool MapCardsToTable(const std::vector<RawVCard>& cards, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress, ColumnTable& table);

// ADR cells of seven components become their non-empty street, locality,
// region, postal code and country joined by a blank.
void JoinAddressColumns(ColumnTable& table);
// Every N column becomes a family (1) and a given (2) column; a name without
// a given part keeps its family part.
void SplitNameColumns(ColumnTable& table);
void StripApplePrefix(ColumnTable& table);
// Cells whose bytes are not UTF-8 (a quoted-printable value in the system
// code page) are converted; a cell that converts from nothing keeps its text.
void ReconvertCells(ColumnTable& table);

}  // namespace vcfload
