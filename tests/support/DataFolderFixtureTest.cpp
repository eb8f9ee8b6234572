#include "tests/support/DataFolderFixture.h"

#include <windows.h>

#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using State = DataFolderFixture::State;
using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

struct LeftCase {
  const char* name;
  State state;
  bool leavesTemplates;  // the test, or the program, copies templates in
};

class DataFolderLeft : public ::testing::TestWithParam<LeftCase> {};

// Whatever a test makes of the data folder, the folder that was there before
// comes back as it was, and nothing the test made stays.
TEST_P(DataFolderLeft, ThePreviousFolderComesBackAsItWas) {
  DataFolderFixture outer;  // keeps the prefix's own folder out of the way
  outer.Make(State::kComplete);
  const std::u16string previous = outer.DataFolder() + u"\\previous.txt";
  ASSERT_TRUE(WriteFileBytes(previous, "kept"));
  {
    DataFolderFixture inner;
    EXPECT_FALSE(FileExists(previous));
    inner.Make(GetParam().state);
    if (GetParam().leavesTemplates) {
      const std::u16string templates = inner.DataFolder() + u"\\template_excel";
      ASSERT_TRUE(CreateDirectoryW(templates.c_str(), nullptr));
      ASSERT_TRUE(CreateDirectoryW((templates + u"\\sub").c_str(), nullptr));
      ASSERT_TRUE(WriteFileBytes(templates + u"\\通讯录.xlsx", "PK"));
      ASSERT_TRUE(WriteFileBytes(templates + u"\\sub\\a.xlsx", "PK"));
    }
  }
  EXPECT_EQ(ReadFileBytes(previous), "kept");
  EXPECT_EQ(ReadFileBytes(outer.ConfigFile()), "[setting]\r\n");
  EXPECT_FALSE(FileExists(outer.DataFolder() + u"\\template_excel"));
}

INSTANTIATE_TEST_SUITE_P(
    States, DataFolderLeft,
    ::testing::Values(LeftCase{"Complete", State::kComplete, true}, LeftCase{"FolderOnly", State::kFolderOnly, true},
                      LeftCase{"CompleteUntouched", State::kComplete, false},
                      LeftCase{"NoFolder", State::kNoFolder, false}, LeftCase{"ZavroIsAFile", State::kZavroIsAFile, false}),
    [](const ::testing::TestParamInfo<LeftCase>& info) { return std::string(info.param.name); });

}  // namespace
