// The export-field and settings dialogs, run for real and answered through
// their widgets.
#include <string>
#include <vector>

#include "app/dialogs/config/DlgSetting.h"
#include "app/dialogs/config/DlgVcfConfig.h"
#include "names/WidgetNames.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "engine/jobs/OutputSettings.h"
#include "engine/settings/VcfToExcelConfigInfo.h"
#include "platform/kit/Screenshot.h"
#include "tests/app/dialogs/DialogScript.h"
#include "tests/support/kit/DialogTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

const names::WidgetNamesTable& N = names::WidgetNames;
// The text lines of the one tip expected when OK is pressed with no box ticked.
const std::vector<std::u16string> kAtLeastOne = {u"最少选择一个数据"};

// Shared base of the dialog tests. The check in TearDown catches a dialog that ended without
// leaving the stack, which would otherwise disturb the next test.
class ConfigDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dialogtest::App(); }
  void TearDown() override { EXPECT_TRUE(CMgrDlgStack::GetInstance().IsEmpty()); }
};

TEST_F(ConfigDialogs, ThePageDefaultTicksEveryBoxAndSelectAll) {
  EXPECT_EQ(DlgVcfConfig::GetAllExportFieldIds(), DefaultExportFieldIds());
  DlgVcfConfig dlg(DefaultExportFieldIds());
  bool all = false;
  DialogScript script;
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    all = d.Find(N.check_all)->IsChecked();
    dlg.UpdateLayout();
    EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"vcf_config_dialog.png")));
    d.Click(N.btn_ok);
  });
  EXPECT_EQ(r, kAnswerOk);
  EXPECT_TRUE(all);
  // One state for each of the 18 boxes, where 1 means ticked.
  EXPECT_EQ(dlg.GetCheckStates(), std::vector<int>(18, 1));
  EXPECT_EQ(dlg.GetHeaderSels(), DefaultExportFieldIds());
}

// One run of the export-field dialog: the ids it is given, the boxes clicked, and the ids expected
// after OK.
struct TickCase {
  const char* name;
  std::vector<int32_t> given;
  // Holds addresses of entries in the name table, so a name is read when the box is clicked and
  // not when the case is built.
  std::vector<const char16_t* const*> clicks;  // boxes clicked before OK
  std::vector<int32_t> result;                 // empty: refused with the tip
};

class Ticks : public ConfigDialogs, public ::testing::WithParamInterface<TickCase> {};

TEST_P(Ticks, OkGivesTheTickedIdsInTableOrder) {
  const TickCase& c = GetParam();
  DlgVcfConfig dlg(c.given);
  DialogScript script;
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    // None of the given lists covers every box, so select-all has to start unticked.
    EXPECT_FALSE(d.Find(N.check_all)->IsChecked());
    for (const char16_t* const* box : c.clicks) d.Click(*box);
    d.Click(N.btn_ok);
    // A refused OK leaves the dialog open, so the step ends it itself. The 77 differs from
    // kAnswerOk and from the 99 DialogScript gives a dialog that was left open.
    if (c.result.empty()) dlg.EndDialog(77);  // still open after the tip
  });
  if (c.result.empty()) {
    EXPECT_EQ(r, 77);
    EXPECT_EQ(script.tips, (std::vector<std::vector<std::u16string>>{kAtLeastOne}));
    // A refused OK must not touch the list: {16} comes back as {16}, although no box stands for
    // it.
    EXPECT_EQ(dlg.GetHeaderSels(), c.given);
  } else {
    EXPECT_EQ(r, kAnswerOk);
    EXPECT_TRUE(script.tips.empty());
    EXPECT_EQ(dlg.GetHeaderSels(), c.result);
  }
}

// Given {12, 1}, the dialog returns {1, 12}, because the result follows the boxes and not the
// input. Given {16, 13}, the 16 has no box and only 13 is left; given {16} alone nothing is ticked
// and OK is refused. A second click on select-all clears every box again, which ends in the same
// refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ticks,
    ::testing::Values(TickCase{"GivenOrderBecomesTableOrder", {12, 1}, {}, {1, 12}},
                      TickCase{"AnIdWithoutABoxIsDropped", {16, 13}, {}, {13}},
                      TickCase{"OnlyAnIdWithoutABoxIsRefused", {16}, {}, {}},
                      TickCase{"UntickingTheLastIsRefused", {13}, {&N.check_tel}, {}},
                      TickCase{"SelectAllTicksEveryBox", {13}, {&N.check_all}, DefaultExportFieldIds()},
                      TickCase{"SelectAllTwiceIsRefused", {13}, {&N.check_all, &N.check_all}, {}},
                      TickCase{"ASingleTickAddsInOrder", {36}, {&N.check_family_name}, {1, 36}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigDialogs, CloseAfterChangesKeepsTheGivenList) {
  DlgVcfConfig dlg({13});
  DialogScript script;
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    // Ticks every box first, so that a close which wrongly stored the boxes would return more than
    // {13}.
    d.Click(N.check_all);
    d.Click(N.btn_close);
  });
  EXPECT_EQ(r, kAnswerClosed);
  EXPECT_EQ(dlg.GetHeaderSels(), (std::vector<int32_t>{13}));
}

// One run of the settings dialog: the flag before, whether the box is clicked, the button that
// ends it, and the answer and flag expected afterwards.
struct SettingCase {
  const char* name;
  bool before;
  bool click;  // the check box is clicked once
  const char16_t* const* button;
  INT_PTR result;
  bool after;
};

class Setting : public ConfigDialogs, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(Setting, TheCheckShowsAndStoresTheAttachFolderFlag) {
  const SettingCase& c = GetParam();
  GetOutputSettings().SetAttachDir(c.before);
  DlgSetting dlg;
  // Starts as the opposite of the expected value, so the check below fails if the step never reads
  // the box.
  bool shown = !c.before;
  DialogScript script;
  INT_PTR r = script.Run(dlg, [&](uitest::UiDriver& d) {
    shown = d.Find(N.check)->IsChecked();
    if (std::string(c.name) == "OkKeepsTheFlagOn") {
      dlg.UpdateLayout();
      EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"setting_dialog.png")));
    }
    if (c.click) d.Click(N.check);
    d.Click(*c.button);
  });
  EXPECT_EQ(shown, c.before);
  EXPECT_EQ(r, c.result);
  EXPECT_EQ(GetOutputSettings().HasAttachDir(), c.after);
  // The settings object outlives the dialog and is shared by the cases, so the flag is set on
  // again whatever this case left in it.
  GetOutputSettings().SetAttachDir(true);
}

// Only OK stores the box. With the flag off, a click followed by cancel leaves it off; with it on,
// a click followed by close leaves it on.
INSTANTIATE_TEST_SUITE_P(
    Cases, Setting,
    ::testing::Values(SettingCase{"OkKeepsTheFlagOn", true, false, &N.btn_ok, kAnswerOk, true},
                      SettingCase{"OkTurnsTheFlagOn", false, true, &N.btn_ok, kAnswerOk, true},
                      SettingCase{"OkTurnsTheFlagOff", true, true, &N.btn_ok, kAnswerOk, false},
                      SettingCase{"CancelLeavesTheFlag", false, true, &N.btn_cancel, kAnswerNo, false},
                      SettingCase{"CloseLeavesTheFlag", true, true, &N.btn_close, kAnswerClosed, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
