/*
 * Checks how CTextBuffer stores a zero-terminated UTF-16 text and when its storage changes. Sizes
 * count characters including the terminator, and both Format and Reserve can change them. Most
 * tests compare GetSize and the text after each call; two also compare GetBuffer pointers to see
 * whether storage is kept or shared.
 */
#include "foundation/base/TextBuffer.h"

#include "tests/support/GTest.h"

namespace {

TEST(TextBufferTest, NewBufferHoldsTheEmptyText) {
  CTextBuffer buffer;
  EXPECT_EQ(buffer.GetSize(), 260);
  ASSERT_NE(buffer.GetBuffer(), nullptr);
  EXPECT_EQ(buffer.GetBuffer()[0], 0);
}

// 258 characters and the terminator fit in the first 260, so the pointer stays although the
// reported size drops to 259. The size follows the text both ways: 301 for 300 characters, then 6
// for "short".
TEST(TextBufferTest, FormatKeepsOrTakesStorageByLength) {
  CTextBuffer buffer;
  const char16_t* original = buffer.GetBuffer();
  buffer.Format(std::u16string(258, u'a'));
  EXPECT_EQ(buffer.GetBuffer(), original);
  EXPECT_EQ(buffer.GetSize(), 259);
  buffer.Format(std::u16string(300, u'b'));
  EXPECT_EQ(buffer.GetSize(), 301);
  EXPECT_EQ(std::u16string(buffer.GetBuffer()), std::u16string(300, u'b'));
  buffer.Format(u"short");
  EXPECT_EQ(buffer.GetSize(), 6);
  EXPECT_EQ(std::u16string(buffer.GetBuffer()), u"short");
}

// Without arguments the text is copied as it stands, so its percent signs are not read as formats.
TEST(TextBufferTest, VerbatimAndFormattedTexts) {
  CTextBuffer buffer;
  buffer.Format(u"%d%%");
  EXPECT_EQ(std::u16string(buffer.GetBuffer()), u"%d%%");
  buffer.Format(u"Err:%s,%d", u"Open", 5);
  EXPECT_EQ(std::u16string(buffer.GetBuffer()), u"Err:Open,5");
  buffer.Format(u"%s", u"");  // an empty result replaces the text too
  EXPECT_EQ(std::u16string(buffer.GetBuffer()), u"");
}

// Reserve takes a length without the terminator: 9 fits in 10, but 10 needs 11 and doubles the
// size to 20. For 100 it goes 20, 40, 80, 160, and passing true leaves the buffer all zeros.
TEST(TextBufferTest, ReserveDoublesUntilItFits) {
  CTextBuffer buffer(10);
  buffer.Reserve(9, false);
  EXPECT_EQ(buffer.GetSize(), 10);
  buffer.Reserve(10, false);
  EXPECT_EQ(buffer.GetSize(), 20);
  buffer.Reserve(100, true);
  EXPECT_EQ(buffer.GetSize(), 160);
  for (int i = 0; i < buffer.GetSize(); ++i) ASSERT_EQ(buffer.GetBuffer()[i], 0);
}

TEST(TextBufferTest, ReserveKeepsContent) {
  CTextBuffer buffer(4);
  buffer.Format(u"abc");
  buffer.Reserve(50, false);
  EXPECT_EQ(std::u16string(buffer.GetBuffer()), u"abc");
}

// A buffer of size 0 must not double for ever and still holds a text.
TEST(TextBufferTest, ZeroSizeBufferGrows) {
  CTextBuffer buffer(0);
  EXPECT_EQ(buffer.GetBuffer()[0], 0);
  buffer.Reserve(5, true);
  EXPECT_GE(buffer.GetSize(), 6);
  buffer.Format(u"hello");
  EXPECT_EQ(std::u16string(buffer.GetBuffer()), u"hello");
}

TEST(TextBufferTest, CopiesOwnTheirStorage) {
  CTextBuffer a;
  a.Format(u"first");
  CTextBuffer b(a);
  CTextBuffer c;
  c = a;
  a.Format(u"changed");
  EXPECT_EQ(std::u16string(b.GetBuffer()), u"first");
  EXPECT_EQ(std::u16string(c.GetBuffer()), u"first");
  EXPECT_NE(b.GetBuffer(), a.GetBuffer());
  CTextBuffer moved(std::move(b));
  EXPECT_EQ(std::u16string(moved.GetBuffer()), u"first");
  EXPECT_EQ(b.GetBuffer()[0], 0);  // NOLINT: moved-from still holds a text
}

TEST(TextBufferTest, ResizeReturnsPreviousSize) {
  CTextBuffer buffer;
  EXPECT_EQ(buffer.Resize(20), 260);
  EXPECT_EQ(buffer.GetSize(), 20);
  EXPECT_EQ(buffer.Resize(1000), 20);
  EXPECT_EQ(buffer.GetSize(), 1000);
}

}  // namespace
