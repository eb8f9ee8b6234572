#include "foundation/files/WholeFileBytes.h"

#include <windows.h>

#include <string>
#include <utility>

#include "tests/support/GTest.h"
#include "tests/support/UnixCommand.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::OpenForWriting;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// Sizes about the edges of pages and of the pieces a read takes, with a
// last piece of a byte and more pieces than workers; each also while
// someone holds the file open for writing.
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
      EXPECT_TRUE(file.Bytes() == bytes) << "bytes differ at size " << size << (writer ? ", held by a writer" : "");
      if (writer) CloseHandle(other);
    }
  }
}

// The bytes held stay as they were read when another program shortens the
// file meanwhile (a Unix program, which no sharing mode stops): touching
// them never faults, and the file was never locked against writers.
TEST(WholeFileBytesTest, BytesStayAsReadWhenAnotherProgramShortensTheFile) {
  TempFolder temp;
  const std::u16string path = temp.File(u"联系人.csv");
  std::string bytes;
  for (int i = 0; bytes.size() < (size_t{5} << 20); ++i) bytes += "张三" + std::to_string(i) + ",13800000000\r\n";
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  WholeFileBytes file;
  ASSERT_TRUE(file.Read(path));
  ASSERT_TRUE(testsupport::ResizeFromUnix(path, 100));
  EXPECT_TRUE(file.Bytes() == bytes) << "the bytes read differ from the file's";
  WholeFileBytes moved = std::move(file);
  EXPECT_TRUE(file.Bytes().empty());
  EXPECT_EQ(moved.Bytes().size(), bytes.size());
  EXPECT_FALSE(moved.Bytes().empty());
  ASSERT_TRUE(moved.Read(path));
  EXPECT_EQ(moved.Bytes(), bytes.substr(0, 100));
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
}

}  // namespace
