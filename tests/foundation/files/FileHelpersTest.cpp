#include "foundation/files/FileHelpers.h"

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/base/ParallelTasks.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

size_t CountEntries(const std::u16string& folder) {
  std::vector<std::u16string> files;
  FindFilesRecursive(folder, files);
  return files.size();
}

TEST(FileHelpersTest, WholeFileRoundTrip) {
  TempFolder temp;
  const std::u16string path = temp.File(u"通讯录.vcf");
  const std::string bytes = std::string("BEGIN:VCARD\r\n\0\xff", 15) + std::string(70000, 'x');
  ASSERT_TRUE(WriteBytesToFile(path, bytes.data(), bytes.size()));
  EXPECT_EQ(ReadFileBytes(path), bytes);
  std::string read;
  ASSERT_TRUE(ReadFileToString(path, read));
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(QueryFileSize(path), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(GetFileSize64(path), bytes.size());

  // Replacing keeps nothing of the old content and leaves no file beside.
  ASSERT_TRUE(WriteBytesToFile(path, "new", 3));
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(CountEntries(temp.path()), 1u);
}

TEST(FileHelpersTest, RefusedWritesKeepTheOldContent) {
  TempFolder temp;
  const std::u16string path = temp.File(u"keep.txt");
  ASSERT_TRUE(WriteFileBytes(path, "old"));
  EXPECT_FALSE(WriteBytesToFile(path, "x", 0));
  EXPECT_FALSE(WriteBytesToFile(path, nullptr, 3));
  EXPECT_FALSE(WriteBytesToFile(u"", "x", 1));
  EXPECT_FALSE(WriteBytesToFile(temp.path(), "x", 1));  // a folder is not replaced
  EXPECT_FALSE(WriteBytesToFile(temp.File(u"missing\\f.txt"), "x", 1));

  // Held open without sharing by someone else: the write fails, the old
  // bytes stay and the file written beside is gone.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteBytesToFile(path, "new", 3));
  CloseHandle(held);
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(CountEntries(temp.path()), 1u);
}

// The file a write goes through says whose and what it is, and what a killed
// write left is removed when the same target is written next; others' files
// and one still being written stay.
TEST(FileHelpersTest, TemporaryFilesAreNamedAndCleanedUp) {
  TempFolder temp;
  const std::u16string path = temp.File(u"名单.csv");
  const std::u16string stale = path + u".zavro.tmp";
  ASSERT_TRUE(WriteFileBytes(stale, "a killed write"));
  ASSERT_TRUE(WriteFileBytes(temp.File(u"名单.csv.bak"), "not ours"));
  ASSERT_TRUE(WriteBytesToFile(path, "new", 3));
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_FALSE(testsupport::FileExists(stale));
  EXPECT_TRUE(testsupport::FileExists(temp.File(u"名单.csv.bak")));

  // Two writes of one target at once: the second gets a name of its own.
  {
    CReplacingFile first(path);
    ASSERT_TRUE(first.IsOpen());
    EXPECT_TRUE(testsupport::FileExists(stale));
    ASSERT_TRUE(WriteBytesToFile(path, "second", 6));
    EXPECT_TRUE(first.Write("first", 5));
    EXPECT_TRUE(first.Commit());
  }
  EXPECT_EQ(ReadFileBytes(path), "first");
  EXPECT_EQ(CountEntries(temp.path()), 2u);  // 名单.csv and .bak
}

// A killed write of any target leaves its file behind: the next write into
// that folder removes every such file of ours that no write holds open, and
// nothing else.
TEST(FileHelpersTest, StaleTemporariesGoWithTheNextWriteIntoTheirFolder) {
  TempFolder temp;
  const std::vector<std::u16string> stale = {u"a.csv.zavro.tmp", u"b.vcf.zavro-AbCd1234.tmp"};
  const std::vector<std::u16string> kept = {u"held.xlsx.zavro.tmp", u"d.tmp", u"e.zavro.tmp.bak", u".zavro.tmp",
                                            u"f.zavro-short.tmp"};
  for (const auto& name : stale) ASSERT_TRUE(WriteFileBytes(temp.File(name), "a killed write"));
  for (const auto& name : kept) ASSERT_TRUE(WriteFileBytes(temp.File(name), "kept"));
  ASSERT_TRUE(CreateDirectoryW(temp.File(u"g.zavro.tmp").c_str(), nullptr));
  HANDLE held = testsupport::OpenForWriting(temp.File(u"held.xlsx.zavro.tmp"));  // another write's
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(WriteBytesToFile(temp.File(u"其他.vcf"), "new", 3));
  CloseHandle(held);
  for (const auto& name : stale) EXPECT_FALSE(testsupport::FileExists(temp.File(name)));
  for (const auto& name : kept) EXPECT_TRUE(testsupport::FileExists(temp.File(name)));
  EXPECT_TRUE(testsupport::FileExists(temp.File(u"g.zavro.tmp")));
  EXPECT_EQ(ReadFileBytes(temp.File(u"其他.vcf")), "new");
}

// Past 2 MiB the file is flushed on a thread of its own as it grows:
// every byte still lands in order, and a write not committed still leaves
// the old file alone.
TEST(FileHelpersTest, LongReplacingWriteKeepsEveryByte) {
  TempFolder temp;
  const std::u16string path = temp.File(u"名单.vcf");
  ASSERT_TRUE(WriteFileBytes(path, "old"));
  std::string piece(300000, '\0');
  for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('a' + i % 26);
  std::string expected;
  {
    CReplacingFile dropped(path);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(dropped.Write(piece.data(), piece.size()));
  }
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(CountEntries(temp.path()), 1u);
  {
    CReplacingFile file(path);
    for (int i = 0; i < 60; ++i) {
      piece[0] = static_cast<char>('A' + i % 26);
      ASSERT_TRUE(file.Write(piece.data(), piece.size()));
      expected += piece;
    }
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_EQ(CountEntries(temp.path()), 1u);
}

// Writes are gathered into large ones: writes of every size around the
// gathering buffer's (a byte short, exactly, a byte over, several times
// over, nothing) still land whole and in order.
TEST(FileHelpersTest, WritesOfAnySizeLandInOrder) {
  TempFolder temp;
  const std::u16string path = temp.File(u"名单.csv");
  constexpr size_t kGathered = size_t{256} << 10;
  const size_t sizes[] = {1, kGathered - 1, kGathered, 0, kGathered + 1, 7, 3 * kGathered + 5, 1, kGathered - 8};
  std::string expected;
  CReplacingFile file(path);
  for (size_t i = 0; i < std::size(sizes); ++i) {
    std::string piece(sizes[i], static_cast<char>('a' + i));
    if (!piece.empty()) piece.back() = static_cast<char>('0' + i);  // marks where a write ends
    ASSERT_TRUE(file.Write(piece.data(), piece.size())) << i;
    expected += piece;
  }
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFileBytes(path), expected);
}

// Files written at once share the early flushes: each still gets its own
// bytes, and one dropped on the way neither holds up nor harms the others.
TEST(FileHelpersTest, LongWritesAtOnceKeepTheirOwnBytes) {
  TempFolder temp;
  constexpr size_t kFiles = 4;
  std::vector<std::u16string> paths;
  for (size_t f = 0; f < kFiles; ++f) paths.push_back(temp.File(u"f" + std::u16string(1, u'0' + f) + u".csv"));
  std::vector<std::string> expected(kFiles);
  std::vector<char> committed(kFiles, 0);
  RunParallel(kFiles, kFiles, [&](size_t f) {
    std::string piece(250000, static_cast<char>('a' + f));
    CReplacingFile file(paths[f]);
    for (int i = 0; i < 40; ++i) {
      piece[0] = static_cast<char>('0' + i % 10);
      if (!file.Write(piece.data(), piece.size())) return;
      expected[f] += piece;
    }
    if (f != 1) committed[f] = file.Commit();  // file 1 is dropped
  });
  for (size_t f = 0; f < kFiles; ++f) {
    if (f == 1) {
      EXPECT_FALSE(testsupport::FileExists(paths[f]));
      continue;
    }
    EXPECT_TRUE(committed[f]) << f;
    EXPECT_EQ(ReadFileBytes(paths[f]), expected[f]) << f;
  }
  EXPECT_EQ(CountEntries(temp.path()), kFiles - 1);
}

TEST(FileHelpersTest, ReadsOneFileInItsLife) {
  TempFolder temp;
  ASSERT_TRUE(WriteFileBytes(temp.File(u"a"), "first"));
  ASSERT_TRUE(WriteFileBytes(temp.File(u"b"), "second"));
  ASSERT_TRUE(WriteFileBytes(temp.File(u"empty"), ""));
  CFileReadWriteBytes reader;
  EXPECT_EQ(reader.ReadFile(temp.File(u"missing")), nullptr);
  const char* bytes = reader.ReadFile(temp.File(u"a"));
  ASSERT_NE(bytes, nullptr);
  EXPECT_STREQ(bytes, "first");
  EXPECT_EQ(reader.GetSize(), 5);
  EXPECT_STREQ(reader.ReadFile(temp.File(u"b")), "first");

  CFileReadWriteBytes empty;
  const char* none = empty.ReadFile(temp.File(u"empty"));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none[0], '\0');
  EXPECT_EQ(empty.GetSize(), 0);
}

