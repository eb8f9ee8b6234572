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

}  // namespace files_internal
