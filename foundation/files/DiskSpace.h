// Free disk space. A folder is asked about itself (its nearest existing
// level), not cut to its drive root, so network shares and folders mounted
// below a drive get their own figures.
#pragma once

#include <cstdint>
#include <string>

// The folder the space of a path is asked for: "\\?\" removed, "D:" read as
// "D:\", the nearest existing folder level of the path with a trailing "\";
// the drive root when no level exists. Empty for paths under 3 characters.
std::u16string GetSpaceQueryFolder(const std::u16string& path);

// Bytes free for the caller and total bytes; false with an error text when
// the path is invalid or the system cannot say.
bool GetDiskSpace(const std::u16string& path, uint64_t& free_bytes, uint64_t& total_bytes, std::u16string& error);
// Whether at least size + reserve bytes are free for the caller.
bool HasFreeSpace(const std::u16string& path, uint64_t size, uint64_t reserve);
// Free bytes for the caller divided by total bytes.
bool GetFreeSpaceRatio(const std::u16string& path, float& ratio, std::u16string& error);
// The root of the drive with the most MiB free for the caller (the first of
// equal drives), skipping drives of excluded_type and, when check_writable,
// drives whose root takes no temporary file; empty when none qualifies.
std::u16string GetMaxFreeDriveRoot(bool check_writable, int excluded_type);
