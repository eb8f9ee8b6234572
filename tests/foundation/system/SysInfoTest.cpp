/*
 * Checks the system helpers with a mix of pure calls, real system calls and one replaced call.
 * Version naming runs on hand-filled records, so releases other than the running one can be
 * tested. The other queries, the autorun value, shortcuts, semaphores and text eliding work on the
 * real machine. Shutdown requests go to a scoped callback that notes the flags or refuses.
 */
#include "foundation/system/SysInfo.h"

#include <vector>

#include "foundation/text/FormatString.h"
#include "platform/core/Seams.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// One row of the naming table. The first five fields go into the version record; x64 and r2 are
// not part of that record and are passed to SysNameFor separately.
struct NameCase {
  DWORD major, minor, build, platform;
  BYTE product_type;
  bool x64, r2;
  std::u16string expected;
};

class SysNameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(SysNameRule, NamesTheVersion) {
  const NameCase& c = GetParam();
  OSVERSIONINFOEXW info{};
  info.dwMajorVersion = c.major;
  info.dwMinorVersion = c.minor;
  info.dwBuildNumber = c.build;
  info.dwPlatformId = c.platform;
  info.wProductType = c.product_type;
  EXPECT_EQ(CSysInfo::SysNameFor(info, c.x64, c.r2), c.expected);
}

constexpr BYTE kWs = VER_NT_WORKSTATION;
constexpr BYTE kSrv = VER_NT_SERVER;
constexpr DWORD kNt = VER_PLATFORM_WIN32_NT;

// Rows sit where one version number stands for several products. 10.0 splits at the build: 21995
// is still Windows 10, 21996 is Windows 11. 5.2 needs the product type, then r2, to tell XP x64,
// Server 2003 and Server 2003 R2 apart, and 4.0 needs the platform to tell NT from 95. An unlisted
// pair such as 10.1 gives "unknown".
INSTANTIATE_TEST_SUITE_P(
    Cases, SysNameRule,
    ::testing::Values(NameCase{10, 0, 21996, kNt, kWs, true, false, u"Microsoft Windows 11"},
                      NameCase{10, 0, 21995, kNt, kWs, true, false, u"Microsoft Windows 10"},
                      NameCase{10, 0, 19045, kNt, kSrv, true, false, u"Microsoft Windows Server 2016 Technical Preview"},
                      NameCase{10, 1, 19045, kNt, kWs, true, false, u"unknown"},
                      NameCase{4, 0, 1381, kNt, kWs, false, false, u"Microsoft Windows NT 4.0"},
                      NameCase{4, 0, 950, VER_PLATFORM_WIN32_WINDOWS, kWs, false, false, u"Microsoft Windows 95"},
                      NameCase{4, 90, 3000, VER_PLATFORM_WIN32_WINDOWS, kWs, false, false, u"Microsoft Windows Me"},
                      NameCase{5, 2, 3790, kNt, kWs, true, false, u"Microsoft Windows XP Professional x64 Edition"},
                      NameCase{5, 2, 3790, kNt, kSrv, true, true, u"Microsoft Windows Server 2003 R2"},
                      NameCase{5, 2, 3790, kNt, kSrv, false, false, u"Microsoft Windows Server 2003"},
                      NameCase{6, 1, 7601, kNt, kWs, true, false, u"Microsoft Windows 7"},
                      NameCase{6, 1, 7601, kNt, kSrv, true, false, u"Microsoft Windows Server 2008 R2"},
                      NameCase{6, 3, 9600, kNt, kWs, true, false, u"Microsoft Windows 8.1"}));

TEST(CSysInfo, DescribesTheRunningSystem) {
  // The record goes in zeroed, without its size field filled, so GetVersionInfo cannot count on
  // the caller for that.
  OSVERSIONINFOEXW info{};
  ASSERT_TRUE(CSysInfo::GetVersionInfo(info));
  EXPECT_GT(info.dwMajorVersion, 0u);
  EXPECT_NE(CSysInfo::GetSysName(), u"unknown");
  EXPECT_NE(CSysInfo::GetProductName(), u"unknown");
  // The bit checks from here to IsWow64 hold only for a 64-bit build on 64-bit Windows; a 32-bit
  // build of the tests would fail them.
  EXPECT_EQ(CSysInfo::GetOsBits(), 64);
  EXPECT_TRUE(CSysInfo::Is64BitOs());
  EXPECT_EQ(CSysInfo::GetProcessBits(), 64);
  EXPECT_FALSE(CSysInfo::IsWow64());
  const auto version = CSysInfo::GetOsVersion();
  ASSERT_TRUE(version.has_value());
  EXPECT_GT(version->major, 0);
  int width = 0, height = 0;
  CSysInfo::GetScreenSize(width, height);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
}

