// The card route from vCard text to a contact table: the loose parser's
// cards (RawVCardParser::SplitCards) mapped to rows, one column per
// occurrence of a read property (a second TEL opens a second TEL column),
// then the structured values taken apart by the property rules. The
// streaming road gives the same table without holding the cards; the fuzz
// target holds the two to that.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/readers/RawVCardParser.h"
#include "engine/table/ColumnTable.h"
#include "engine/vcard/VCardTextCharset.h"

namespace vcfload {

// Every value decoded by its own CHARSET or the text's charset. False,
// table left empty, when the cancel flag stops the mapping. The progress
// cell follows the cards. Structured cells stay normalised for the steps
// below.
bool MapCardsToTable(const std::vector<RawVCard>& cards, const VCardTextCharset& charset,
                     const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress, ColumnTable& table);

// The steps after the mapping, in this order: JoinAddressColumns,
// SplitNameColumns, StripQqQuirk.
// ADR cells become their line by the ADR rule.
void JoinAddressColumns(ColumnTable& table);
// Every N column becomes a family (1) and a given (2) column; a name without
// a given part keeps its family part.
void SplitNameColumns(ColumnTable& table);
void StripQqQuirk(ColumnTable& table);

// The three steps.
void FinishCardTable(ColumnTable& table);

}  // namespace vcfload
