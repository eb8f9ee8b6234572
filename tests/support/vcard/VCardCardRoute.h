// The card route from vCard text to a contact table, which no product path
// takes: only the tests and the fuzz target link it. The loose parser's
// cards (RawVCardParser::SplitCards) mapped to rows, one column per
// occurrence of a read property (a second TEL opens a second TEL column),
// each value read by its kind (PropertyKindReader). The streaming road gives
// the same table without holding the cards; the fuzz target holds the two
// to that.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/table/ColumnTable.h"
#include "engine/vcard/RawVCardParser.h"
#include "engine/vcard/VCardTextCharset.h"

namespace vcfload {

// Every value decoded by its own CHARSET or the text's charset. The N
// columns go last, each as a family (1) and a given (2) column, the last
// first. False, table left empty, when the cancel flag stops the mapping.
// The progress cell follows the cards.
bool MapCardsToTable(const std::vector<RawVCard>& cards, const VCardTextCharset& charset,
                     const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress, ColumnTable& table);

}  // namespace vcfload
