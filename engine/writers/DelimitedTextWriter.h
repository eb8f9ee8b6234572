// Comma- and tab-separated export: UTF-8 with a byte-order mark, LF line
// ends, rows whose cells are all empty left out. CSV cells are quoted as
// RFC 4180 says; TXT has no quoting, so tabs and line breaks inside a cell
// become blanks. A cell that a spreadsheet would run as a formula ("=", "@")
// gets a leading apostrophe; "+" and "-" stay, phone numbers start with them.
#pragma once

#include <string>

#include "engine/writers/ExportTable.h"

// The file's bytes; kCancelled (bytes left as they were) when the cancel
// flag is seen between rows.
ConversionResult BuildDelimitedText(const ExportTable& table, char delimiter, ProgressCell progress,
                                    const std::atomic<bool>& cancel, std::string& bytes);

// Builds the text, then writes it beside the target and renames it into
// place: kSaveFailed when that fails and kCancelled on a cancel, both
// leaving no file behind (an existing file at the path stays as it was).
ConversionResult WriteDelimitedText(const ExportTable& table, const std::u16string& path, char delimiter,
                                    ProgressCell progress, const std::atomic<bool>& cancel);
