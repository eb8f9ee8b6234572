// Path texts: splitting, normalising and the display form of file names.
// Paths are Windows paths in UTF-16; "\" is the separator, "/" is accepted
// and turned into "\" by the normalising helpers, and a network path keeps
// its leading "\\". Only GetFullPath, SplitPath, ChangeExtension,
// GetFolderOfPath and PathAppendName look at the file system.
#pragma once

#include <string>
#include <string_view>

// Appends a separator unless the path ends in one, then ToBackslashes; an
// empty path stays empty. Returns the path.
std::u16string& NormalizeDirPath(std::u16string& path);
// Every "/" becomes "\". Returns the path.
std::u16string& ToBackslashes(std::u16string& path);
// A copy with every "\" turned into "/", except a leading "\\".
std::u16string ToForwardSlashes(const std::u16string& path);
// ToBackslashes, lower case, one trailing separator removed: the form two
// paths are compared in.
std::u16string ComparablePath(const std::u16string& path);
// False when either comparable form is empty.
bool IsSamePath(const std::u16string& a, const std::u16string& b);

// The system's full path; false (and full emptied) for an empty path or one
// the system cannot make full.
bool GetFullPath(const std::u16string& path, std::u16string& full);

struct PathParts {
  std::u16string drive;             // "C:\" (empty for a network path)
  std::u16string folder;            // "a\b\" below the drive, or "\\srv\share\a\" for a network path
  std::u16string name;              // base name without extension
  std::u16string extension;         // with its dot
  std::u16string last_folder;       // "b"
  std::u16string drive_and_folder;  // "C:\a\b\"
};
// Splits the full form of the path; an existing folder counts as folder, not
// as name. False (all parts empty) when the path cannot be made full.
bool SplitPath(const std::u16string& path, PathParts& parts);
// Drive and folder + name + new extension; empty when the split fails.
std::u16string ChangeExtension(const std::u16string& path, const std::u16string& extension);

// The extension of the last component with its dot; empty when none.
std::u16string FindExtension(const std::u16string& path);
bool GetFileExtension(const std::u16string& path, std::u16string& extension);
// The last component, its extension removed unless keep_extension; true.
bool GetFileNameFromPath(const std::u16string& path, bool keep_extension, std::u16string& name);
std::u16string GetFileNamePart(const std::u16string& path, bool strip_extension);
// The path without its last component ("C:\a\b.txt" -> "C:\a", "C:\b.txt" ->
// "C:\"); false when nothing could be removed.
bool GetParentDir(const std::u16string& path, std::u16string& folder);
// The path itself when it is an existing folder or at most 3 characters long,
// else its parent with a trailing separator; empty when there is none.
std::u16string GetFolderOfPath(const std::u16string& path);

// The last component after one trailing separator is dropped; the last "/"
// wins over any "\". False when there is no separator or nothing after it.
bool GetLastPathComponent(const std::u16string& path, std::u16string& name);
// The text up to and including that separator; false as above.
bool GetPathFolder(const std::u16string& path, std::u16string& folder);

// Whether the last component names a device (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, CONIN$, CONOUT$; any case, before any extension or trailing blanks):
// Windows opens the device for such a name in every folder, never a file.
bool IsDeviceName(const std::u16string& path);

// Display form of a long file name: 12 characters, "...", the 3 characters
// before the extension and the extension; names whose last dot is at most at
// position 17 are returned unchanged.
std::u16string ShortenFileName(const std::u16string& name);

// The name reduced to its last component; empty (refused) when it holds
// "..", a drive, characters no file name may hold, or a device name: a name
// from elsewhere (a download, a package entry) made a file of its own.
std::u16string SafeFileName(std::u16string_view name);

enum PathAppendMode { kPrependToName = 0, kAppendToName = 1, kWrapName = 2 };
// Adds text before (0), after (1) or around (2) the base name of the path,
// keeping folder and extension; the result is absolute. On failure result
// holds "PathAppendName->" and the reason, and the answer is false.
bool PathAppendName(const std::u16string& path, const std::u16string& text, int mode, std::u16string& result);
