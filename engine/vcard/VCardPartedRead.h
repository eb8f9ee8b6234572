// The parted read of vCard text: the text (or a file, straight from the
// disk) cut between cards into parts of about a given size, each part read
// into its own table stream on a task of the runner, the streams joined in
// order into the table one reading would give.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/readers/LoadResult.h"
#include "engine/readers/PartRunner.h"
#include "engine/table/ColumnTable.h"
#include "engine/vcard/VCardTextCharset.h"

namespace vcfload {

using PartRunner = ::PartRunner;

// ReadCardsToTable's table, the text read in parts of about part_bytes cut
// between cards (RawVCardParser::NextCardCut), each part on its own task of
// the runner, then joined in order. Should a cut turn out to lie inside a
// card (a card nested in another), the whole text is read as one part.
// Results as ReadCardsToTable's.
LoadResult ReadCardsToTableInParts(std::string_view text, const VCardTextCharset& charset, const std::atomic<bool>& cancel,
                                   std::atomic<uint32_t>* progress, size_t part_bytes, const PartRunner& runner,
                                   ColumnTable& table);

// Reads up to size bytes from offset into out; the count read.
using ReadBytesAt = std::function<size_t(uint64_t offset, char* out, size_t size)>;
enum class FileReadOutcome { kRead, kCancelled, kReadWhole, kTooLarge };

// The table ReadCardsToTable makes of a whole file that is UTF-8 (a leading
// UTF-8 mark aside), each task reading its own part straight from the file
// into memory the tasks reuse. kReadWhole, table empty, when the file is not
// UTF-8 (a UTF-16 mark, a part that is not), a read comes short (the file
// changed), a cut lay inside a card or no cut was found within a few parts
// (a huge line): the caller then reads it whole. kTooLarge as
// ReadCardsToTable's.
FileReadOutcome ReadCardFileInParts(uint64_t file_size, const ReadBytesAt& read_at, const std::atomic<bool>& cancel,
                                    std::atomic<uint32_t>* progress, size_t part_bytes, const PartRunner& runner,
                                    ColumnTable& table);

}  // namespace vcfload
