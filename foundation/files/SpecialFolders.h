// Folders of the system: the program's own, the current, system and
// temporary folders, and the shell's special folders.
#pragma once

#include <string>

// The program file; false on failure.
bool GetModuleFilePath(std::u16string& path);
// These end in "\"; false on failure.
bool GetModuleDir(std::u16string& folder);
bool GetCurrentDir(std::u16string& folder);
bool GetSystemDir(std::u16string& folder);
// The temporary folder in long-name form, ending in "\"; empty on failure.
std::u16string GetTempDir();
// The user's local application-data folder, ending in "\"; empty on failure.
std::u16string GetLocalAppDataDir();
// The all-users application-data folder without a trailing separator.
bool GetCommonAppDataDir(std::u16string& folder);

// One accessor per shell folder; each is the shell's path (no trailing
// separator) or empty on failure.
class CSysSpecialFolder {
 public:
  virtual ~CSysSpecialFolder() = default;

  static std::u16string GetSpecialFolder(int csidl);
  static std::u16string GetCommonAppDataPath();
  static std::u16string GetDownloadsPath();

  static std::u16string GetStartupPath();
  static std::u16string GetWindowsPath();
  static std::u16string GetUserProfilePath();
  static std::u16string GetDocumentsPath();
  static std::u16string GetVideosPath();
  static std::u16string GetPicturesPath();
  static std::u16string GetMusicPath();
  static std::u16string GetFontsPath();
  static std::u16string GetFavoritesPath();
  static std::u16string GetCommonDesktopPath();
  static std::u16string GetCommonDesktopDirectoryPath();
  static std::u16string GetDesktopDirectoryPath();
  static std::u16string GetDesktopPath();
  static std::u16string GetRecentPath();
  static std::u16string GetProgramsPath();
  static std::u16string GetCommonProgramsPath();
  static std::u16string GetProgramFilesPath();
  static std::u16string GetAppDataPath();
};
