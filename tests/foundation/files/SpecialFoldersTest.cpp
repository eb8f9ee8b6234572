/*
 * Checks the form of the folder paths got from Windows. The free functions for program, system and
 * temporary folders end in a separator, while the class's shell folders have none, so callers must
 * join names to them differently.
 */
#include "foundation/files/SpecialFolders.h"

#include <windows.h>

#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

namespace {

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would pass
  // as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(SpecialFoldersTest, ProgramAndSystemFoldersEndInASeparator) {
  std::u16string module;
  ASSERT_TRUE(GetModuleFilePath(module));
  std::u16string dir;
  ASSERT_TRUE(GetModuleDir(dir));
  // The folder is a prefix of the program's path and no separator follows it, so it is everything
  // up to the last one.
  EXPECT_EQ(module.rfind(dir, 0), 0u);
  EXPECT_EQ(module.find(u'\\', dir.size()), std::u16string::npos);
  std::u16string current;
  ASSERT_TRUE(GetCurrentDir(current));
  std::u16string system;
  ASSERT_TRUE(GetSystemDir(system));
  const std::u16string temp = GetTempDir();
  const std::u16string local = GetLocalAppDataDir();
  for (const std::u16string& folder : {dir, current, system, temp, local}) {
    SCOPED_TRACE(testsupport::ToUtf8(folder));
    // Must stop the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'\\');
    EXPECT_TRUE(IsFolder(folder));
  }
}

TEST(SpecialFoldersTest, ShellFoldersHaveNoTrailingSeparator) {
  std::u16string common;
  ASSERT_TRUE(GetCommonAppDataDir(common));
  EXPECT_EQ(common, CSysSpecialFolder::GetCommonAppDataPath());
  for (const std::u16string& folder :
       {common, CSysSpecialFolder::GetAppDataPath(), CSysSpecialFolder::GetWindowsPath()}) {
    SCOPED_TRACE(testsupport::ToUtf8(folder));
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), u'\\');
  }
  // A test prefix may lack the user's own folders; when they exist they have
  // the same form.
  for (const std::u16string& folder :
       {CSysSpecialFolder::GetDownloadsPath(), CSysSpecialFolder::GetDocumentsPath(),
        CSysSpecialFolder::GetDesktopDirectoryPath()}) {
    if (!folder.empty()) {
      EXPECT_NE(folder.back(), u'\\');
    }
  }
  // An id that yields no folder gives an empty string.
  EXPECT_EQ(CSysSpecialFolder::GetSpecialFolder(0x7fff), u"");
}

}  // namespace
