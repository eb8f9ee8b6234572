/*
 * Checks how load failures are collected and grouped for display, how output settings give their
 * folder name and config path, and how raised error kinds are queued and taken. The registry and
 * the error set share one pattern: entries are recorded first, then a take hands them over and
 * empties the store, so a second take finds nothing. The tests use local objects, except the
 * config path test, which asks GetOutputSettings.
 */
#include "engine/jobs/LoadFailureRegistry.h"

#include "engine/jobs/ErrorKindSet.h"
#include "engine/jobs/OutputSettings.h"
#include "tests/support/GTest.h"

namespace {

struct Recorded {
  LoadResult code;
  const char16_t* path;
};

struct TakeCase {
  const char* name;
  // Failures in the order they are recorded, which differs from the expected group order in some
  // cases.
  std::vector<Recorded> recorded;
  std::vector<FailureGroup> expected;
};

class TakeFailuresTest : public ::testing::TestWithParam<TakeCase> {};

TEST_P(TakeFailuresTest, GroupsByCodeInAscendingOrder) {
  LoadFailureRegistry registry;
  // Supplies the display texts. A code without one is reported under kUnknown.
  RegisterLoadFailureTexts(registry);
  for (const auto& r : GetParam().recorded) registry.AddFailedFile(r.code, r.path);
  auto groups = registry.TakeFailures();
  // Must stop the test on a mismatch, because the loop indexes the expected list by the number of
  // groups returned.
  ASSERT_EQ(groups.size(), GetParam().expected.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].text, GetParam().expected[i].text) << i;
    EXPECT_EQ(groups[i].paths, GetParam().expected[i].paths) << i;
    EXPECT_EQ(groups[i].code, GetParam().expected[i].code) << i;
  }
  EXPECT_TRUE(registry.TakeFailures().empty()) << "a second take finds nothing";
}

// Files within a group keep the order in which they were added: a and c stay in sequence although
// b came between them. In UnregisteredJoinsUnknown, code 99 is replaced by kUnknown before
// grouping, so y shares one group with x. TooLargeAndReadFault records 18 before 17 and gets them
// back in ascending order.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakeFailuresTest,
    ::testing::Values(
        TakeCase{"ByCode", {{LoadResult::kWrongType, u"a"}, {LoadResult::kCannotOpen, u"b"}, {LoadResult::kWrongType, u"c"}},
                 {{u"无法打开文件", {u"b"}, LoadResult::kCannotOpen}, {u"不兼容该文件格式", {u"a", u"c"}, LoadResult::kWrongType}}},
        // A code without a text still reaches the user, as an unknown error.
        TakeCase{"UnregisteredCode", {{LoadResult::kNoSuchRow, u"d"}}, {{u"未知错误", {u"d"}, LoadResult::kUnknown}}},
        TakeCase{"UnregisteredJoinsUnknown", {{LoadResult::kUnknown, u"x"}, {static_cast<LoadResult>(99), u"y"}, {LoadResult::kCharsetFailed, u"z"}},
                 {{u"未知错误", {u"x", u"y"}, LoadResult::kUnknown}, {u"转换编码时出错", {u"z"}, LoadResult::kCharsetFailed}}},
        // Past a limit, and a reader's own fault, each say so under 17 and 18.
        TakeCase{"TooLargeAndReadFault", {{static_cast<LoadResult>(18), u"f"}, {static_cast<LoadResult>(17), u"t"}},
                 {{u"文件过大：行数、列数或文字量超出可读取的上限", {u"t"}, LoadResult::kTooLarge}, {u"读取文件时出错", {u"f"}, LoadResult::kReadFault}}},
        TakeCase{"Nothing", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// No texts are registered here, so the unknown-error wording must come from the registry itself.
TEST(LoadFailureRegistryTest, UnknownTextWithoutAnyRegisteredText) {
  LoadFailureRegistry registry;
  registry.AddFailedFile(LoadResult::kParseFailed, u"p");
  auto groups = registry.TakeFailures();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].text, u"未知错误");
}

TEST(LoadFailureRegistryTest, SetMessageReplaces) {
  LoadFailureRegistry registry;
  registry.SetMessage(LoadResult::kEmpty, u"old");
  registry.SetMessage(LoadResult::kEmpty, u"new");
  registry.AddFailedFile(LoadResult::kEmpty, u"p");
  EXPECT_EQ(registry.TakeFailures()[0].text, u"new");
}

TEST(OutputSettingsTest, AttachDirNameFollowsFlag) {
  OutputSettings settings;
  EXPECT_TRUE(settings.HasAttachDir());
  EXPECT_EQ(settings.GetAttachDirName(), u"柏帆VCF转换器");
  settings.SetAttachDir(false);
  EXPECT_EQ(settings.GetAttachDirName(), u"");
}

TEST(OutputSettingsTest, ConfigFileUnderCommonAppData) {
  std::u16string path = GetOutputSettings().GetConfigFilePath();
  const std::u16string tail = u"\\ZAVRO\\config.ini";
  // Guards the substr below: with a shorter path the subtraction would wrap round and substr would
  // throw.
  ASSERT_GT(path.size(), tail.size());
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
  EXPECT_EQ(path[1], u':');
}

TEST(ErrorKindSetTest, RaiseAndTake) {
  ErrorKindSet set;
  // The entry already in the vector shows what a take does to its target: a failed take leaves it
  // alone, a successful one replaces it.
  std::vector<ErrorKind> out = {{1, 0, "keep"}};
  EXPECT_FALSE(set.TakeRaised(out)) << "no kinds";
  set.AddKind({7, 1, "seven"});
  // A second kind with id 7 is ignored, so raising 7 gives "seven" later on.
  set.AddKind({7, 2, "duplicate"});
  set.AddKind({8, 3, "eight"});
  EXPECT_FALSE(set.Raise(5));
  EXPECT_FALSE(set.TakeRaised(out)) << "nothing raised";
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(set.Raise(7));
  EXPECT_TRUE(set.Raise(8));
  EXPECT_TRUE(set.Raise(7));
  ASSERT_TRUE(set.TakeRaised(out));
  // Raises are kept in order with repeats, 7, 8, 7, and "keep" is gone; appending would have given
  // four entries.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].text, "seven");
  EXPECT_EQ(out[1].text, "eight");
  EXPECT_EQ(out[2].text, "seven");
  EXPECT_FALSE(set.TakeRaised(out));
}

TEST(ErrorKindSetTest, RemoveAndMerge) {
  ErrorKindSet a, b;
  a.AddKind({1, 0, "a1"});
  b.AddKind({1, 0, "b1"});
  b.AddKind({2, 0, "b2"});
  a.Merge(b);
  // The first removal succeeds only because the merge brought kind 2 over from b; the second finds
  // it gone.
  EXPECT_TRUE(a.RemoveKind(2));
  EXPECT_FALSE(a.RemoveKind(2));
  EXPECT_TRUE(a.Raise(1));
  std::vector<ErrorKind> out;
  ASSERT_TRUE(a.TakeRaised(out));
  EXPECT_EQ(out[0].text, "a1") << "merge keeps the kind already known";
}

}  // namespace