TEST(FileHelpersTest, Utf16FileAppendsExactlyWhatWasRead) {
  TempFolder temp;
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  std::u16string long_text;
  for (int i = 0; i < 700; ++i) long_text += u"联系人"[i % 3];
  std::string long_bytes = "\xFF\xFE";
  for (char16_t c : long_text) long_bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  const Case cases[] = {
      {std::string("\xFF\xFE\x2D\x4E\x87\x65\0\0x\0", 10), std::u16string(u"中文\0x", 4)},
      {std::string("a\0b\0", 4), u"ab"},
      {std::string("\xFF\xFE", 2), u""},
      {std::string("a\0b", 3), u"a"},  // an odd last byte is no character
      {long_bytes, long_text},         // longer than one read piece
  };
  for (const Case& c : cases) {
    const std::u16string path = temp.File(u"u16.txt");
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    std::u16string text = u"前";
    ASSERT_TRUE(ReadUtf16File(path, text));
    EXPECT_EQ(text, u"前" + c.text);
  }
  std::u16string text;
  EXPECT_FALSE(ReadUtf16File(temp.File(u"missing"), text));
}

TEST(FileHelpersTest, ChineseCodePageText) {
  TempFolder temp;
  const std::u16string path = temp.File(u"gbk.txt");
  ASSERT_TRUE(WriteFileBytes(path, "\xD5\xC5\xC8\xFD,138"));
  std::u16string text;
  ASSERT_TRUE(ReadTextFileChs(path, text));
  EXPECT_EQ(text, u"张三,138");

  char16_t buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_FALSE(ReadTextFileToBuffer(path, buffer, 12));  // 6 characters and the terminator need 14 bytes
  EXPECT_EQ(buffer[0], u'#');
  ASSERT_TRUE(ReadTextFileToBuffer(path, buffer, sizeof buffer));
  EXPECT_EQ(std::u16string(buffer), u"张三,138");
}

