/*
 * Reads a file piece by piece from parallel tasks through one shared object, then joins the pieces
 * and compares them with what was written.
 */
#include "foundation/files/RandomAccessFile.h"

#include <string>
#include <vector>

#include "foundation/base/ParallelTasks.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::TempFolder;
using testsupport::WriteFileBytes;

TEST(RandomAccessFileTest, ReadsAtOffsetsFromManyThreads) {
  TempFolder temp;
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 + i / 251);
  WriteFileBytes(temp.File(u"数据.bin"), bytes);
  RandomAccessFile file;
  ASSERT_TRUE(file.Open(temp.File(u"数据.bin")));
  // The refused second Open must leave the first file usable, as the reads below rely on it.
  EXPECT_FALSE(file.Open(temp.File(u"数据.bin"))) << "one file per object";
  ASSERT_EQ(file.Size(), bytes.size());
  constexpr size_t kPiece = 4099;
  // Rounded up: 300000 bytes make 73 full pieces of 4099 and a last one of 773.
  std::vector<std::string> pieces((bytes.size() + kPiece - 1) / kPiece);
  RunParallel(pieces.size(), 8, [&](size_t i) {
    // Each task touches only its own string, so no lock is needed; the second resize cuts it to
    // the bytes read.
    pieces[i].resize(kPiece);
    pieces[i].resize(file.ReadAt(i * kPiece, pieces[i].data(), kPiece));
  });
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, bytes) << "the last piece comes short at the end of the file";
  char byte = 0;
  EXPECT_EQ(file.ReadAt(bytes.size(), &byte, 1), 0u);
  EXPECT_EQ(file.ReadAt(bytes.size() + 100, &byte, 1), 0u);
}

TEST(RandomAccessFileTest, MissingFileDoesNotOpen) {
  TempFolder temp;
  RandomAccessFile file;
  EXPECT_FALSE(file.Open(temp.File(u"gone.vcf")));
  EXPECT_FALSE(file.Open(u""));
  EXPECT_FALSE(file.IsOpen());
  char byte = 0;
  // An object with no file reads 0 bytes, the same answer as at the end of a file.
  EXPECT_EQ(file.ReadAt(0, &byte, 1), 0u);
}

}  // namespace
