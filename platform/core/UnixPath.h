// The one bridge from the program's Windows paths to Unix paths, for Linux
// libraries that only open files by a Unix path (spreadsheet readers and
// writers) and for what Win32 under Wine cannot say (who may read a file).
// Everything else keeps Windows paths and opens files through Win32.
#pragma once

#include <string>

// The Unix path Wine maps the Windows path to (UTF-8, as the Linux side
// expects); the empty text when the path is empty or cannot be mapped.
std::string ToUnixPath(const std::u16string& path);

// Makes the file readable and writable by its Unix owner only (mode 0600):
// Wine keeps no per-user access rules on files, so this is what keeps other
// accounts of the machine out. False when the path cannot be mapped or the
// mode not set.
bool KeepForOwnerOnly(const std::u16string& path);
