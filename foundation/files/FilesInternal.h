// Shared by the file helpers' sources only.
#pragma once

#include <string>
#include <vector>

namespace files_internal {

bool IsExistingFolder(const std::u16string& path);
// Directory symbolic links and junctions: never followed by searches or
// deletions (a link to a parent folder would loop; one elsewhere would let a
// deletion empty a folder outside the tree).
bool IsFolderLink(unsigned long attributes);
// The roots of the logical drives ("C:\") in the order the system lists them.
std::vector<std::u16string> ReadDriveRoots();
// Whether a file can be made in the folder: a temporary file with a random
// prefix is made there and deleted again.
bool CanMakeFileIn(const std::u16string& folder);

}  // namespace files_internal
