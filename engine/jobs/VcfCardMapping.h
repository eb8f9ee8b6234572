// From the loose parser's cards to a contact table for the vCard page: one
// row per card with properties, one column per occurrence of a known
// property (a second TEL opens a second TEL column), then the structured
// values taken apart: the address into one line, the name into family and
// given name, Apple's "x-apple:" prefix off QQ numbers.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/readers/PartRunner.h"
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

using PartRunner = ::PartRunner;

// ReadCardsToTable's table, the text read in parts of about part_bytes cut
// between cards (RawVCardParser::NextCardCut), each part on its own task of
// the runner, then joined in order. Should a cut turn out to lie inside a
// card (a card nested in another), the whole text is read as one part.
bool ReadCardsToTableInParts(std::string_view text, bool text_is_utf8, const std::atomic<bool>& cancel,
                             std::atomic<uint32_t>* progress, size_t part_bytes, const PartRunner& runner,
                             ColumnTable& table);

// Reads up to size bytes from offset into out; the count read.
using ReadBytesAt = std::function<size_t(uint64_t offset, char* out, size_t size)>;
enum class FileReadOutcome { kRead, kCancelled, kReadWhole };

// The table ReadCardsToTable makes of a whole file that is UTF-8 (a leading
// UTF-8 mark aside), each task reading its own part straight from the file
// into memory the tasks reuse. kReadWhole, table empty, when the file is not
// UTF-8 (a UTF-16 mark, a part that is not), a read comes short (the file
// changed), a cut lay inside a card or no cut was found within a few parts
// (a huge line): the caller then reads it whole.
FileReadOutcome ReadCardFileInParts(uint64_t file_size, const ReadBytesAt& read_at, const std::atomic<bool>& cancel,
                                    std::atomic<uint32_t>* progress, size_t part_bytes, const PartRunner& runner,
                                    ColumnTable& table);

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
