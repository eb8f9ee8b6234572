/*
 * Asks Windows for folder paths by two routes. The module, current, system and temporary folders
 * go through QueryGrowing, which retries with larger buffers, so paths longer than MAX_PATH still
 * fit. Shell folders are looked up by CSIDL into a fixed MAX_PATH buffer, except Downloads, which
 * is found by its known-folder id and comes back in memory the shell allocates. No state is kept:
 * each call asks the system again.
 */
#include "foundation/files/SpecialFolders.h"

#include <windows.h>
// Wine's uuid library lacks some known-folder ids: define them here.
#include <initguid.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "foundation/files/PathHelpers.h"

namespace {

// An empty folder stays empty, so a failed query never turns into "\", which would name the root
// of the current drive.
void EndWithSeparator(std::u16string& folder) {
  if (!folder.empty() && folder.back() != u'\\') folder.push_back(u'\\');
}

// Calls a "fill this buffer" query, growing the buffer until the answer fits.
template <typename Query>
bool QueryGrowing(Query query, std::u16string& out, DWORD start) {
  // Doubles from start: 260 is tried as 260, 520 and so on up to 33280, as the next size, 66560,
  // passes the limit of 65536. False means the query failed or no size was enough, and out is then
  // empty.
  out.clear();
  for (DWORD size = start; size <= 32768 * 2; size *= 2) {
    std::vector<char16_t> buffer(size);
    const DWORD got = query(buffer.data(), size);
    if (got == 0) return false;
    // On success these calls return the length without the terminating null, which is below size.
    // A buffer that is too small yields size or more, so the loop goes round again.
    if (got < size) {
      out.assign(buffer.data(), got);
      return true;
    }
  }
  return false;
}

}  // namespace

bool GetModuleFilePath(std::u16string& path) {
  // GetModuleFileNameW returns the buffer size when it cut the name.
  return QueryGrowing([](char16_t* b, DWORD n) { return GetModuleFileNameW(nullptr, b, n); }, path, MAX_PATH);
}

bool GetModuleDir(std::u16string& folder) {
  std::u16string path;
  folder.clear();
  if (!GetModuleFilePath(path)) return false;
  const size_t sep = path.find_last_of(u"\\/");
  if (sep == std::u16string::npos) return false;
  // Keeps the separator itself: "C:\app\x.exe" gives "C:\app\".
  folder = path.substr(0, sep + 1);
  return true;
}

bool GetCurrentDir(std::u16string& folder) {
  const bool ok = QueryGrowing([](char16_t* b, DWORD n) { return GetCurrentDirectoryW(n, b); }, folder, 2048);
  EndWithSeparator(folder);
  return ok;
}

bool GetSystemDir(std::u16string& folder) {
  const bool ok = QueryGrowing([](char16_t* b, DWORD n) { return GetSystemDirectoryW(b, n); }, folder, MAX_PATH);
  EndWithSeparator(folder);
  return ok;
}

std::u16string GetTempDir() {
  std::u16string temp;
  if (!QueryGrowing([](char16_t* b, DWORD n) { return GetTempPathW(n, b); }, temp, MAX_PATH)) return {};
  std::u16string long_form;
  // The temporary path may hold short 8.3 names. If the long form cannot be had, the path as first
  // returned is used.
  if (QueryGrowing([&temp](char16_t* b, DWORD n) { return GetLongPathNameW(temp.c_str(), b, n); }, long_form,
                   MAX_PATH)) {
    temp = long_form;
  }
  return NormalizeDirPath(temp);
}

std::u16string GetLocalAppDataDir() {
  std::u16string folder = CSysSpecialFolder::GetSpecialFolder(CSIDL_LOCAL_APPDATA);
  return NormalizeDirPath(folder);
}

bool GetCommonAppDataDir(std::u16string& folder) {
  char16_t buffer[MAX_PATH] = {};
  folder.clear();
  // The shell call takes no buffer length and expects room for MAX_PATH characters.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer))) return false;
  folder = buffer;
  while (!folder.empty() && folder.back() == u'\\') folder.pop_back();
  return !folder.empty();
}

std::u16string CSysSpecialFolder::GetSpecialFolder(int csidl) {
  char16_t buffer[MAX_PATH] = {};
  // FALSE asks the shell not to create a folder that is missing.
  if (!SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE)) return {};
  return buffer;
}

std::u16string CSysSpecialFolder::GetCommonAppDataPath() { return GetSpecialFolder(CSIDL_COMMON_APPDATA); }

// The trailing-separator loop stops at three characters, so a drive root such as "D:\" keeps its
// separator; "D:" alone would mean the current folder on that drive.
std::u16string CSysSpecialFolder::GetDownloadsPath() {
  PWSTR path = nullptr;
  std::u16string result;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &path)) && path) result = path;
  // The caller must free the path whether or not the call succeeded; CoTaskMemFree accepts null.
  CoTaskMemFree(path);
  while (result.size() > 3 && result.back() == u'\\') result.pop_back();
  return result;
}

// From here on, each accessor only picks a CSIDL; an empty result comes from GetSpecialFolder.
std::u16string CSysSpecialFolder::GetStartupPath() { return GetSpecialFolder(CSIDL_STARTUP); }
std::u16string CSysSpecialFolder::GetWindowsPath() { return GetSpecialFolder(CSIDL_WINDOWS); }
std::u16string CSysSpecialFolder::GetUserProfilePath() { return GetSpecialFolder(CSIDL_PROFILE); }
std::u16string CSysSpecialFolder::GetDocumentsPath() { return GetSpecialFolder(CSIDL_PERSONAL); }
std::u16string CSysSpecialFolder::GetVideosPath() { return GetSpecialFolder(CSIDL_MYVIDEO); }
std::u16string CSysSpecialFolder::GetPicturesPath() { return GetSpecialFolder(CSIDL_MYPICTURES); }
std::u16string CSysSpecialFolder::GetMusicPath() { return GetSpecialFolder(CSIDL_MYMUSIC); }
std::u16string CSysSpecialFolder::GetFontsPath() { return GetSpecialFolder(CSIDL_FONTS); }
std::u16string CSysSpecialFolder::GetFavoritesPath() { return GetSpecialFolder(CSIDL_FAVORITES); }
std::u16string CSysSpecialFolder::GetCommonDesktopPath() { return GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY); }
std::u16string CSysSpecialFolder::GetCommonDesktopDirectoryPath() {
  return GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
}
std::u16string CSysSpecialFolder::GetDesktopDirectoryPath() { return GetSpecialFolder(CSIDL_DESKTOPDIRECTORY); }
std::u16string CSysSpecialFolder::GetDesktopPath() { return GetSpecialFolder(CSIDL_DESKTOP); }
std::u16string CSysSpecialFolder::GetRecentPath() { return GetSpecialFolder(CSIDL_RECENT); }
std::u16string CSysSpecialFolder::GetProgramsPath() { return GetSpecialFolder(CSIDL_PROGRAMS); }
std::u16string CSysSpecialFolder::GetCommonProgramsPath() { return GetSpecialFolder(CSIDL_COMMON_PROGRAMS); }
std::u16string CSysSpecialFolder::GetProgramFilesPath() { return GetSpecialFolder(CSIDL_PROGRAM_FILES); }
std::u16string CSysSpecialFolder::GetAppDataPath() { return GetSpecialFolder(CSIDL_APPDATA); }
