/*
 * Checks MD5 in its three forms: Md5Digest over a buffer, Md5Context fed in parts, and
 * Md5FileDigest over a file. The published vectors fix the first two, and the buffer form then
 * serves as the reference for files. Digests are compared as hex text or as raw Md5Bytes.
 */
#include "foundation/crypto/Md5.h"

#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

struct Vector {
  const char* message;
  const char* digest;
};

// RFC 1321, appendix A.5.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

class Md5VectorTest : public testing::TestWithParam<Vector> {};

TEST_P(Md5VectorTest, MatchesTheReference) {
  const std::string message = GetParam().message;
  EXPECT_EQ(Md5DigestToHex(Md5Digest(message), true), GetParam().digest);
  // Byte by byte through the incremental form gives the same digest.
  Md5Context context;
  for (char c : message) context.Update(&c, 1);
  EXPECT_EQ(Md5DigestToHex(context.Final(), true), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(Rfc1321, Md5VectorTest, testing::ValuesIn(kVectors));

TEST(Md5Test, HexCase) {
  const Md5Bytes digest = Md5Digest(std::string_view("abc"));
  EXPECT_EQ(Md5DigestToHex(digest, false), "900150983CD24FB0D6963F7D28E17F72");
}

// Final must reset the context, or "junk" would be part of the second digest.
TEST(Md5Test, ContextStartsAfreshAfterFinal) {
  Md5Context context;
  context.Update("junk", 4);
  context.Final();
  context.Update("abc", 3);
  EXPECT_EQ(Md5DigestToHex(context.Final(), true), "900150983cd24fb0d6963f7d28e17f72");
}

// i * 131 alone repeats every 256 bytes; adding i / 251 shifts the pattern, so byte 256 is 1 where
// byte 0 is 0. Blocks read twice or out of order then change the digest.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

// MD5 works on 64-byte blocks and ends with padding and an 8-byte length: 55 bytes still fit in
// one block, 56 need a second. The sizes around kMd5FileBlock do the same for the file reads.
TEST(Md5FileTest, FilesAtBlockBoundariesMatchTheBuffer) {
  testsupport::TempFolder folder;
  for (size_t size : {size_t{0}, size_t{55}, size_t{56}, size_t{64}, size_t{1023}, size_t{1024}, size_t{1025},
                      kMd5FileBlock - 1, kMd5FileBlock, kMd5FileBlock + 1, 3 * kMd5FileBlock + 7}) {
    const std::string bytes = Pattern(size);
    const std::u16string path = folder.File(u"f.bin");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
    Md5Bytes digest{};
    ASSERT_TRUE(Md5FileDigest(path, digest)) << size;
    EXPECT_EQ(digest, Md5Digest(bytes)) << size;
  }
}

TEST(Md5FileTest, UnreadableFileReportsFailure) {
  testsupport::TempFolder folder;
  Md5Bytes digest{};
  // A known fill shows that a failed call writes nothing to the digest.
  digest.fill(0xAB);
  EXPECT_FALSE(Md5FileDigest(folder.File(u"missing.bin"), digest));
  EXPECT_FALSE(Md5FileDigest(folder.path(), digest));  // a folder
  for (uint8_t b : digest) EXPECT_EQ(b, 0xAB);
}

}  // namespace
