// What one table may cost, checked by every reader before it pads a row or
// grows a column, with the texts the user sees when a limit is passed (what
// a sheet holds is the xlsx layer's, platform/xlsx/SheetLimits.h). A small
// hostile file (one cell far to the right of a million rows, one string
// shown by a million cells) is refused with these instead of taking the
// machine down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/readers/LoadResult.h"

namespace tablelimits {

// Cells of a table once every row is padded to the widest (rows x columns).
constexpr uint64_t kMaxCells = uint64_t{64} << 20;
// Decoded cell text of one table, all cells together.
constexpr uint64_t kMaxTextBytes = uint64_t{512} << 20;

// An xlsx package: a part read whole and the most of a streamed part held at
// once; all parts read whole together (and the shared strings' text).
constexpr uint64_t kMaxWorkbookPartBytes = uint64_t{128} << 20;
constexpr uint64_t kMaxWorkbookTotalBytes = uint64_t{512} << 20;

// The code of a passed limit (LoadResult's), the same in the load-failure,
// conversion and writer vocabularies.
constexpr int32_t kTooLargeCode = static_cast<int32_t>(LoadResult::kTooLarge);

// Load failure text of LoadResult::kTooLarge.
constexpr char16_t kTooLargeText[] = u"文件过大：行数、列数或文字量超出可读取的上限";
// Load failure text of LoadResult::kReadFault.
constexpr char16_t kReadFaultText[] = u"读取文件时出错";
// Conversion failure text of a table that does not fit a sheet.
constexpr char16_t kSheetTooLargeText[] = u"数据超出Excel工作表的上限（1048576行、16384列、每格32767字）";

}  // namespace tablelimits
