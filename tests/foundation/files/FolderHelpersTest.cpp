#include "foundation/files/FolderHelpers.h"

#include <windows.h>

#include <algorithm>

#include "foundation/files/FileHelpers.h"
#include "platform/core/UnixPath.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

// The C library's call: Wine's own CreateSymbolicLinkW makes no link, and a
// link made on the Unix side is what a user's mounted or linked folder is.
extern "C" int symlink(const char* target, const char* link);
extern "C" int unlink(const char* path);

namespace {

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// Links Wine cannot remove are removed on the Unix side when the test ends.
class FolderLinks {
 public:
  ~FolderLinks() {
    for (const std::string& link : links_) unlink(link.c_str());
  }
  bool Make(const std::u16string& target, const std::u16string& link) {
    const std::string unix_target = ToUnixPath(target);
    const std::string unix_link = ToUnixPath(link);
    if (unix_target.empty() || unix_link.empty() || symlink(unix_target.c_str(), unix_link.c_str()) != 0) return false;
    links_.push_back(unix_link);
    return true;
  }

 private:
  std::vector<std::string> links_;
};

std::vector<std::u16string> Sorted(std::vector<std::u16string> list) {
  std::sort(list.begin(), list.end());
  return list;
}

class FolderTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDirectoryW(temp_.File(u"sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(temp_.File(u"sub\\深").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(temp_.File(u"empty").c_str(), nullptr));
    for (const char16_t* name : {u"a.csv", u"sub\\b.xlsx", u"sub\\深\\c.vcf"}) {
      ASSERT_TRUE(WriteFileBytes(temp_.File(name), "x"));
    }
  }
  std::vector<std::u16string> Expected() const {
    return Sorted({temp_.File(u"a.csv"), temp_.File(u"sub\\b.xlsx"), temp_.File(u"sub\\深\\c.vcf")});
  }
  TempFolder temp_;
  FolderLinks links_;  // after temp_: unlinked before the folder is removed
};

TEST_F(FolderTreeTest, FindsFilesAtEveryDepth) {
  std::vector<std::u16string> files;
  FindFilesRecursive(temp_.path(), files);
  EXPECT_EQ(Sorted(files), Expected());
  files.clear();
  FindFilesRecursive(temp_.path() + u"\\", files);
  EXPECT_EQ(Sorted(files), Expected());

  files = {u"kept"};
  FindFilesRecursive(temp_.File(u"a.csv"), files);
  EXPECT_EQ(files, (std::vector<std::u16string>{u"kept", temp_.File(u"a.csv")}));
  FindFilesRecursive(temp_.File(u"missing"), files);
  FindFilesRecursive(u"", files);
  EXPECT_EQ(files.size(), 2u);
}

TEST_F(FolderTreeTest, SearchDoesNotFollowFolderLinks) {
  // A link back to the top would loop; a link elsewhere would list files
  // twice.
  ASSERT_TRUE(links_.Make(temp_.path(), temp_.File(u"sub\\深\\up")));
  ASSERT_TRUE(links_.Make(temp_.File(u"sub"), temp_.File(u"again")));
  std::vector<std::u16string> files;
  FindFilesRecursive(temp_.path(), files);
  EXPECT_EQ(Sorted(files), Expected());
}

TEST_F(FolderTreeTest, DeletingDoesNotEmptyLinkedFolders) {
  TempFolder outside;
  FolderLinks links;
  ASSERT_TRUE(WriteFileBytes(outside.File(u"precious.txt"), "keep"));
  ASSERT_TRUE(links.Make(outside.path(), temp_.File(u"sub\\link")));
  // Wine cannot remove a Unix link through Win32; then the answer says so.
  const bool all_gone = DeleteFolderContents(temp_.path(), true);
  EXPECT_EQ(all_gone, !FileExists(temp_.File(u"sub\\link")));
  EXPECT_EQ(ReadFileBytes(outside.File(u"precious.txt")), "keep");
  std::vector<std::u16string> left;
  FindFilesRecursive(temp_.path(), left);
  EXPECT_TRUE(left.empty());
  EXPECT_FALSE(FileExists(temp_.File(u"empty")));
}

TEST_F(FolderTreeTest, DeletesFilesAndOptionallyFolders) {
  EXPECT_TRUE(DeleteFolderContents(temp_.path(), false));
  EXPECT_TRUE(FileExists(temp_.File(u"sub\\深")));
  EXPECT_FALSE(FileExists(temp_.File(u"sub\\b.xlsx")));
  EXPECT_TRUE(DeleteFolder(temp_.File(u"sub"), true));
  EXPECT_FALSE(FileExists(temp_.File(u"sub")));
  EXPECT_FALSE(DeleteFolderContents(temp_.File(u"missing"), true));
}

TEST(FolderHelpersTest, CreatesEveryMissingLevel) {
  TempFolder temp;
  const std::u16string deep = temp.File(u"一\\二/三");
  EXPECT_TRUE(CreateDirectoryTree(deep));
  EXPECT_TRUE(IsFolder(temp.File(u"一\\二\\三")));
  EXPECT_TRUE(CreateDirectoryTree(deep + u"\\"));  // already there

  // A level that is a file cannot become a folder: reported, not hidden.
  ASSERT_TRUE(WriteFileBytes(temp.File(u"file"), "x"));
  EXPECT_FALSE(CreateDirectoryTree(temp.File(u"file\\below")));
  EXPECT_FALSE(CreateDirectoryTree(u""));

  struct Case {
    std::u16string path;
    int result;
  };
  const Case cases[] = {
      {temp.File(u"a\\b\\"), 0},
      {temp.File(u"a\\b"), 0},
      {temp.File(u"c/d//e"), 0},
      {temp.File(u"file"), -1},
      {temp.File(u"file\\x"), -1},
      {u"", 22},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeDirs(c.path), c.result);
  EXPECT_TRUE(IsFolder(temp.File(u"a\\b")));
  EXPECT_TRUE(IsFolder(temp.File(u"c\\d\\e")));
  EXPECT_EQ(MakeDirsA("\xD6\xD0"), MakeDirs(u"中"));  // both name the same relative folder
  RemoveDirectoryW(u"中");

  EXPECT_EQ(EnsureFolderOfFile(temp.File(u"out\\sub\\f.vcf")), 0);
  EXPECT_TRUE(IsFolder(temp.File(u"out\\sub")));
  EXPECT_EQ(EnsureFolderOfFile(temp.File(u"file")), 0);
  EXPECT_EQ(EnsureFolderOfFile(temp.File(u"file\\f.vcf")), -1);
}

TEST(FolderHelpersTest, ShellOperations) {
  TempFolder temp;
  const std::u16string source = temp.File(u"源.txt");
  ASSERT_TRUE(WriteFileBytes(source, "data"));
  EXPECT_TRUE(CopyPath(source, temp.File(u"copy.txt"), false));
  EXPECT_EQ(ReadFileBytes(temp.File(u"copy.txt")), "data");
  EXPECT_TRUE(MovePath(temp.File(u"copy.txt"), temp.File(u"moved.txt"), false));
  EXPECT_FALSE(FileExists(temp.File(u"copy.txt")));
  EXPECT_EQ(ReadFileBytes(temp.File(u"moved.txt")), "data");
  // A pattern is never expanded into a set of files.
  EXPECT_FALSE(DeletePath(temp.File(u"*.txt")));
  EXPECT_TRUE(FileExists(source));
  EXPECT_TRUE(DeletePath(temp.File(u"moved.txt")));
  EXPECT_FALSE(FileExists(temp.File(u"moved.txt")));
  EXPECT_TRUE(FileExists(source));
}

}  // namespace
