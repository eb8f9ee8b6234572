// The web engine's saved local storage as pages get it back: a page is given
// its own origin's items only, and what a page keeps replaces the saved items
// only when it was given them.
#include "tests/support/GTest.h"

#include "platform/modules/node/ViewStorage.h"

#include <string>

namespace {

// The parse result is not looked at, as the inputs are literals of this file. The text null gives
// a null value, which serves as a store with nothing saved.
Json::Value Parsed(const std::string& text) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
  return value;
}

TEST(ViewStorageTest, PageIsGivenOnlyItsOwnOriginsItems) {
  const Json::Value all = Parsed(
      "{\"https://app.zavro.example\":{\"theme\":\"默认\"},\"https://ad.zavro.example\":{\"token\":\"ad-secret\"}}");
  // Only the one origin's items are handed over. The other origin's token and host name must both
  // be missing from the script.
  const std::string script = node::LocalStorageSeedScript("https://app.zavro.example", all["https://app.zavro.example"]);
  // The text is searched for as plain UTF-8, so the script must not carry it as numeric escapes.
  EXPECT_NE(script.find("默认"), std::string::npos);
  EXPECT_NE(script.find("\"https://app.zavro.example\""), std::string::npos);
  EXPECT_EQ(script.find("ad-secret"), std::string::npos);
  EXPECT_EQ(script.find("ad.zavro.example"), std::string::npos);
}

// saved and kept are the whole store before and after, keyed by origin; seeded tells whether the
// page was given its saved items.
struct KeepCase {
  const char* name;
  const char* saved;
  bool seeded;
  const char* kept;
};

class KeepPageItemsTest : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepPageItemsTest, PageThatWasNotGivenTheSavedItemsCannotDropThem) {
  Json::Value all = Parsed(GetParam().saved);
  node::KeepPageItems(all, "https://a.example", Parsed("{\"new\":\"2\",\"both\":\"page\"}"), GetParam().seeded);
  EXPECT_EQ(all, Parsed(GetParam().kept)) << GetParam().name;
}

// A seeded page's items replace its origin's: old is gone, and b.example is untouched. Without
// seeding they are merged: old stays 1, new is added, and both takes the page's value. A null
// store becomes one with this single origin.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepPageItemsTest,
    ::testing::Values(
        KeepCase{"Seeded", "{\"https://a.example\":{\"old\":\"1\",\"both\":\"saved\"},\"https://b.example\":{\"x\":\"y\"}}",
                 true, "{\"https://a.example\":{\"new\":\"2\",\"both\":\"page\"},\"https://b.example\":{\"x\":\"y\"}}"},
        KeepCase{"NotSeeded", "{\"https://a.example\":{\"old\":\"1\",\"both\":\"saved\"}}", false,
                 "{\"https://a.example\":{\"old\":\"1\",\"new\":\"2\",\"both\":\"page\"}}"},
        KeepCase{"NothingSaved", "null", false, "{\"https://a.example\":{\"new\":\"2\",\"both\":\"page\"}}"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
