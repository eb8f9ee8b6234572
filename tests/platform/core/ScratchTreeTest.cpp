/*
 * Checks that removing a scratch tree takes away the whole folder and nothing outside it. The
 * tests build real folders and symbolic links, call RemoveUnixTree or let a TempFolder go out of
 * scope, and then look at what is left on disk. OutsideFolder supplies the target that the links
 * point to and whose file has to survive.
 */
#include "tests/support/ScratchTree.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <sys/stat.h>
#include <unistd.h>
#include "platform/core/LinuxHeadersEnd.h"

#include <fstream>

#include "platform/core/UnixPath.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::CanonicalUnixPath;
using testsupport::MakeUnixScratchFolder;
using testsupport::RemoveUnixTree;

// lstat looks at the link itself, so a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The stream is a temporary, so the file is written and closed by the end of the statement.
void Touch(const std::string& path) { std::ofstream(path) << "keep"; }

// A folder outside the one being removed, with a file that must survive.
class OutsideFolder {
 public:
  // path_ is set before the body runs, and File() depends on it.
  OutsideFolder() : path_(MakeUnixScratchFolder("zavro-outside-")) { Touch(File()); }
  ~OutsideFolder() { RemoveUnixTree(path_); }
  const std::string& path() const { return path_; }
  std::string File() const { return path_ + "/precious.txt"; }

 private:
  std::string path_;
};

TEST(ScratchTreeTest, RefusesRootsThatAreNotDeepCanonicalFolders) {
  const std::string made = MakeUnixScratchFolder("zavro-scratch-");
  ASSERT_FALSE(made.empty());
  ASSERT_EQ(symlink(made.c_str(), (made + "-link").c_str()), 0);
  // The list has empty, too shallow, relative, trailing-slash, dotted, linked and missing roots.
  // For a folder made directly under /tmp, substr(5) drops "/tmp/", so the dotted path leads back
  // to the same folder and is refused for its spelling alone.
  const std::string refused[] = {
      "", "/", "/tmp", "tmp/x", made + "/", made + "/../" + made.substr(5), made + "-link", made + "/missing",
  };
  for (const std::string& root : refused) {
    EXPECT_FALSE(RemoveUnixTree(root)) << root;
    // Checked after every refusal, since several of these spellings lead to the made folder
    // itself.
    EXPECT_TRUE(Exists(made)) << root;
  }
  unlink((made + "-link").c_str());
  EXPECT_TRUE(RemoveUnixTree(made));
  EXPECT_FALSE(Exists(made));
  // A prefix with a path separator in it gives an empty name instead of a folder elsewhere.
  EXPECT_FALSE(MakeUnixScratchFolder("../x").size());
}

TEST(ScratchTreeTest, RemovesLinksInsideWithoutFollowingThem) {
  OutsideFolder outside;
  const std::string made = MakeUnixScratchFolder("zavro-scratch-");
  ASSERT_EQ(mkdir((made + "/sub").c_str(), 0700), 0);
  Touch(made + "/sub/file");
  // Links to a folder, to a file and to "/", at two depths: removal has to delete the links as
  // entries and not walk into them.
  ASSERT_EQ(symlink(outside.path().c_str(), (made + "/sub/folder-link").c_str()), 0);
  ASSERT_EQ(symlink(outside.File().c_str(), (made + "/file-link").c_str()), 0);
  ASSERT_EQ(symlink("/", (made + "/root-link").c_str()), 0);
  EXPECT_TRUE(RemoveUnixTree(made));
  EXPECT_FALSE(Exists(made));
  EXPECT_TRUE(Exists(outside.File()));
}

TEST(ScratchTreeTest, WindowsTempFolderKeepsWhatItsLinksPointTo) {
  OutsideFolder outside;
  std::string unix_folder;
  {
    testsupport::TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    // Resolved while the folder still exists; the Unix path is then kept for the check after its
    // removal.
    unix_folder = CanonicalUnixPath(ToUnixPath(temp.path()));
    ASSERT_FALSE(unix_folder.empty());
    ASSERT_EQ(symlink(outside.path().c_str(), (unix_folder + "/link").c_str()), 0);
    ASSERT_TRUE(testsupport::WriteFileBytes(temp.File(u"read-only.txt"), "x"));
    // Windows refuses to delete a file with this attribute until it is cleared, so the clean-up
    // has to cope with it.
    SetFileAttributesW(temp.File(u"read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  }
  EXPECT_FALSE(Exists(unix_folder));
  EXPECT_TRUE(Exists(outside.File()));
}

}  // namespace
