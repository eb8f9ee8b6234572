// The updater's own rules in process: which package entry names stay inside
// the program's folder, and which command lines it takes.
#include "tests/support/GTest.h"

#include "platform/core/UnixPath.h"
#include "platform/updater/PackageInstall.h"
#include "platform/updater/UpdateRun.h"
#include "tests/support/WinTestUtil.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <zip.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace {

// A zip of the names, each holding "x".
std::string ZipOf(const testsupport::TempFolder& folder, const std::vector<std::string>& names) {
  std::u16string path = folder.File(u"one.zip");
  int error = 0;
  zip_t* archive = zip_open(ToUnixPath(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // The final 0 of zip_source_buffer leaves the buffer with the caller. libzip reads it only in
  // zip_close, which a string literal outlives.
  for (const std::string& name : names)
    zip_file_add(archive, name.c_str(), zip_source_buffer(archive, "x", 1, 0), 0);
  // The archive is written to disk here, so the file can be read only afterwards.
  zip_close(archive);
  return testsupport::ReadFileBytes(path);
}

// relative is the path expected from ReadPackage, with backslashes between its parts.
struct EntryCase {
  const char* name;
  const char16_t* relative;  // null: refused
};

class PackageEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PackageEntryTest, StaysInsideTheProgramFolder) {
  testsupport::TempFolder folder;
  std::vector<PackageFile> files;
  std::u16string reason;
  bool read = ReadPackage(ZipOf(folder, {GetParam().name}), files, reason);
  // A single refused entry has to make the whole read fail, so there are no files to look at.
  if (!GetParam().relative) {
    EXPECT_FALSE(read) << GetParam().name;
    return;
  }
  ASSERT_TRUE(read) << GetParam().name;
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].relative, GetParam().relative);
}

// An accepted name gets backslashes: res/a.dat becomes res\a.dat. Refused are names that climb out
// (res/../../x goes down one folder and up two), with either kind of slash, names that start at
// the root or a drive, the device name con, and a name with an empty part, a//b.
INSTANTIATE_TEST_SUITE_P(Names, PackageEntryTest,
                         ::testing::Values(EntryCase{"zavro.exe", u"zavro.exe"}, EntryCase{"res/a.dat", u"res\\a.dat"},
                                           EntryCase{"../evil.exe", nullptr}, EntryCase{"res/../../x", nullptr},
                                           EntryCase{"/etc/passwd", nullptr}, EntryCase{"C:/x.exe", nullptr},
                                           EntryCase{"a\\..\\..\\b", nullptr}, EntryCase{"con", nullptr},
                                           EntryCase{"a//b", nullptr}));

struct CollisionCase {
  std::vector<std::string> names;
  bool refused;
};

class PackageCollisionTest : public ::testing::TestWithParam<CollisionCase> {};

// On Windows names that differ only in case are one file: a package naming
// it twice would overwrite the kept old copy, so it is refused as a whole.
TEST_P(PackageCollisionTest, NamesThatAreOneFileRefuseThePackage) {
  testsupport::TempFolder folder;
  std::vector<PackageFile> files;
  std::u16string reason;
  const bool read = ReadPackage(ZipOf(folder, GetParam().names), files, reason);
  EXPECT_EQ(read, !GetParam().refused) << testing::PrintToString(GetParam().names);
  if (GetParam().refused) {
    // The reason is checked too, so that a refusal for another cause, such as an unreadable
    // archive, does not pass for a collision.
    EXPECT_NE(reason.find(u"regardless of case"), std::u16string::npos) << testing::PrintToString(reason);
  } else {
    // An accepted package must keep all its entries, four in the last row.
    EXPECT_EQ(files.size(), GetParam().names.size());
  }
}

// Neither case nor the kind of slash tells names apart: res/a.dat and Res\a.dat are one file. A
// file res also collides with an entry inside a folder RES, in either order, as one path cannot be
// both. The last row is accepted: res and RES are merely a shared folder there, and data.txt is
// only the beginning of data.txt2.
INSTANTIATE_TEST_SUITE_P(
    Names, PackageCollisionTest,
    ::testing::Values(CollisionCase{{"data.txt", "DATA.TXT"}, true}, CollisionCase{{"res/a.dat", "RES/A.DAT"}, true},
                      CollisionCase{{"res/a.dat", "Res\\a.dat"}, true}, CollisionCase{{"中文.txt", "中文.TXT"}, true},
                      CollisionCase{{"res", "RES/a.dat"}, true},
                      CollisionCase{{"Res/a.dat", "res"}, true},
                      CollisionCase{{"res/a.dat", "RES/b.dat", "data.txt", "data.txt2"}, false}));

TEST(PackageTest, NotAZipIsRefused) {
  std::vector<PackageFile> files;
  std::u16string reason;
  // The text begins with PK as a zip does, so looking at those two letters alone would not be
  // enough to refuse it.
  EXPECT_FALSE(ReadPackage("PK but not really", files, reason));
  EXPECT_FALSE(reason.empty());
}

TEST(UpdateRequestTest, TakesTheUpdateChecksCommandLine) {
  testsupport::TempFolder folder;
  std::u16string app = folder.File(u"zavro.exe");
  ASSERT_TRUE(testsupport::WriteFileBytes(app, "x"));
  UpdateRequest request;
  std::u16string reason;
  ASSERT_TRUE(ParseUpdateRequest(u"VaRe.exe /appfile=\"" + app +
                                     u"\" /oversea=\"0\" /ppid=\"42\" /urlbasemain=\"https://app.example/\" /verinfo=\"v 2\"",
                                 request, reason))
      << std::string(reason.begin(), reason.end());
  EXPECT_EQ(request.app_file, app);
  EXPECT_EQ(request.ppid, 42u);
  // The description's address is the base, update.json and the encoded version text: "v 2" becomes
  // v%202, which is %20 for the space and then the 2.
  EXPECT_EQ(UpdateDescriptionUrl(request), u"https://app.example/update.json?verinfo=v%202");
  // Refused in turn: a process id with a letter in it, a folder as the program file, a program
  // file without its full path, and a line that has only the process id.
  for (const std::u16string& bad : std::vector<std::u16string>
       {u"/appfile=\"" + app + u"\" /ppid=\"4x\" /urlbasemain=\"http://a/\"",
        u"/appfile=\"" + folder.path() + u"\" /ppid=\"42\" /urlbasemain=\"http://a/\"",
        std::u16string(u"/appfile=\"zavro.exe\" /ppid=\"42\" /urlbasemain=\"http://a/\""), std::u16string(u"/ppid=\"42\"")}) {
    EXPECT_FALSE(ParseUpdateRequest(bad, request, reason)) << std::string(bad.begin(), bad.end());
  }
}

}  // namespace