TEST(CSysInfo, DrivesMatchThePlainCall) {
  // Both buffers start as 512 zero units, so comparing the whole vectors also shows that nothing
  // was written behind the drive list.
  std::vector<char16_t> plain(512), elevated(512);
  const DWORD plain_size = GetLogicalDriveStringsW(512, plain.data());
  ASSERT_GT(plain_size, 0u);
  EXPECT_EQ(CSysInfo::GetLogicalDrivesElevated(512, elevated.data()), plain_size);
  EXPECT_EQ(plain, elevated);
}

struct ShutdownCase {
  int mode;
  bool force;
  UINT flags;  // 0: no call expected
};

class CSysInfoShutdown : public ::testing::TestWithParam<ShutdownCase> {};

TEST_P(CSysInfoShutdown, GoesThroughTheSeam) {
  std::vector<UINT> calls;
  // The callback holds calls by reference, so calls is declared first and outlives the seam.
  seams::ScopedShutdownSystem seam([&](UINT flags, DWORD) {
    calls.push_back(flags);
    return TRUE;
  });
  const ShutdownCase& c = GetParam();
  // The callback returns TRUE, so success is expected exactly when a call is expected; a mode
  // without a call must report failure.
  EXPECT_EQ(CSysInfo::ShutdownSystem(c.mode, c.force), c.flags != 0);
  if (c.flags == 0) {
    EXPECT_TRUE(calls.empty());
  } else {
    EXPECT_EQ(calls, std::vector<UINT>{c.flags});
  }
}

// Modes 0, 1 and 2 choose log-off, shutdown and reboot, and force chooses EWX_FORCE over
// EWX_FORCEIFHUNG. EWX_LOGOFF itself is 0, so only the force bit keeps the first row apart from
// the "no call" value. 3 and -1 lie just outside the range on either side.
INSTANTIATE_TEST_SUITE_P(Cases, CSysInfoShutdown,
                         ::testing::Values(ShutdownCase{0, false, EWX_LOGOFF | EWX_FORCEIFHUNG},
                                           ShutdownCase{1, true, EWX_SHUTDOWN | EWX_FORCE},
                                           ShutdownCase{2, false, EWX_REBOOT | EWX_FORCEIFHUNG},
                                           ShutdownCase{3, true, 0}, ShutdownCase{-1, false, 0}));

TEST(CSysInfo, ShutdownReportsARefusal) {
  seams::ScopedShutdownSystem seam([](UINT, DWORD) { return FALSE; });
  EXPECT_FALSE(CSysInfo::ShutdownSystem(1, false));
}

TEST(CSysInfo, PrivilegesAreCheckedForReal) {
  EXPECT_FALSE(CSysInfo::EnablePrivilege(u"SeNoSuchPrivilege"));
  // The answer depends on the account running the tests, so this only requires two calls in a row
  // to agree.
  EXPECT_EQ(CSysInfo::EnablePrivilege(u"SeShutdownPrivilege"), CSysInfo::EnablePrivilege(u"SeShutdownPrivilege"));
}

// The autorun value under the real per-user key, removed afterwards.
class CSysInfoAutorun : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so the value does not stay behind in the user's Run key.
  void TearDown() override { CSysInfo::SetAutorun(false, name_, u""); }
  // The process id keeps test processes that run at the same time from sharing a value.
  const std::u16string name_ = FormatString(u"ZavroTestAutorun%u", GetCurrentProcessId());
};

