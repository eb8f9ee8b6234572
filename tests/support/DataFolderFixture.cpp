#include "tests/support/DataFolderFixture.h"

#include <windows.h>

#include <atomic>

#include "foundation/files/SpecialFolders.h"
#include "foundation/text/FormatString.h"
#include "platform/core/UnixPath.h"
#include "tests/support/GTest.h"
#include "tests/support/ScratchTree.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

DataFolderFixture::DataFolderFixture() {
  if (!GetCommonAppDataDir(root_)) {
    ADD_FAILURE() << "no all-users application data folder";
    return;
  }
  // Only the parent is resolved: a data folder that is a link is then never
  // removed through it, as removal refuses any path that is not canonical.
  const std::string unixRoot = testsupport::CanonicalUnixPath(ToUnixPath(root_));
  if (unixRoot.empty()) {
    ADD_FAILURE() << "no Unix path for " << testsupport::ToUtf8(root_);
    return;
  }
  // Process and a count apart, so that fixtures may nest.
  static std::atomic<unsigned> count{0};
  const std::u16string keep = FormatString(u"%s\\ZAVRO.keep-%u-%u", root_, GetCurrentProcessId(), count++);
  if (GetFileAttributesW(DataFolder().c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (!MoveFileW(DataFolder().c_str(), keep.c_str())) {
      ADD_FAILURE() << "the data folder " << testsupport::ToUtf8(DataFolder()) << " could not be set aside";
      return;
    }
    keep_ = keep;
  }
  unixFolder_ = unixRoot + "/ZAVRO";
}

DataFolderFixture::~DataFolderFixture() {
  if (unixFolder_.empty()) return;
  if (!RemoveMade()) {
    ADD_FAILURE() << "what the test made in " << unixFolder_ << " could not be removed"
                  << (keep_.empty() ? "" : "; the previous folder waits in ") << testsupport::ToUtf8(keep_);
    return;
  }
  if (!keep_.empty() && !MoveFileW(keep_.c_str(), DataFolder().c_str()))
    ADD_FAILURE() << "the previous data folder could not be put back from " << testsupport::ToUtf8(keep_);
}

bool DataFolderFixture::RemoveMade() {
  const DWORD attributes = GetFileAttributesW(DataFolder().c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(DataFolder().c_str());
  // The folder with all that the test and the program wrote in it.
  return testsupport::RemoveUnixTree(unixFolder_);
}

void DataFolderFixture::Make(State state) {
  if (unixFolder_.empty()) return;  // the constructor has failed the test
  ASSERT_TRUE(RemoveMade()) << "the data folder " << unixFolder_ << " could not be emptied";
  const std::u16string folder = DataFolder();
  switch (state) {
    case State::kNoFolder:
      break;
    case State::kZavroIsAFile:
      testsupport::WriteFileBytes(folder, "not a folder");
      break;
    case State::kFolderOnly:
      CreateDirectoryW(folder.c_str(), nullptr);
      break;
    case State::kComplete:
      CreateDirectoryW(folder.c_str(), nullptr);
      testsupport::WriteFileBytes(ConfigFile(), "[setting]\r\n");
      break;
  }
}
