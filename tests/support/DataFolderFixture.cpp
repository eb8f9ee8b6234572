#include "tests/support/DataFolderFixture.h"

#include <windows.h>

#include "foundation/files/SpecialFolders.h"
#include "foundation/text/FormatString.h"
#include "tests/support/WinTestUtil.h"

DataFolderFixture::DataFolderFixture() {
  GetCommonAppDataDir(root_);
  const std::u16string keep = FormatString(u"%s\\ZAVRO.keep-%u", root_, GetCurrentProcessId());
  if (GetFileAttributesW(DataFolder().c_str()) != INVALID_FILE_ATTRIBUTES &&
      MoveFileW(DataFolder().c_str(), keep.c_str()))
    keep_ = keep;
}

DataFolderFixture::~DataFolderFixture() {
  RemoveMade();
  if (!keep_.empty()) MoveFileW(keep_.c_str(), DataFolder().c_str());
}

void DataFolderFixture::RemoveMade() {
  // Only the two things Make writes: a file named ZAVRO, or the folder with
  // at most its config.ini (the program may have rewritten it).
  const std::u16string folder = DataFolder();
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileW(folder.c_str());
    return;
  }
  DeleteFileW(ConfigFile().c_str());
  RemoveDirectoryW(folder.c_str());
}

void DataFolderFixture::Make(State state) {
  RemoveMade();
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
