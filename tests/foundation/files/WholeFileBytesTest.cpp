#include "foundation/files/WholeFileBytes.h"

#include <windows.h>

#include <string>
#include <utility>

#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::OpenForWriting;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// Sizes about the edges of pages and of the pieces a read takes, with a
// last piece of a byte and more pieces than workers; each both mapped and,
// while someone holds the file open for writing, read.
TEST(WholeFileBytesTest, HoldsEveryByteWhateverTheSize) {
  constexpr size_t kMiB = size_t{1} << 20;
  const size_t sizes[] = {1, 4095, 4097, 2 * kMiB - 1, 2 * kMiB + 1, 9 * 2 * kMiB + 17};
  TempFolder temp;
  const std::u16string path = temp.File(u"文件.bin");
  for (const size_t size : sizes) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 4093);
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    for (const bool writer : {false, true}) {
      HANDLE other = writer ? OpenForWriting(path) : INVALID_HANDLE_VALUE;
      ASSERT_EQ(writer, other != INVALID_HANDLE_VALUE);
      WholeFileBytes file;
      ASSERT_TRUE(file.Read(path)) << size;
      EXPECT_TRUE(file.Bytes() == bytes) << "bytes differ at size " << size << (writer ? ", read" : ", mapped");
      if (writer) CloseHandle(other);
    }
  }
}

// The bytes held stay as they were: nobody may write the file meanwhile,
// and it is free again once they are let go (or moved on and let go).
TEST(WholeFileBytesTest, FileIsUnwritableOnlyWhileHeld) {
  TempFolder temp;
  const std::u16string path = temp.File(u"联系人.csv");
  ASSERT_TRUE(WriteFileBytes(path, "姓名,电话\r\n张三,13800000000\r\n"));
  WholeFileBytes file;
  ASSERT_TRUE(file.Read(path));
  EXPECT_EQ(OpenForWriting(path), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  WholeFileBytes moved = std::move(file);
  EXPECT_TRUE(file.Bytes().empty());
  EXPECT_EQ(moved.Bytes(), "姓名,电话\r\n张三,13800000000\r\n");
  moved = WholeFileBytes();
  HANDLE writer = OpenForWriting(path);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "the file is still held after its bytes were let go";
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
}

TEST(WholeFileBytesTest, EmptyAndMissingFiles) {
  TempFolder temp;
  WriteFileBytes(temp.File(u"empty.csv"), "");
  WriteFileBytes(temp.File(u"one.csv"), "a,b\r\n");
  WholeFileBytes file;
  EXPECT_TRUE(file.Read(temp.File(u"empty.csv")));
  EXPECT_TRUE(file.Bytes().empty());
  ASSERT_TRUE(file.Read(temp.File(u"one.csv")));
  EXPECT_EQ(file.Bytes(), "a,b\r\n");
  EXPECT_FALSE(file.Read(temp.File(u"gone.csv")));
  EXPECT_TRUE(file.Bytes().empty()) << "a failed read leaves nothing of the one before";
  HANDLE writer = OpenForWriting(temp.File(u"one.csv"));
  EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "a new read lets go of the file held before";
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
}

}  // namespace
