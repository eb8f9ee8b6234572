// Output names and folder probes of the conversion pages.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// True when something is at the path (file or folder).
bool PathExists(const std::u16string& path);
// The path when nothing is there, else the first free "name(n).ext" beside
// it. Paths in `taken` count as existing (outputs reserved by queued jobs).
// False, and `path` unchanged, when it has no folder, name or extension.
bool MakeUniqueFilePath(std::u16string& path, const std::set<std::u16string>& taken = {});
// "512 B", "1.50 KB", "1.00 MB", "4.00 GB"; sizes of any 64-bit length.
std::u16string FormatFileSize(uint64_t bytes);
// Makes the folder tree (the levels it made appended to made) and probes it
// with a temporary file.
bool TestDirWritable(const std::u16string& folder, std::vector<std::u16string>* made = nullptr);
