/*
 * Checks the error and info texts that CUniteBase keeps for classes derived from it. GetLastErr
 * returns the same pointer as GetErrorText, and clearing either text must not touch the other.
 */
#include "foundation/base/UniteBase.h"

#include "tests/support/GTest.h"

namespace {

TEST(UniteBaseTest, TextsStartEmpty) {
  CUniteBase base;
  EXPECT_EQ(std::u16string(base.GetErrorText()), u"");
  EXPECT_EQ(std::u16string(base.GetInfoText()), u"");
  EXPECT_EQ(base.GetLastErr(), base.GetErrorText());
}

TEST(UniteBaseTest, VerbatimAndFormattedErrorTexts) {
  CUniteBase base;
  base.SetErrorText(u"50% done, %d");
  EXPECT_EQ(std::u16string(base.GetLastErr()), u"50% done, %d");
  base.SetErrorText(u"Err:%d", 42);
  EXPECT_EQ(std::u16string(base.GetLastErr()), u"Err:42");
}

// Derived only to reach info_text_, which the tests fill through here.
class InfoWriter : public CUniteBase {
 public:
  void SetInfo(const char16_t* text) { info_text_.Format(text); }
};

// Both directions are tried, so the error is set again before the info text is cleared.
TEST(UniteBaseTest, ClearingOneTextLeavesTheOther) {
  InfoWriter base;
  base.SetErrorText(u"error");
  base.SetInfo(u"info");
  base.ClearLastErr();
  EXPECT_EQ(std::u16string(base.GetErrorText()), u"");
  EXPECT_EQ(std::u16string(base.GetInfoText()), u"info");
  base.SetErrorText(u"error");
  base.ClearLastInfo();
  EXPECT_EQ(std::u16string(base.GetLastInfo()), u"");
  EXPECT_EQ(std::u16string(base.GetErrorText()), u"error");
}

}  // namespace
