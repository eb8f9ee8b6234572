/*
 * Pins how vCard text is cut, unescaped and held in the model. The two table-driven suites take
 * the steps apart: splitting leaves the escapes in its pieces, and unescaping then works on one
 * piece at a time. The property test runs both steps together, from raw text to plain components.
 * Parameter keys match in either letter case, while the card finds properties by their exact name.
 */
#include "engine/vcard/VCard.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/GTest.h"

namespace {

using Pieces = std::vector<std::string>;

// Runs call and expects a std::runtime_error carrying exactly text.
template <typename Call>
void ExpectRuntimeError(Call call, const char* text) {
  try {
    call();
    ADD_FAILURE() << "no error, expected " << text;
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), text);
  }
}

struct SplitCase {
  std::string text;
  bool honour_escapes;
  Pieces expected;
};

class SplitVCardValuesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitVCardValuesTest, CutsAtSeparators) {
  EXPECT_EQ(SplitVCardValues(GetParam().text, ';', GetParam().honour_escapes), GetParam().expected);
}

// Each separator that counts gives one more piece, so the four semicolons in "A;B;;;" give five
// pieces and an empty text gives one empty piece. With escapes honoured, a backslash shields the
// next character: a\;b;c is cut once, while in a\\;b the second backslash is the shielded one and
// the semicolon cuts.
INSTANTIATE_TEST_SUITE_P(Texts, SplitVCardValuesTest,
                         ::testing::Values(SplitCase{"a\\;b;c", true, {"a\\;b", "c"}},
                                           SplitCase{"a\\;b;c", false, {"a\\", "b", "c"}},
                                           SplitCase{"", true, {""}}, SplitCase{"a;", true, {"a", ""}},
                                           SplitCase{"A;B;;;", true, {"A", "B", "", "", ""}},
                                           SplitCase{"a\\", true, {"a\\"}},
                                           SplitCase{"a\\\\;b", true, {"a\\\\", "b"}}));

struct UnescapeCase {
  std::string piece;
  std::string expected;
};

class UnescapeTest : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(UnescapeTest, GivesThePlainText) { EXPECT_EQ(UnescapeVCardValue(GetParam().piece), GetParam().expected); }

// Both \n and \N become a line feed. A backslash at the very end has nothing to escape and stays.
INSTANTIATE_TEST_SUITE_P(Pieces, UnescapeTest,
                         ::testing::Values(UnescapeCase{"a\\;b", "a;b"}, UnescapeCase{"a\\,b\\\\c", "a,b\\c"},
                                           UnescapeCase{"l1\\nl2\\Nl3", "l1\nl2\nl3"},
                                           // No escape: the backslash goes, the character stays.
                                           UnescapeCase{"C:\\temp", "C:temp"}, UnescapeCase{"say \\\"hi\\\"", "say \"hi\""},
                                           UnescapeCase{"end\\", "end\\"},
                                           UnescapeCase{"plain", "plain"}));

TEST(VCardParamsTest, KeysAreUpperCasedAndOrderedWithInsertionOrderWithinAKey) {
  VCardParams params;
  params.Add("type", "HOME");
  params.Add("TYPE", "WORK");
  params.Add("charset", "GB2312");
  // With two values under one key, Get gives the one added first.
  EXPECT_EQ(params.Get("type"), "HOME");
  std::vector<std::pair<std::string, std::string>> entries(params.begin(), params.end());
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                         {"CHARSET", "GB2312"}, {"TYPE", "HOME"}, {"TYPE", "WORK"}}));
  auto [first, last] = params.EqualRange("Type");
  EXPECT_EQ(std::distance(first, last), 2);

  // Set replaces every value under the key: HOME and WORK give way to CELL, so three entries
  // become two.
  params.Set("type", "CELL");
  EXPECT_EQ(params.size(), 2u);
  EXPECT_EQ(params.Get("TYPE"), "CELL");
  params.Remove("TYPE");
  // Find reports a missing key with null where Get throws.
  EXPECT_EQ(params.Find("type"), nullptr);
  ExpectRuntimeError([&] { params.Get("TYPE"); }, "param not found");
  // Only a to z change.
  EXPECT_EQ(VCardParams::NormaliseKey("x-qq_é1"), "X-QQ_é1");
}

TEST(VCardPropertyTest, ValueTextIsSplitIntoPlainComponents) {
  VCardProperty name("N", "A;B;;;");
  EXPECT_EQ(name.Values(), (Pieces{"A", "B", "", "", ""}));
  EXPECT_TRUE(name.Group().empty());
  EXPECT_EQ(name.ValueText(), "A;B;;;");

  // Only semicolons part components; the escaped semicolon and the comma both stay inside a single
  // one.
  const VCardProperty note = VCardProperty::Grouped("item2", "NOTE", "a\\;b\\, c");
  EXPECT_EQ(note.Group(), "item2");
  EXPECT_EQ(note.Values(), (Pieces{"a;b, c"}));

  VCardParams params;
  params.Add("TYPE", "WORK");
  VCardProperty org("ORG", std::vector<std::string>{"Acme", "Sales"}, params);
  EXPECT_EQ(org.ValueText(), "Acme;Sales");
  EXPECT_EQ(org.Params(), params);
  org.SetParams({});
  EXPECT_TRUE(org.Params().empty());
}

TEST(VCardTest, PropertiesKeepTheirOrderAndLookupsAreExact) {
  VCard card(kVCard21);
  card.AddProperty(VCardProperty("TEL", "1"));
  card.AddProperty(VCardProperty("FN", "A"));
  card.AddProperty(VCardProperty("TEL", "2"));
  EXPECT_EQ(card.GetProperty("TEL").ValueText(), "1");
  EXPECT_EQ(card.FindProperty("tel"), nullptr);
  ExpectRuntimeError([&] { card.GetProperty("NOTE"); }, "Property not found");
  card.RemoveProperties("TEL");
  // Both TEL entries must be gone; a fatal check keeps the index below from reading an empty list.
  ASSERT_EQ(card.Properties().size(), 1u);
  EXPECT_EQ(card.Properties()[0].Name(), "FN");
}

TEST(VCardTest, VersionTexts) {
  EXPECT_EQ(VCard(kVCard21).VersionText(), "2.1");
  EXPECT_EQ(VCard(kVCard30).VersionText(), "3.0");
  EXPECT_EQ(VCard(kVCard40).VersionText(), "4.0");
  // A number that matches no known version, here 7 and -1, reads as 3.0.
  EXPECT_EQ(VCard(7).VersionText(), "3.0");
  EXPECT_EQ(VCard(-1).VersionText(), "3.0");
}

}  // namespace
