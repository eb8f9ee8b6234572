// The steps from a decoded TXT file to vCard bytes, shared by the per-file
// TXT job and the TXT merge so both treat a file alike (birthdays included).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert/VCardBuilder.h"
#include "engine/table/ColumnTable.h"

namespace txtvcf {

// Cuts the text (without its first line when it is a header) at line ends
// and the delimiter, fits it to the field ids and builds the N, ADR and
// birthday values. False when cancelled or (too_large, may be null, set)
// when the table would be past tablelimits::kMaxCells.
bool ReadTable(std::u16string_view text, char16_t delimiter, bool header, const std::vector<int32_t>& field_ids,
               const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress, ColumnTable& table,
               bool* too_large = nullptr);
// One card per row with a written property; "2.1" writes 2.1, anything
// else 3.0; "ANSI" takes the GB2312-labelled properties. False when
// cancelled or when building fails.
bool BuildCards(const ColumnTable& table, std::string_view version, std::string_view encoding,
                const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress, std::string& out);
// The same cards in pieces, handed to finish and take as
// VCardBuilder::BuildInPieces does.
bool BuildCardPieces(const ColumnTable& table, std::string_view version, std::string_view encoding,
                     const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                     const VCardBuilder::PieceCall& finish, const VCardBuilder::PieceCall& take);
// "UTF-8": unchanged (the text is moved, not copied); "ANSI": the system
// code page, false when a character has no form there; any other encoding
// fails.
bool EncodeText(std::string_view encoding, std::string text, std::string& out);

}  // namespace txtvcf
