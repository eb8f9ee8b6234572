// The first worksheet of a BIFF5 or BIFF8 workbook stream (the "Book" or
// "Workbook" stream of an .xls file): the globals give the shared strings,
// the cell formats, the date system and where the sheets start; the sheet's
// cell records give its values, a formula's cached result among them.
#pragma once

#include <string_view>

#include "platform/xls/XlsReader.h"

namespace xls::internal {

// Walks the first worksheet of the stream as ReadFirstSheet does.
XlsStatus ReadWorkbookStream(std::string_view stream, XlsSheetVisitor& visitor);

}  // namespace xls::internal
