// Throwaway folders on the Unix side, and the one way tests remove them.
// Removal never follows a link, never leaves the folder's own file system and
// refuses any path outside the folder it was given: a test that reaches the
// wrong path fails instead of deleting what is there.
#pragma once

#include <string>

namespace testsupport {

// A fresh folder "/tmp/<prefix>XXXXXX" made by mkdtemp; empty on failure.
std::string MakeUnixScratchFolder(const std::string& prefix);

// The path with every link and "." or ".." resolved; empty when it does not
// exist.
std::string CanonicalUnixPath(const std::string& path);

// Removes the folder and everything below it. Refused (false, nothing
// touched) for a path that is not absolute and canonical, for "/" and the
// first level below it, and for a link; false too when anything below could
// not be removed.
bool RemoveUnixTree(const std::string& root);

}  // namespace testsupport
