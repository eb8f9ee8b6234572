/*
 * Checks the regex wrappers CRegExW for UTF-16 text and CRegExA for bytes. FindAll collects every
 * match, Search the groups of the first one, and Extract returns one group as text. In each result
 * group 0 is the whole match, and a bad pattern gives false and an error text, not an exception.
 */
#include "foundation/cmdline/RegEx.h"

#include "tests/support/GTest.h"

namespace {

using Matches = std::vector<std::vector<std::u16string>>;

// A group that took no part in the match still has its place, as an empty text.
TEST(RegExTest, FindAllGivesEveryMatchWithItsGroups) {
  CRegExW regex;
  Matches matches;
  ASSERT_TRUE(regex.FindAll(matches, u"(\\d+)-(\\w)?", u"12-a 34- 56-b"));
  EXPECT_EQ(matches, (Matches{{u"12-a", u"12", u"a"}, {u"34-", u"34", u""}, {u"56-b", u"56", u"b"}}));
  EXPECT_FALSE(regex.FindAll(matches, u"z", u"abc"));
}

// The emoji takes two UTF-16 units, yet "." must take it whole.
TEST(RegExTest, WideTextIsMatchedByCodePoint) {
  CRegExW regex;
  Matches matches;
  ASSERT_TRUE(regex.FindAll(matches, u"张(.)", u"张三张😀"));
  EXPECT_EQ(matches, (Matches{{u"张三", u"三"}, {u"张😀", u"😀"}}));
}

// The empty matches are before a, before b and at the end; the search has to step on after each or
// it would never finish.
TEST(RegExTest, EmptyMatchesMoveOn) {
  CRegExW regex;
  Matches matches;
  ASSERT_TRUE(regex.FindAll(matches, u"x*", u"ab"));
  EXPECT_EQ(matches.size(), 3u);
}

// Group -1 joins all groups with the separator given last. A group number past the end, or no
// match, gives an empty text.
TEST(RegExTest, SearchAndExtract) {
  CRegExW regex;
  std::vector<std::u16string> groups;
  ASSERT_TRUE(regex.Search(groups, u"(\\w+)@(\\w+)", u"mail a@b and c@d"));
  EXPECT_EQ(groups, (std::vector<std::u16string>{u"a@b", u"a", u"b"}));
  EXPECT_EQ(regex.Extract(u"(\\w+)@(\\w+)", u"x c@d", 2, u""), u"d");
  EXPECT_EQ(regex.Extract(u"(\\w+)@(\\w+)", u"x c@d", -1, u"|"), u"c@d|c|d");
  EXPECT_EQ(regex.Extract(u"(\\w+)@(\\w+)", u"x c@d", 3, u""), u"");
  EXPECT_EQ(regex.Extract(u"(\\w+)@(\\w+)", u"none", 0, u""), u"");
}

// An empty pattern or text means the one set earlier, so the first two searches fail because
// nothing has been set yet.
TEST(RegExTest, EmptyArgumentsTakeTheDefaults) {
  CRegExW regex;
  std::vector<std::u16string> groups;
  EXPECT_FALSE(regex.Search(groups, u"", u"abc"));
  EXPECT_FALSE(regex.Search(groups, u"a", u""));
  regex.SetPattern(u"b(.)");
  regex.SetText(u"abc");
  ASSERT_TRUE(regex.Search(groups, u"", u""));
  EXPECT_EQ(groups, (std::vector<std::u16string>{u"bc", u"c"}));
}

TEST(RegExTest, BadPatternGivesAnErrorText) {
  CRegExW regex;
  std::vector<std::u16string> groups;
  EXPECT_FALSE(regex.Search(groups, u"(a", u"abc"));
  EXPECT_EQ(std::u16string(regex.GetErrorText()).rfind(u"fetch boost::bad_expression ", 0), 0u);
  CRegExA narrow;
  std::vector<std::vector<std::string>> matches;
  EXPECT_FALSE(narrow.FindAll(matches, "[", "abc"));
  EXPECT_EQ(std::u16string(narrow.GetErrorText()).rfind(u"fetch boost::bad_expression ", 0), 0u);
}

TEST(RegExTest, NarrowContentDisposition) {
  CRegExA regex;
  EXPECT_EQ(regex.Extract("filename=\"([^\"]+)\"", "attachment; filename=\"a b.txt\"", 1, ""), "a b.txt");
}

}  // namespace
