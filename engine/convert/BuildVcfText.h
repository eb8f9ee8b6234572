// BuildVcfText: one table to the bytes of a vCard file, with the options'
// version, charset, field ids and header row. Shared by the per-file and
// merge jobs of the table and text pages.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/convert/ConversionResult.h"
#include "engine/convert/VCardBuilder.h"
#include "engine/convert/VcfOptions.h"
#include "engine/table/ColumnTable.h"
#include "foundation/jobs/ProgressSteps.h"

// Leaves the table as it is: skips the header row when asked and builds the
// cards with every cell trimmed, the field ids applied, the N and ADR
// columns built and birthdays normalised (the steps of TablePreparation.h,
// done cell by cell on the way), then, for ANSI, converts the whole text
// once from UTF-8. Returns the text, empty on every failure; result is
// written only on failure (callers set it to kSuccess first): kNoData,
// kCancelled, kBuildFailed, kNothingToWrite, or kEncodeFailed for a
// character the code page cannot hold. The tracker moves on two steps when
// cards were built, one otherwise.
std::string BuildVcfText(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                         ProgressSteps& progress, ConversionResult& result);

// The same cards written to path as they are made (beside the target, then
// moved over it): kSuccess, one of BuildVcfText's results, or a save
// failure. Every failure and a cancel leave no file behind and an older
// file at the path as it was. The tracker moves on two steps.
ConversionResult WriteVcfFile(const ColumnTable& table, const VcfOptions& options, const std::atomic<bool>& cancel,
                              ProgressSteps& progress, const std::u16string& path);

// Cards made as UTF-8 in the charset's bytes, in place: UTF-8 leaves them,
// ANSI converts them to the system code page. False (text undefined) when a
// character has no form in the charset.
bool EncodeInCharset(VcfCharset charset, std::string& text);

// Writes the cards build makes to path in the charset (ANSI: each piece
// converted to the code page where it was made), beside the target and moved
// over it at the end. build(finish, take) hands its pieces to the two
// calls, as VCardBuilder's piece builds do. Returns kSuccess, kCancelled,
// kEncodeFailed, a save failure when the file cannot be written,
// kBuildFailed when build fails and kNothingToWrite when no card was made;
// every failure leaves no file and an older file as it was.
using CardPieceBuild = std::function<bool(const VCardBuilder::PieceCall&, const VCardBuilder::PieceCall&)>;
ConversionResult WriteCardPieces(const std::u16string& path, VcfCharset charset, const std::atomic<bool>& cancel,
                                 const CardPieceBuild& build);
