// The .vcf reader of the vCard-to-table page: a file of cards read into a
// table, one column per property occurrence (engine/vcard). A file without
// BEGIN:VCARD in its first MiB is refused before the rest is read; a big
// UTF-8 file is read in parts straight from the disk, never held whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/readers/LoadResult.h"
#include "engine/table/ColumnTable.h"

// kOk with the table; kParseFailed for a file with no card, kEmpty for one
// of no bytes, kCannotOpen, kTooLarge or kCancelled. scratch (may be null)
// holds the bytes of a file read whole, so a batch maps that memory once.
LoadResult ReadVCardFile(const std::u16string& path, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                      ColumnTable& table, std::string* scratch = nullptr);
