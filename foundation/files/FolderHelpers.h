// Folder search, creation and deletion, and the shell's silent file
// operations. Directory links and junctions are never followed: a search
// does not list through them and a deletion removes the link, not what it
// points to.
#pragma once

#include <string>
#include <vector>

// Appends every file below the folder, depth first in the order the system
// lists them, as folder + "\" + name; a path that is an existing file is
// appended itself. No filtering by extension.
void FindFilesRecursive(const std::u16string& path, std::vector<std::u16string>& files);

// Creates every missing level of the path; true when the folder exists
// afterwards. The levels it made are appended to made, outer first.
bool CreateDirectoryTree(const std::u16string& path, std::vector<std::u16string>* made = nullptr);
// Removes those of the folders (outer first, as made) that are empty now,
// inner first; the others stay as they are.
void RemoveEmptyFolders(const std::vector<std::u16string>& folders);
// The same with an error number: 0 when the folder exists afterwards, 22 for
// an empty path, -1 when a level could not be made.
int MakeDirs(const std::u16string& path);
// MakeDirs of a path in the ANSI code page.
int MakeDirsA(const std::string& path);
// 0 when the path exists or the folder it would be in could be made; else -1.
int EnsureFolderOfFile(const std::u16string& path);

// Deletes every file below the folder and, with remove_subfolders, the
// emptied sub-folders too; true when everything asked for is gone.
bool DeleteFolderContents(const std::u16string& folder, bool remove_subfolders);
// DeleteFolderContents, then the folder itself.
bool DeleteFolder(const std::u16string& folder, bool remove_subfolders);

// The shell's file operations, silent (no confirmation, no error display, no
// progress); deletion is permanent. True when the operation reports success.
bool DeletePath(const std::u16string& path);
bool CopyPath(const std::u16string& from, const std::u16string& to, bool rename_on_collision);
bool MovePath(const std::u16string& from, const std::u16string& to, bool rename_on_collision);
