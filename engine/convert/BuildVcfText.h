// BuildVcfText: one table to the bytes of a vCard file, with the options'
// version, charset, field ids and header row. Shared by the per-file and
// merge jobs of the table and text pages.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/convert/VCardBuilder.h"
#include "engine/convert/VcfOptions.h"
#include "engine/table/ColumnTable.h"
#include "foundation/jobs/ProgressSteps.h"

// Leaves the table as it is: skips the header row when asked and builds the
// cards with every cell trimmed, the field ids applied, the N and ADR
// columns built and birthdays normalised (the steps of TablePreparation.h,
// done cell by cell on the way), then, for ANSI, converts the whole text
// once from UTF-8. Returns the text, empty on every
// failure; result is written only on failure (callers set it to 0 first):
// 9 no rows, 1 cancelled, 12 build failed, 11 empty text or a character the
// code page cannot hold. The tracker moves
// on two steps when cards were built, one otherwise.
std::string BuildVcfText(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                         ProgressSteps& progress, int32_t& result);

// The same cards written to path as they are made (beside the target, then
// moved over it): kVcfSuccess, one of BuildVcfText's codes, or 10 when the
// file cannot be written. Every failure and a cancel leave no file behind
// and an older file at the path as it was. The tracker moves on two steps.
int32_t WriteVcfFile(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                     ProgressSteps& progress, const std::u16string& path);

// Writes the cards build makes to path in the charset (ANSI: each piece
// converted to the code page where it was made), beside the target and moved
// over it at the end. build(finish, take) hands its pieces to the two
// calls, as VCardBuilder's piece builds do. Returns kVcfSuccess, 1 on a
// cancel, 11, 10 when the file cannot be written, 12 when build fails and 13
// when no card was made; every failure leaves no file and an older file as
// it was.
using CardPieceBuild = std::function<bool(const VCardBuilder::PieceCall&, const VCardBuilder::PieceCall&)>;
int32_t WriteCardPieces(const std::u16string& path, VcfCharset charset, const std::atomic<bool>& cancel,
                        const CardPieceBuild& build);
