// The one bridge from the program's Windows paths to Unix paths, for Linux
// libraries that only open files by a Unix path (spreadsheet readers and
// writers). Everything else keeps Windows paths and opens files through Win32.
#pragma once

#include <string>

// The Unix path Wine maps the Windows path to (UTF-8, as the Linux side
// expects); the empty text when the path is empty or cannot be mapped.
std::string ToUnixPath(const std::u16string& path);
