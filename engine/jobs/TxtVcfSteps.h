// The steps from a decoded TXT file to vCard bytes, shared by the per-file
// TXT job and the TXT merge so both treat a file alike (birthdays included).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/convert/VCardBuilder.h"
#include "engine/convert/VcfOptions.h"
#include "engine/table/ColumnTable.h"

namespace txtvcf {

// Cuts the text (without its first line when the options have a header) at
// line ends and the delimiter, fits it to the options' field ids and builds
// the N, ADR and birthday values. False when cancelled or (too_large, may
// be null, set) when the table would be past tablelimits::kMaxCells.
bool ReadTable(std::u16string_view text, char16_t delimiter, const VcfOptions& options, const std::atomic<bool>& cancel,
               std::atomic<uint32_t>* progress, ColumnTable& table, bool* too_large = nullptr);
// One card per row with a written property, in the options' version and
// charset's properties. False when cancelled or when building fails.
bool BuildCards(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                std::atomic<uint32_t>* progress, std::string& out);
// The same cards in pieces, handed to finish and take as
// VCardBuilder::BuildInPieces does.
bool BuildCardPieces(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress, const VCardBuilder::PieceCall& finish,
                     const VCardBuilder::PieceCall& take);
// UTF-8: unchanged (the text is moved, not copied); ANSI: the system code
// page, false when a character has no form there.
bool EncodeText(VcfCharset charset, std::string text, std::string& out);

}  // namespace txtvcf