TEST(FileHelpersTest, Properties) {
  TempFolder temp;
  const std::u16string file = temp.File(u"p.txt");
  ASSERT_TRUE(WriteFileBytes(file, "12345"));
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(temp.path()));
  EXPECT_FALSE(FileExists(temp.File(u"missing")));
  EXPECT_TRUE(IsFolder(temp.path()));
  EXPECT_FALSE(IsFolder(file));
  EXPECT_FALSE(IsDirectory(nullptr));
  EXPECT_TRUE(IsNormalFile(file));
  EXPECT_FALSE(IsNormalFile(temp.path()));
  EXPECT_FALSE(IsNormalFile(temp.File(u"missing")));

  EXPECT_FALSE(IsReadOnlyFile(file));
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(IsReadOnlyFile(file));
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));

  EXPECT_TRUE(CanOpenExclusive(file));
  EXPECT_TRUE(CanOpenReadWriteExclusive(file));
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(CanOpenExclusive(file));
  EXPECT_FALSE(CanOpenReadWriteExclusive(file));
  CloseHandle(held);

  EXPECT_EQ(QueryFileSize(temp.File(u"missing")), -1);
  EXPECT_EQ(QueryFileSize(u""), -1);
  EXPECT_EQ(GetFileSize64(temp.File(u"missing")), 0u);
  // A pattern is no file name: it must not report some matching file's size.
  EXPECT_EQ(GetFileSize64(temp.File(u"*.txt")), 0u);
}

TEST(FileHelpersTest, WritableFolderProbeIsRemoved) {
  TempFolder temp;
  EXPECT_TRUE(IsFolderWritable(temp.path()));
  EXPECT_TRUE(IsFolderWritable(temp.path() + u"\\"));
  EXPECT_EQ(CountEntries(temp.path()), 0u);
  ASSERT_TRUE(WriteFileBytes(temp.File(u"f"), "x"));
  EXPECT_FALSE(IsFolderWritable(temp.File(u"f")));
  EXPECT_FALSE(IsFolderWritable(temp.File(u"missing")));
  EXPECT_FALSE(IsFolderWritable(u""));
}

}  // namespace
