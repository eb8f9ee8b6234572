/*
 * Pins down how Windows paths are split, compared, shortened and renamed. Most tests walk a table
 * of inputs and expected results, with the path put in the trace so that a failure names its row.
 * The expected strings also fix which functions keep a trailing separator, which turn "/" into "\"
 * and what is left in an output after a failure. Most cases are pure text, but a split can also
 * depend on what exists on disk.
 */
#include "foundation/files/PathHelpers.h"

#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::ToUtf8;

// The expected parts are listed as drive, folder, name, extension, last folder, then drive and
// folder together.
struct SplitCase {
  std::u16string path;
  PathParts expected;
};

TEST(PathHelpersTest, SplitsWindowsShapedPaths) {
  // "/" comes out as "\", and a trailing separator leaves name and extension empty. Only the last
  // dot starts an extension, so "file.tar.gz" gives "file.tar" and ".gz", while the leading dot of
  // ".profile" starts none. A network path has no drive: server and share stay in the folder part.
  const SplitCase cases[] = {
      {u"C:\\a\\b\\c.txt", {u"C:\\", u"a\\b\\", u"c", u".txt", u"b", u"C:\\a\\b\\"}},
      {u"C:/a/b\\c.txt", {u"C:\\", u"a\\b\\", u"c", u".txt", u"b", u"C:\\a\\b\\"}},
      {u"C:\\zz-none\\目录\\", {u"C:\\", u"zz-none\\目录\\", u"", u"", u"目录", u"C:\\zz-none\\目录\\"}},
      {u"C:\\file.tar.gz", {u"C:\\", u"", u"file.tar", u".gz", u"", u"C:\\"}},
      {u"C:\\a\\.profile", {u"C:\\", u"a\\", u".profile", u"", u"a", u"C:\\a\\"}},
      {u"\\\\srv\\share\\dir\\x.csv",
       {u"", u"\\\\srv\\share\\dir\\", u"x", u".csv", u"dir", u"\\\\srv\\share\\dir\\"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    PathParts parts;
    ASSERT_TRUE(SplitPath(c.path, parts));
    EXPECT_EQ(parts.drive, c.expected.drive);
    EXPECT_EQ(parts.folder, c.expected.folder);
    EXPECT_EQ(parts.name, c.expected.name);
    EXPECT_EQ(parts.extension, c.expected.extension);
    EXPECT_EQ(parts.last_folder, c.expected.last_folder);
    EXPECT_EQ(parts.drive_and_folder, c.expected.drive_and_folder);
  }
  PathParts parts;
  EXPECT_FALSE(SplitPath(u"", parts));
}

// The path has no trailing separator and its ".d" looks like an extension, so only the folder on
// disk can tell the split that this is no file.
TEST(PathHelpersTest, ExistingFolderSplitsAsFolderNotName) {
  testsupport::TempFolder temp;
  const std::u16string folder = temp.File(u"数据.d");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  PathParts parts;
  ASSERT_TRUE(SplitPath(folder, parts));
  EXPECT_EQ(parts.name, u"");
  EXPECT_EQ(parts.extension, u"");
  EXPECT_EQ(parts.last_folder, u"数据.d");
  EXPECT_EQ(parts.drive_and_folder, folder + u"\\");
  // An existing folder comes back as it was given, with no separator added; the folder of a file
  // path ends in one.
  EXPECT_EQ(GetFolderOfPath(folder), folder);
  EXPECT_EQ(GetFolderOfPath(folder + u"/x.txt"), folder + u"\\");
}

TEST(PathHelpersTest, LongPathsAreNotCutAt260) {
  std::u16string path = u"C:\\";
  // Each turn adds 8 characters, so the path has 3 + 40 * 8 + 9 = 332, well over the 260 of
  // MAX_PATH.
  for (int i = 0; i < 40; ++i) path += u"folder" + std::u16string(1, u'a' + i % 26) + u"\\";
  path += u"name.xlsx";
  ASSERT_GT(path.size(), 300u);
  std::u16string full;
  ASSERT_TRUE(GetFullPath(path, full));
  EXPECT_EQ(full, path);
  // Taking off 5 characters removes ".xlsx".
  EXPECT_EQ(ChangeExtension(path, u".vcf"), path.substr(0, path.size() - 5) + u".vcf");
}

struct ComponentCase {
  std::u16string path;
  bool ok;
  std::u16string name;
  std::u16string folder;
};

TEST(PathHelpersTest, LastComponentAndItsFolder) {
  // One trailing separator is passed over: "C:\dir\" gives "dir" in "C:\". A path with no
  // separator before its last component, or with nothing but a root, is refused.
  const ComponentCase cases[] = {
      {u"C:\\dir\\", true, u"dir", u"C:\\"},
      {u"C:\\dir\\file.txt", true, u"file.txt", u"C:\\dir\\"},
      {u"C:\\a/b\\c", true, u"b\\c", u"C:\\a/"},  // the last "/" wins over any "\"
      {u"\\\\srv\\share", true, u"share", u"\\\\srv\\"},
      {u"C:\\", false, u"", u""},
      {u"abc", false, u"", u""},
      {u"a\\", false, u"", u""},
      {u"/", false, u"", u""},
      {u"", false, u"", u""},
  };
  for (const ComponentCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    // Both outputs start with old text, because a refused path must clear them and not leave them
    // as they were.
    std::u16string name = u"stale";
    EXPECT_EQ(GetLastPathComponent(c.path, name), c.ok);
    EXPECT_EQ(name, c.name);
    std::u16string folder = u"stale";
    EXPECT_EQ(GetPathFolder(c.path, folder), c.ok);
    EXPECT_EQ(folder, c.folder);
  }
}

TEST(PathHelpersTest, SeparatorsAndComparableForms) {
  struct Case {
    std::u16string path, dir, forward;
  };
  // The folder form has only "\" and ends in one, except that an empty path stays empty. The
  // forward form keeps the two leading "\" of a network path.
  const Case cases[] = {
      {u"", u"", u""},
      {u"C:/a", u"C:\\a\\", u"C:/a"},
      {u"C:\\a\\", u"C:\\a\\", u"C:/a/"},
      {u"\\\\srv\\share/x", u"\\\\srv\\share\\x\\", u"\\\\srv/share/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    // The call gets a copy of its own, so c.path is still as written for the next check.
    std::u16string dir = c.path;
    EXPECT_EQ(NormalizeDirPath(dir), c.dir);
    EXPECT_EQ(ToForwardSlashes(c.path), c.forward);
  }
  // Case, kind of separator and a trailing separator make no difference. An empty path equals
  // nothing, not even another empty one, and "\" counts as empty here.
  EXPECT_TRUE(IsSamePath(u"C:\\Data\\ABC\\", u"c:/data/abc"));
  EXPECT_TRUE(IsSamePath(u"C:\\中文", u"c:\\中文\\"));
  EXPECT_FALSE(IsSamePath(u"C:\\a", u"C:\\ab"));
  EXPECT_FALSE(IsSamePath(u"", u""));
  EXPECT_FALSE(IsSamePath(u"\\", u""));
}

TEST(PathHelpersTest, NamesAndExtensions) {
  // A dot in a folder name starts no extension.
  EXPECT_EQ(FindExtension(u"C:\\a.b\\c"), u"");
  EXPECT_EQ(FindExtension(u"C:\\x.tar.gz"), u".gz");
  EXPECT_EQ(FindExtension(u""), u"");
  std::u16string ext;
  EXPECT_FALSE(GetFileExtension(u"C:\\noext", ext));
  EXPECT_TRUE(GetFileExtension(u"通讯录.VCF", ext));
  EXPECT_EQ(ext, u".VCF");
  std::u16string name;
  EXPECT_TRUE(GetFileNameFromPath(u"C:\\a\\通讯录.xlsx", false, name));
  EXPECT_EQ(name, u"通讯录");
  EXPECT_TRUE(GetFileNameFromPath(u"C:\\a\\通讯录.xlsx", true, name));
  EXPECT_EQ(name, u"通讯录.xlsx");
  // The flag has the opposite sense to the one of GetFileNameFromPath above: true drops the
  // extension here and keeps it there.
  EXPECT_EQ(GetFileNamePart(u"C:/a/b.csv", true), u"b");
  EXPECT_EQ(GetFileNamePart(u"C:/a/b.csv", false), u"b.csv");

  std::u16string parent;
  // The parent has no trailing separator unless it is the root, and the root itself has no parent.
  EXPECT_TRUE(GetParentDir(u"C:\\a\\b.txt", parent));
  EXPECT_EQ(parent, u"C:\\a");
  EXPECT_TRUE(GetParentDir(u"C:\\b.txt", parent));
  EXPECT_EQ(parent, u"C:\\");
  EXPECT_FALSE(GetParentDir(u"C:\\", parent));
  EXPECT_EQ(GetFolderOfPath(u"C:\\"), u"C:\\");
  EXPECT_EQ(GetFolderOfPath(u"C:/zz-none/f.txt"), u"C:\\zz-none\\");
}

TEST(PathHelpersTest, ShortensLongNamesForDisplay) {
  const std::u16string base30 = u"abcdefghijklmnopqrstuvwxyz0123";
  // A name is cut only when its extension starts past index 17: the first 12 and last 3 characters
  // of the base name stay, with "..." between. Without an extension even 30 characters are left
  // whole. Where a cut would fall inside a surrogate pair, the head gives the pair up and keeps 11
  // units, while the tail takes it in and keeps 4.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"abcdefghijklmnopq.csv", u"abcdefghijklmnopq.csv"},  // dot at 17
      {u"abcdefghijklmnopqr.csv", u"abcdefghijkl...pqr.csv"},
      {base30 + u".xlsx", u"abcdefghijkl...123.xlsx"},
      {base30, base30},
      {u"短名.txt", u"短名.txt"},
      // A character outside the BMP is never cut in half.
      {u"abcdefghijk\U0001F600mnopqrst.vcf", u"abcdefghijk...rst.vcf"},
      {u"abcdefghijklmnopqr\U0001F600tu.vcf", u"abcdefghijkl...\U0001F600tu.vcf"},
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(ToUtf8(name));
    EXPECT_EQ(ShortenFileName(name), shown);
  }
}

TEST(PathHelpersTest, AppendsTextToTheBaseName) {
  struct Case {
    std::u16string path, text;
    int mode;
    bool ok;
    std::u16string result;
  };
  // Mode 0 puts the text before the base name, 1 after it and 2 on both sides; another mode fails
  // and leaves a message in the result. The base name ends at the last dot, so "f.tar.gz" becomes
  // "f.tar-.gz". A trailing separator is dropped and the text goes to the folder's name.
  const Case cases[] = {
      {u"C:\\d\\f.txt", u"_x", 0, true, u"C:\\d\\_xf.txt"},
      {u"C:\\d\\f.txt", u"_x", 1, true, u"C:\\d\\f_x.txt"},
      {u"C:/d/f.txt", u"_x", 2, true, u"C:\\d\\_xf_x.txt"},
      {u"C:\\d\\名单\\", u"(1)", 1, true, u"C:\\d\\名单(1)"},
      {u"C:\\f.tar.gz", u"-", 1, true, u"C:\\f.tar-.gz"},
      {u"C:\\d\\f.txt", u"_x", 5, false, u"PathAppendName->未知路径操作类型,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    std::u16string result;
    EXPECT_EQ(PathAppendName(c.path, c.text, c.mode, result), c.ok);
    EXPECT_EQ(result, c.result);
  }
  std::u16string result;
  EXPECT_FALSE(PathAppendName(u"", u"x", 0, result));
  // rfind from position 0 tests for a prefix, so the rest of the message is free to change.
  EXPECT_EQ(result.rfind(u"PathAppendName->", 0), 0u);
}

}  // namespace
