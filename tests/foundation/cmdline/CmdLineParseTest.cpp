/*
 * Checks CCmdLineParse in both directions: a line or argv becomes a map of "/key" to value, and
 * MakeCmdLine turns the map back into a line. Keys are lowered on the way in and on lookup, so
 * case does not matter. The quoting rules must agree on both sides, which the round trips at the
 * end verify.
 */
#include "foundation/cmdline/CmdLineParse.h"

#include "tests/support/GTest.h"

namespace {

using Pairs = std::map<std::u16string, std::u16string>;

// The program name in argv[0] is left out of the joined line, which keeps the keys' case; parsing
// lowers them.
TEST(CmdLineParseTest, ArgumentsJoinAndParse) {
  const char16_t* argv[] = {u"a.exe", u"/X=1", u"/y=two"};
  CCmdLineParse parser(3, argv);
  EXPECT_EQ(parser.GetCmdLine(), u"/X=1 /y=two");
  ASSERT_TRUE(parser.Parse());
  EXPECT_EQ(parser.GetValues(), (Pairs{{u"/x", u"1"}, {u"/y", u"two"}}));
  std::u16string value;
  EXPECT_TRUE(parser.GetValue(u"/X", value));
  EXPECT_EQ(value, u"1");
  EXPECT_FALSE(parser.GetValue(u"", value));
  EXPECT_FALSE(parser.GetValue(u"/z", value));
}

// The join has to quote values with blanks and escape quotes. A backslash at the end of a value is
// the hard case, since it would otherwise escape the closing quote and swallow the next pair.
TEST(CmdLineParseTest, ArgumentsWithBlanksAndQuotesSurviveTheJoin) {
  const char16_t* argv[] = {u"a.exe", u"/path=C:\\Program Files\\x\\", u"/q=a\"b", u"/e=", u"/n=1"};
  CCmdLineParse parser(5, argv);
  ASSERT_TRUE(parser.Parse());
  EXPECT_EQ(parser.GetValues(),
            (Pairs{{u"/path", u"C:\\Program Files\\x\\"}, {u"/q", u"a\"b"}, {u"/e", u""}, {u"/n", u"1"}}));
}

// Both spellings reach one entry, and the later value wins. Quotes around a value are stripped, so
// it is stored as it would be after parsing.
TEST(CmdLineParseTest, SetValueLowersTheKeyLikeGetValue) {
  CCmdLineParse parser;
  ASSERT_TRUE(parser.SetValue(u"/X", u"1"));
  ASSERT_TRUE(parser.SetValue(u"/x", u"2"));
  std::u16string value;
  EXPECT_TRUE(parser.GetValue(u"/X", value));
  EXPECT_EQ(value, u"2");
  EXPECT_EQ(parser.GetValues().size(), 1u);
  ASSERT_TRUE(parser.SetValue(u"/q", u"\"quoted\""));
  EXPECT_TRUE(parser.GetValue(u"/q", value));
  EXPECT_EQ(value, u"quoted");
}

// A blank, "=" or quote inside a key would make the built line split in a different place, so
// SetValue refuses it and stores nothing.
TEST(CmdLineParseTest, KeysThatCannotBeReadBackAreRefused) {
  CCmdLineParse parser;
  for (const char16_t* key : {u"", u"a", u"/", u"/a b", u"/a=b", u"/a\"b"}) {
    EXPECT_FALSE(parser.SetValue(key, u"v"));
  }
  EXPECT_TRUE(parser.GetValues().empty());
}

// The error text carries the whole line that failed. An empty line counts as a failure too.
TEST(CmdLineParseTest, LineWithoutPairsFails) {
  CCmdLineParse parser;
  EXPECT_FALSE(parser.ParseCmdLine(u"hello world"));
  EXPECT_EQ(std::u16string(parser.GetErrorText()), u"Err:无法解析命令行参数\r\nhello world");
  EXPECT_FALSE(parser.ParseCmdLine(u""));
}

struct ParseCase {
  const char16_t* line;
  Pairs expected;
};

class CmdLineParseCaseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(CmdLineParseCaseTest, Parses) {
  CCmdLineParse parser;
  // Leaves a pair behind, to show that the next parse replaces the old pairs instead of adding to
  // them.
  ASSERT_TRUE(parser.ParseCmdLine(u"/old=1"));
  ASSERT_TRUE(parser.ParseCmdLine(GetParam().line));
  EXPECT_EQ(parser.GetValues(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CmdLineParseCaseTest,
    testing::Values(ParseCase{u"/p=", {{u"/p", u""}}},
                    // A key ends at its first "=": the URL stays whole.
                    ParseCase{u"/urlbasemain=\"http://h/p?a=1\"", {{u"/urlbasemain", u"http://h/p?a=1"}}},
                    ParseCase{u"/k=v=w", {{u"/k", u"v=w"}}},
                    ParseCase{u"\"C:\\Program Files\\VaRe.exe\" /a=\"x y\" /B=2", {{u"/a", u"x y"}, {u"/b", u"2"}}},
                    ParseCase{u"/a=1\t/a=2", {{u"/a", u"2"}}},
                    ParseCase{u"/dir=\"C:\\a b\\\\\" /n=1", {{u"/dir", u"C:\\a b\\"}, {u"/n", u"1"}}},
                    ParseCase{u"/q=\"say \\\"hi\\\" /x=1\"", {{u"/q", u"say \"hi\" /x=1"}}},
                    ParseCase{u"/=x /k=1 word /usr/bin", {{u"/k", u"1"}}},
                    ParseCase{u"\"/s=a b\"", {{u"/s", u"a b"}}},
                    ParseCase{u"/w=C:\\x\\y /z=\"\"", {{u"/w", u"C:\\x\\y"}, {u"/z", u""}}}));

// The line is replaced, not appended to, even when there are no pairs.
TEST(CmdLineParseTest, MakeCmdLineQuotesEveryValueInKeyOrder) {
  CCmdLineParse parser;
  parser.SetValue(u"/b", u"2");
  parser.SetValue(u"/a", u"x y");
  std::u16string line = u"old";
  parser.MakeCmdLine(line);
  EXPECT_EQ(line, u"/a=\"x y\" /b=\"2\"");
  CCmdLineParse empty;
  empty.MakeCmdLine(line);
  EXPECT_EQ(line, u"");
}

TEST(CmdLineParseTest, BuiltLinesParseBackToTheSamePairs) {
  // Values chosen to break weak quoting: unless its quotes are escaped, the /evil value would read
  // back as a second pair, /admin.
  const Pairs cases[] = {
      {{u"/a", u"x y"}, {u"/b", u"2"}},
      {{u"/evil", u"x\" /admin=\"1"}},
      {{u"/dir", u"C:\\Program Files\\"}, {u"/next", u"1"}},
      {{u"/mixed", u"a\\\"b\\\\\"c\\"}},
      {{u"/empty", u""}, {u"/blank", u"  padded  "}},
      {{u"/url", u"http://h/p?a=1&b=\"2\""}, {u"/name", u"张三 李四"}},
      {{u"/tab", u"a\tb"}},
  };
  for (const Pairs& pairs : cases) {
    CCmdLineParse writer;
    for (const auto& [key, value] : pairs) ASSERT_TRUE(writer.SetValue(key, value));
    std::u16string line;
    writer.MakeCmdLine(line);
    CCmdLineParse reader;
    ASSERT_TRUE(reader.ParseCmdLine(line));
    EXPECT_EQ(reader.GetValues(), pairs);
  }
}

}  // namespace
