// BuildVcfText: one table to the bytes of a vCard file, in the chosen version
// ("3.0" or "2.1") and encoding ("UTF-8", or "ANSI": the system code page
// with CHARSET=GB2312 on the text properties). Shared by the per-file and
// merge jobs of the table and text pages.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/table/ColumnTable.h"
#include "foundation/jobs/ProgressSteps.h"

// Leaves the table as it is: skips the header row when asked and builds the
// cards with every cell trimmed, the selection applied, the N and ADR
// columns built and birthdays normalised (the steps of TablePreparation.h,
// done cell by cell on the way), then, for ANSI, converts the whole text
// once from UTF-8. Returns the text, empty on every
// failure; result is written only on failure (callers set it to 0 first):
// 3 unknown encoding or version, 9 no rows, 1 cancelled, 12 build failed,
// 11 empty text or a character the code page cannot hold. The tracker moves
// on two steps when cards were built, one otherwise.
std::string BuildVcfText(const ColumnTable& table, const std::vector<int32_t>& selection, bool header,
                         std::string_view encoding, std::string_view version, const std::atomic<bool>& cancel,
                         ProgressSteps& progress, int32_t& result);

// The same cards written to path as they are made (beside the target, then
// moved over it): kVcfSuccess, one of BuildVcfText's codes, or 10 when the
// file cannot be written. Every failure and a cancel leave no file behind
// and an older file at the path as it was. The tracker moves on two steps.
int32_t WriteVcfFile(const ColumnTable& table, const std::vector<int32_t>& selection, bool header,
                     std::string_view encoding, std::string_view version, const std::atomic<bool>& cancel,
                     ProgressSteps& progress, const std::u16string& path);
