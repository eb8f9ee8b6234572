/*
 * Checks the step from Windows paths to Linux ones by making files through the Windows side and
 * looking at them through Linux calls. ToUnixPath answers with an empty string when a path can't
 * be mapped, and KeepForOwnerOnly with false.
 */
#include "platform/core/UnixPath.h"

#include <windows.h>

#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <sys/stat.h>
#include "platform/core/LinuxHeadersEnd.h"

extern "C" int access(const char* path, int mode);

namespace {

TEST(UnixPathTest, MapsWindowsPathsToTheFilesBehindThem) {
  testsupport::TempFolder temp;
  const std::u16string file = temp.File(u"联系人.xlsx");
  ASSERT_TRUE(testsupport::WriteFileBytes(file, "PK"));
  const std::string unix_path = ToUnixPath(file);
  ASSERT_FALSE(unix_path.empty());
  EXPECT_EQ(unix_path[0], '/');
  // The Linux side sees UTF-8 names.
  EXPECT_NE(unix_path.find(testsupport::ToUtf8(u"/联系人.xlsx")), std::string::npos);
  // Mode 0 asks just whether the file exists, not whether it may be read.
  EXPECT_EQ(access(unix_path.c_str(), 0), 0);
  EXPECT_EQ(ToUnixPath(u"Z:\\tmp"), "/tmp");
}

TEST(UnixPathTest, EmptyWhenThereIsNothingToMap) {
  EXPECT_EQ(ToUnixPath(u""), "");
  // The length is given because the text has a zero inside: C, :, \, a, zero and b make 6 units.
  // Without it the string would end at C:\a.
  EXPECT_EQ(ToUnixPath(std::u16string(u"C:\\a\0b", 6)), "");
  EXPECT_EQ(ToUnixPath(u"Q:\\no-such-drive\\f.xls"), "");
}

// Wine keeps no access rules of its own on files: the Unix mode is what
// keeps other accounts out.
TEST(UnixPathTest, OwnerOnlyFileIsReadableByNobodyElse) {
  testsupport::TempFolder temp;
  const std::u16string file = temp.File(u"cookie.dat");
  ASSERT_TRUE(testsupport::WriteFileBytes(file, "sealed"));
  const std::string unix_path = ToUnixPath(file);
  // Opened up to everyone first, so that 0600 below can come from KeepForOwnerOnly alone and not
  // from the mode the file was made with.
  ASSERT_EQ(chmod(unix_path.c_str(), 0666), 0);
  EXPECT_TRUE(KeepForOwnerOnly(file));
  struct stat info;
  ASSERT_EQ(stat(unix_path.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(testsupport::ReadFileBytes(file), "sealed");
  EXPECT_FALSE(KeepForOwnerOnly(temp.File(u"missing.dat")));
  EXPECT_FALSE(KeepForOwnerOnly(u""));
}

}  // namespace