TEST_F(CSysInfoAutorun, WritesTheCommandWithItsTerminator) {
  const std::u16string command = u"\"C:\\nonexistent\\zavro test.exe\" /tray";
  ASSERT_TRUE(CSysInfo::SetAutorun(true, name_, command));
  EXPECT_TRUE(CSysInfo::IsAutorun(name_));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // Eight units longer than the command and filled with 0x7F, so a zero found behind the text must
  // come from the registry and not from the buffer.
  std::u16string stored(command.size() + 8, u'\x7F');
  DWORD size = static_cast<DWORD>(stored.size() * 2);
  ASSERT_EQ(RegQueryValueExW(key, name_.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(stored.data()), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The size is in bytes and includes the terminator: 37 characters give (37 + 1) * 2 = 76.
  EXPECT_EQ(size, (command.size() + 1) * 2);
  EXPECT_EQ(stored[command.size()], u'\0');
  EXPECT_EQ(stored.substr(0, command.size()), command);

  ASSERT_TRUE(CSysInfo::SetAutorun(false, name_, u""));
  EXPECT_FALSE(CSysInfo::IsAutorun(name_));
  // An empty value name would address the default value of the key, so it has to be refused.
  EXPECT_FALSE(CSysInfo::SetAutorun(true, u"", command));
}

TEST_F(CSysInfoAutorun, LongCommandStillCounts) {
  // 3 + 1500 + 4 = 1507 characters, far more than MAX_PATH, so IsAutorun must not depend on the
  // value fitting a path-sized buffer.
  ASSERT_TRUE(CSysInfo::SetAutorun(true, name_, u"C:\\" + std::u16string(1500, u'x') + u".exe"));
  EXPECT_TRUE(CSysInfo::IsAutorun(name_));
}

TEST(CSysInfo, ShortcutIsSavedInAFreshFolder) {
  testsupport::TempFolder temp;
  ShortcutDesc shortcut;
  shortcut.link_path = temp.File(u"a\\b\\转换器.lnk");
  shortcut.target_path = u"C:\\windows\\notepad.exe";
  shortcut.arguments = u"/x";
  shortcut.description = u"转换器";
  EXPECT_TRUE(CSysInfo::CreateShortcut(shortcut));
  EXPECT_TRUE(testsupport::FileExists(shortcut.link_path));
}

TEST(CSysInfo, ShortcutUnderAFileFails) {
  testsupport::TempFolder temp;
  // An ordinary file takes the place of the link's parent folder, so that folder can neither exist
  // nor be created.
  ASSERT_TRUE(testsupport::WriteFileBytes(temp.File(u"plain"), "x"));
  ShortcutDesc shortcut;
  shortcut.link_path = temp.File(u"plain\\x.lnk");
  shortcut.target_path = u"C:\\windows\\notepad.exe";
  EXPECT_FALSE(CSysInfo::CreateShortcut(shortcut));
}

TEST(CSysInfo, SemaphoreReleaseRetriesBoundedly) {
  LONG previous = -1;
  EXPECT_FALSE(CSysInfo::ReleaseSemaphoreRetry(nullptr, 1, &previous));
  // Count 0 with maximum 1: the first release succeeds and reports 0 as the previous count, and a
  // second one would exceed the maximum.
  HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 1, nullptr);
  ASSERT_NE(semaphore, nullptr);
  EXPECT_TRUE(CSysInfo::ReleaseSemaphoreRetry(semaphore, 1, &previous));
  EXPECT_EQ(previous, 0);
  // At its maximum and nobody takes it: gives up after the tries.
  EXPECT_FALSE(CSysInfo::ReleaseSemaphoreRetry(semaphore, 1, &previous, 3));
  CloseHandle(semaphore);
}

TEST(CSysInfo, ElidesToAWindowsWidth) {
  // STATIC is a system class, so no registration is needed, and the window is never shown. At 80
  // pixels wide it has no room for 200 letters but enough for a single one.
  HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const std::u16string long_text(200, u'w');
  const std::u16string middle = CSysInfo::ElideMiddle(long_text, window);
  EXPECT_LT(middle.size(), long_text.size());
  EXPECT_NE(middle.find(u"..."), std::u16string::npos);
  EXPECT_EQ(CSysInfo::ElideEnd(u"w", window), u"w");
  const std::u16string path = u"C:\\" + std::u16string(60, u'd') + u"\\file.txt";
  EXPECT_LT(CSysInfo::CompactPath(path, window).size(), path.size());
  DestroyWindow(window);
}

}  // namespace
