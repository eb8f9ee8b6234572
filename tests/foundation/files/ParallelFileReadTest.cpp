/*
 * Writes files of known bytes into a temporary folder and checks that one read gives back exactly
 * those bytes, or none for an empty or missing file.
 */
#include "foundation/files/ParallelFileRead.h"

#include <string>

#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// Sizes about the edges of pages and pieces, with a last piece of a byte
// and more pieces than workers.
TEST(ParallelFileReadTest, ReadsEveryByteWhateverTheSize) {
  constexpr size_t kMiB = size_t{1} << 20;
  const size_t sizes[] = {1, 4095, 4097, 2 * kMiB - 1, 2 * kMiB + 1, 9 * 2 * kMiB + 17};
  TempFolder temp;
  for (const size_t size : sizes) {
    std::string bytes(size, '\0');
    // The i / 4093 term shifts the pattern as it goes; i * 7 alone repeats every 256 bytes, so a
    // piece read from a wrong offset could look right.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 4093);
    WriteFileBytes(temp.File(u"文件.bin"), bytes);
    ParallelFileRead file;
    ASSERT_TRUE(file.Read(temp.File(u"文件.bin"))) << size;
    EXPECT_TRUE(file.Bytes() == bytes) << "bytes differ at size " << size;
  }
}

TEST(ParallelFileReadTest, EmptyAndMissingFiles) {
  TempFolder temp;
  WriteFileBytes(temp.File(u"empty.csv"), "");
  WriteFileBytes(temp.File(u"one.csv"), "a,b\r\n");
  // One object serves all three reads, and the good read comes before the missing file so that
  // there are old bytes to lose.
  ParallelFileRead file;
  EXPECT_TRUE(file.Read(temp.File(u"empty.csv")));
  EXPECT_TRUE(file.Bytes().empty());
  ASSERT_TRUE(file.Read(temp.File(u"one.csv")));
  EXPECT_EQ(file.Bytes(), "a,b\r\n");
  EXPECT_FALSE(file.Read(temp.File(u"gone.csv")));
  EXPECT_TRUE(file.Bytes().empty()) << "a failed read leaves nothing of the one before";
}

}  // namespace
