/*
 * Checks CBase64Ex on byte strings, wide texts and files. Encoding always pads, while decoding
 * also accepts an unpadded last group and skips line breaks. A failed decode returns false or an
 * empty result, leaves the caller's output or target file as it was, and puts the reason in
 * GetErrorText. Error texts are mostly compared by their start only.
 */
#include "foundation/crypto/Base64.h"

#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

namespace {

struct Vector {
  const char* bytes;
  const char* text;
};

// RFC 4648, section 10.
const Vector kVectors[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                           {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};

class Base64VectorTest : public testing::TestWithParam<Vector> {};

TEST_P(Base64VectorTest, EncodesAndDecodes) {
  CBase64Ex base64;
  EXPECT_EQ(base64.Encode(std::string_view(GetParam().bytes)), GetParam().text);
  // Old content shows that decoding replaces the output, even when the result is empty.
  std::string bytes = "old";
  ASSERT_TRUE(base64.Decode(GetParam().text, bytes)) << testsupport::ToUtf8(base64.GetErrorText());
  EXPECT_EQ(bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64VectorTest, testing::ValuesIn(kVectors));

// Lengths 254, 255 and 256 leave 2, 0 and 1 bytes in the last group, so each form of padding is
// used with every byte value up to 253 in front. The last check reaches the two characters that
// are neither letters nor digits.
TEST(Base64Test, AllByteValuesRoundTrip) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  CBase64Ex base64;
  for (size_t length : {size_t{254}, size_t{255}, size_t{256}}) {
    EXPECT_EQ(base64.Decode(base64.Encode(bytes.substr(0, length))), bytes.substr(0, length));
  }
  EXPECT_EQ(base64.Encode(std::string("\xFB\xFF", 2)), "+/8=");
}

// The character is three bytes in UTF-8, which make exactly four Base64 characters without
// padding.
TEST(Base64Test, WideTextsGoAsUtf8) {
  CBase64Ex base64;
  EXPECT_EQ(base64.EncodeString(u""), u"");
  EXPECT_EQ(base64.EncodeString(u"abc"), u"YWJj");
  EXPECT_EQ(base64.EncodeString(u"张"), u"5byg");
  EXPECT_EQ(base64.DecodeString(u"5byg"), u"张");
  EXPECT_EQ(base64.EncodeBytes("abc", 3), u"YWJj");
}

// 200 bytes encode to 268 characters, so the lines hold 76, 76, 76 and 40, with a break after the
// last one too.
TEST(Base64Test, LineBreaksAreSkipped) {
  const std::string bytes(200, 'x');
  CBase64Ex base64;
  const std::string text = base64.Encode(bytes);
  std::string broken;
  for (size_t i = 0; i < text.size(); i += 76) broken += text.substr(i, 76) + "\r\n";
  EXPECT_EQ(base64.Decode(broken), bytes);
  EXPECT_EQ(base64.Decode("Zm9v\nYmFy\n"), "foobar");
}

// Two characters left over carry one byte and three carry two.
TEST(Base64Test, UnpaddedLastGroupIsRead) {
  CBase64Ex base64;
  EXPECT_EQ(base64.Decode("Zg"), "f");
  EXPECT_EQ(base64.Decode("Zm8"), "fo");
}

struct BadCase {
  const char* text;
  const char16_t* error_start;
};

class Base64BadInputTest : public testing::TestWithParam<BadCase> {};

// The form with an output argument leaves it untouched on failure; the form that returns the bytes
// gives an empty string.
TEST_P(Base64BadInputTest, FailsWithAText) {
  CBase64Ex base64;
  std::string out = "kept";
  EXPECT_FALSE(base64.Decode(GetParam().text, out)) << GetParam().text;
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(std::u16string(base64.GetErrorText()).rfind(GetParam().error_start, 0), 0u) << GetParam().text;
  EXPECT_EQ(base64.Decode(GetParam().text), "");
}

// The first error number is the byte as an unsigned value: 0xE5 must show as 229, not as a
// negative index. Blanks and tabs are refused although line breaks are skipped. Nothing may follow
// the padding, and a single leftover character, as in "Zm9vY", holds only six bits and cannot make
// a byte.
INSTANTIATE_TEST_SUITE_P(Cases, Base64BadInputTest,
                         testing::Values(BadCase{"Zm9v{", u"Err:DecodeTable 索引越界,123,123"},
                                         BadCase{"Zm\xE5\xBC\xA0", u"Err:DecodeTable 索引越界,229,123"},
                                         BadCase{"Zm 9v", u"Err:Base64 非法字符,32,2"},
                                         BadCase{"Zm9v!", u"Err:Base64 非法字符"},
                                         BadCase{"Zm9v\t", u"Err:Base64 非法字符"},
                                         BadCase{"Zg==Zg==", u"Err:Base64 非法字符"},
                                         BadCase{"Z===", u"Err:Base64 填充有误"},
                                         BadCase{"====", u"Err:Base64 填充有误"},
                                         BadCase{"Zg=", u"Err:Base64 填充有误"},
                                         BadCase{"Zm9vY", u"Err:Base64 填充有误"},
                                         BadCase{"Zm9v=", u"Err:Base64 填充有误"}));

// A valid group before the bad character does not give a partial result.
TEST(Base64Test, NonAsciiWideInputFails) {
  CBase64Ex base64;
  EXPECT_EQ(base64.DecodeString(u"5byg张"), u"");
  EXPECT_EQ(std::u16string(base64.GetErrorText()).rfind(u"Err:DecodeTable", 0), 0u);
}

TEST(Base64FileTest, EncodesAndDecodesBinaryFilesUnchanged) {
  testsupport::TempFolder folder;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 7) & 0xFF);  // not UTF-8, has zeros
  const std::u16string source = folder.File(u"in.bin"), target = folder.File(u"out.bin");
  ASSERT_TRUE(testsupport::WriteFileBytes(source, bytes));
  CBase64Ex base64;
  const std::u16string text = base64.EncodeFile(source);
  EXPECT_EQ(text, base64.EncodeBytes(bytes.data(), bytes.size()));
  // The target already exists, so decoding has to replace it, and no .part file may remain beside
  // it.
  ASSERT_TRUE(testsupport::WriteFileBytes(target, "older content"));
  ASSERT_TRUE(base64.DecodeToFile(text, target)) << testsupport::ToUtf8(base64.GetErrorText());
  EXPECT_EQ(testsupport::ReadFileBytes(target), bytes);
  EXPECT_FALSE(testsupport::FileExists(target + u".part"));
}

// An empty text is refused as well, so it cannot turn the target into an empty file.
TEST(Base64FileTest, FailuresLeaveTheTargetAlone) {
  testsupport::TempFolder folder;
  const std::u16string target = folder.File(u"out.bin");
  ASSERT_TRUE(testsupport::WriteFileBytes(target, "keep"));
  CBase64Ex base64;
  EXPECT_FALSE(base64.DecodeToFile(u"Zm9v!", target));
  EXPECT_FALSE(base64.DecodeToFile(u"", target));
  EXPECT_EQ(testsupport::ReadFileBytes(target), "keep");

  // The folders on this path do not exist, so valid text fails at the writing step and the error
  // names the full path.
  const std::u16string missing = folder.File(u"no\\such\\out.bin");
  EXPECT_FALSE(base64.DecodeToFile(u"Zm9v", missing));
  EXPECT_EQ(std::u16string(base64.GetErrorText()), u"Err:FileUpdate," + missing);

  EXPECT_EQ(base64.EncodeFile(folder.File(u"missing.bin")), u"");
  EXPECT_EQ(std::u16string(base64.GetErrorText()), u"Err:FileGetSize," + folder.File(u"missing.bin"));
}

}  // namespace
