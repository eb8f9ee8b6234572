/*
 * Checks how a path is turned into the folder whose disk is asked for space, how free space is
 * reported and compared, and how the drive with the most room is chosen. Most tests query the real
 * drives, so they compare answers with each other or with GetDriveTypeW; only the tie rule runs on
 * made-up numbers. The drives must include C: and a fixed Z: that maps to the Unix root, and Q:
 * must not exist.
 */
#include "foundation/files/DiskSpace.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "foundation/files/DriveTable.h"
#include "platform/core/UnixPath.h"
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

namespace {

TEST(DiskSpaceTest, AsksForTheFolderItself) {
  testsupport::TempFolder temp;
  const std::u16string folder = temp.path() + u"\\";
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:", u"C:\\"},
      {u"C:/", u"C:\\"},
      {u"\\\\?\\C:\\windows", u"C:\\windows\\"},
      {u"\\\\?\\" + temp.path(), folder},
      {temp.File(u"none\\deeper\\out.vcf"), folder},
      {temp.path(), folder},
      {u"Q:\\x\\y", u"Q:\\"},
      {u"D", u""},
      {u"", u""},
  };
  for (const auto& [path, asked] : cases) {
    SCOPED_TRACE(testsupport::ToUtf8(path));
    EXPECT_EQ(GetSpaceQueryFolder(path), asked);
  }
}

TEST(DiskSpaceTest, ReportsSpaceOrAClearError) {
  // Starting values that differ from the expected results show that the outputs really are
  // written.
  uint64_t free_bytes = 1;
  uint64_t total = 1;
  std::u16string error = u"stale";
  ASSERT_TRUE(GetDiskSpace(u"C:", free_bytes, total, error));
  EXPECT_GT(total, 0u);
  EXPECT_LE(free_bytes, total);
  EXPECT_EQ(error, u"");

  EXPECT_FALSE(GetDiskSpace(u"D", free_bytes, total, error));
  EXPECT_EQ(error, u"Err:GetDiskSpace,路径非法,D");
  EXPECT_EQ(free_bytes, 0u);
  EXPECT_FALSE(GetDiskSpace(u"Q:\\x", free_bytes, total, error));
  // rfind from position 0 tests only the beginning, since the text after the last comma is left
  // open.
  EXPECT_EQ(error.rfind(u"Err:GetDiskSpace,无法获取磁盘容量,Q:\\,", 0), 0u);

  EXPECT_TRUE(HasFreeSpace(u"C:\\", 0, 0));
  // This sum, 2^64 - 2, still fits in 64 bits but is more than the disk has.
  EXPECT_FALSE(HasFreeSpace(u"C:\\", UINT64_MAX / 2, UINT64_MAX / 2));
  // UINT64_MAX + 2 would wrap to 1, which nearly every disk could satisfy.
  EXPECT_FALSE(HasFreeSpace(u"C:\\", UINT64_MAX, 2));  // must not wrap round to a small sum
  // A drive that cannot be queried fails even when nothing is asked for.
  EXPECT_FALSE(HasFreeSpace(u"Q:\\", 0, 0));

  float ratio = -1;
  ASSERT_TRUE(GetFreeSpaceRatio(u"C:\\", ratio, error));
  EXPECT_GE(ratio, 0.0f);
  EXPECT_LE(ratio, 1.0f);
}

TEST(DiskSpaceTest, DriveTableListsEveryDriveByType) {
  CDriveTable table;
  const std::vector<std::u16string> all = table.GetDrives(CDriveTable::kAnyType);
  ASSERT_FALSE(all.empty());
  EXPECT_NE(std::find(all.begin(), all.end(), u"C:\\"), all.end());
  size_t by_type = 0;
  for (int type = DRIVE_UNKNOWN; type <= DRIVE_RAMDISK; ++type) {
    for (const std::u16string& root : table.GetDrives(type)) {
      EXPECT_EQ(static_cast<int>(GetDriveTypeW(root.c_str())), type);
      ++by_type;
    }
  }
  // With the type check above, equal totals mean that no drive is missing from the lists by type.
  EXPECT_EQ(by_type, all.size());
  EXPECT_TRUE(table.GetDrives(99).empty());
  EXPECT_EQ(table.GetMaxFreeDrive(99), u"");

  // Free space moves while other programs write, so only the shape of the
  // answer is checked here.
  const std::u16string best = table.GetMaxFreeDrive(CDriveTable::kAnyType);
  EXPECT_NE(std::find(all.begin(), all.end(), best), all.end());
  EXPECT_GT(CDriveTable::GetFreeSpace(u"C:\\"), 0u);
  EXPECT_EQ(CDriveTable::GetFreeSpace(u"Q:\\"), 0u);
  // The flag must not change which drives are listed, nor their order.
  CDriveTable elevated(true);
  EXPECT_EQ(elevated.GetDrives(CDriveTable::kAnyType), all);
}

TEST(DiskSpaceTest, RecommendedDriveIsNeverTheUnixRoot) {
  // Wine's Z: is "/" and a fixed drive; it usually ties with C: for space.
  CDriveTable table;
  const std::vector<std::u16string> fixed = table.GetDrives(DRIVE_FIXED);
  // Without a fixed Z: in the list the checks below would prove nothing, so the test stops here.
  ASSERT_NE(std::find(fixed.begin(), fixed.end(), u"Z:\\"), fixed.end());
  ASSERT_EQ(ToUnixPath(u"Z:\\"), "/");
  const std::u16string best = table.GetMaxFreeDrive(DRIVE_FIXED);
  EXPECT_NE(best, u"Z:\\");
  EXPECT_EQ(best, u"C:\\");
}

TEST(DiskSpaceTest, MostFreeDriveTiesGoToTheEarlier) {
  struct Case {
    std::vector<std::pair<std::u16string, uint64_t>> drives;
    std::u16string expected;
  };
  // A later drive wins only with strictly more space: with 1, 2, 2 the answer is D:, not E:. A
  // single drive with 0 bytes free is still chosen.
  const Case cases[] = {
      {{}, u""},
      {{{u"C:\\", 0}}, u"C:\\"},
      {{{u"C:\\", 5}, {u"D:\\", 5}}, u"C:\\"},
      {{{u"C:\\", 1}, {u"D:\\", 2}, {u"E:\\", 2}}, u"D:\\"},
      {{{u"C:\\", 1}, {u"D:\\", 0}, {u"E:\\", 3}}, u"E:\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(CDriveTable::PickMaxFree(c.drives), c.expected);
}

TEST(DiskSpaceTest, MaxFreeDriveRootSkipsTheExcludedType) {
  // No drive type has the value -2, so nothing is excluded here.
  const std::u16string root = GetMaxFreeDriveRoot(false, -2);
  ASSERT_FALSE(root.empty());
  EXPECT_EQ(GetMaxFreeDriveRoot(true, -2).empty(), false);
  const int type = static_cast<int>(GetDriveTypeW(root.c_str()));
  const std::u16string other = GetMaxFreeDriveRoot(false, type);
  // Empty is a valid answer: every drive may be of the excluded type.
  if (!other.empty()) {
    EXPECT_NE(static_cast<int>(GetDriveTypeW(other.c_str())), type);
  }
}

}  // namespace
