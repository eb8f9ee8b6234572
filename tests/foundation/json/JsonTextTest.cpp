/*
 * Runs ParseJsonText over a table of inputs and checks both the returned flag and that no
 * exception gets out.
 */
#include "foundation/json/JsonText.h"

#include <string>

#include "tests/support/GTest.h"

namespace {

struct TextCase {
  std::string text;
  bool parsed;
};

class ParseJsonTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ParseJsonTextTest, ReadsJsonAndRefusesTheRestWithoutThrowing) {
  Json::Value value;
  // Starts as true so that a throw, which skips the assignment, also shows up as a wrong result
  // where false is expected.
  bool parsed = true;
  EXPECT_NO_THROW(parsed = ParseJsonText(GetParam().text, value));
  EXPECT_EQ(parsed, GetParam().parsed);
}

// A comment ahead of the value is accepted; a document cut off after the colon and the empty text
// are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseJsonTextTest,
    testing::Values(TextCase{"{\"id\":1,\"result\":{}}", true}, TextCase{"[1,\"a\"]", true},
                    TextCase{"/* note */ {\"a\":1}", true}, TextCase{"{\"a\":", false}, TextCase{"", false},
                    // jsoncpp throws on these rather than failing.
                    TextCase{std::string(1000, '[') + "a5", false},
                    TextCase{"{\"payload\":" + std::string(5000, '[') + std::string(5000, ']') + "}", false}));

}  // namespace
