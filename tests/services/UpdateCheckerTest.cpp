// The update check with the account service module's scripted versions: the
// decision table with the tip dialog answered through the modal hook, the
// versions compared as numbers, the updater's exact command line, and a
// missing updater.
#include "tests/support/GTest.h"

#include "names/WidgetNames.h"
#include "controls/dialogs/SDlgTipChina.h"
#include "foundation/files/SpecialFolders.h"
#include "platform/core/Seams.h"
#include "services/update/UpdateAttempts.h"
#include "services/update/UpdateChecker.h"
#include "services/update/VersionCompare.h"
#include "tests/support/kit/DialogTestEnv.h"
#include "tests/services/UserSvcTestValues.h"
#include "tests/support/TestText.h"
#include "tests/support/kit/UiDriver.h"

#include <ctime>
#include <string>
#include <vector>

namespace {

const names::WidgetNamesTable& N = names::WidgetNames;

struct VersionCase {
  const char16_t* latest;
  const char16_t* current;
  bool newer;
};

class VersionCompareTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCompareTest, ComparesAsNumbers) {
  EXPECT_EQ(IsNewerVersion(GetParam().latest, GetParam().current), GetParam().newer)
      << testsupport::ToUtf8(GetParam().latest) << " vs " << testsupport::ToUtf8(GetParam().current);
}

// Compared as text, "1000" would sort below "203" and "2.10" below "2.9". Missing parts count as
// zero, so 2.0 is not newer than 2, but 2.0.1 is. The 20-digit version does not fit in 64 bits, so
// the comparison may not depend on converting to such an integer. An empty or malformed text on
// either side, such as "2..4" or "x204", never leads to an offer.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCompareTest,
    ::testing::Values(VersionCase{u"1000", u"203", true}, VersionCase{u"203", u"203", false},
                      VersionCase{u"204", u"203", true}, VersionCase{u"203", u"1000", false},
                      VersionCase{u"2.10", u"2.9", true}, VersionCase{u"2.0", u"2", false},
                      VersionCase{u"2.0.1", u"2", true}, VersionCase{u"0204", u"203", true},
                      VersionCase{u"", u"203", false}, VersionCase{u"204", u"", false},
                      VersionCase{u"204a", u"203", false}, VersionCase{u"2..4", u"2", false},
                      VersionCase{u"99999999999999999999", u"9999999999999999999", true},
                      // A pre-release is never offered, and is itself older than its release.
                      VersionCase{u"2.0.4b", u"2.0.3", false}, VersionCase{u"2.0.4", u"2.0.4b", true},
                      VersionCase{u"2.0.5", u"2.0.4b", true}, VersionCase{u"2.0.3", u"2.0.4b", false},
                      VersionCase{u"205", u"204 beta", true}, VersionCase{u"204", u"x204", false}));

struct OrderCase {
  const char16_t* a;
  const char16_t* b;
  int order;  // the sign of CompareVersions(a, b)
};

class VersionOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(VersionOrderTest, SuffixSortsBelowTheSameNumbers) {
  const int order = CompareVersions(GetParam().a, GetParam().b);
  // Only the sign of the result is part of the contract, so any positive or negative value is
  // reduced to 1 or -1 first.
  EXPECT_EQ((order > 0) - (order < 0), GetParam().order)
      << testsupport::ToUtf8(GetParam().a) << " vs " << testsupport::ToUtf8(GetParam().b);
  // Swapping the arguments must turn the sign round, which checks each case in both directions.
  const int reverse = CompareVersions(GetParam().b, GetParam().a);
  EXPECT_EQ((reverse > 0) - (reverse < 0), -GetParam().order);
}

// The numbers decide first, so 2.0.4b is above 2.0.3. At equal numbers any leftover text sorts
// lower, even the lone dot of "2.", and two suffixes are compared with each other. "" and "beta"
// both have no number and are equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionOrderTest,
    ::testing::Values(OrderCase{u"2.0.4b", u"2.0.4", -1}, OrderCase{u"2.0.4b", u"2.0.3", 1},
                      OrderCase{u"2.0.4b", u"2.0.4b", 0}, OrderCase{u"2.0.4a", u"2.0.4b", -1},
                      OrderCase{u"2.0", u"2", 0}, OrderCase{u"2.", u"2", -1}, OrderCase{u"", u"1", -1},
                      OrderCase{u"", u"beta", 0}, OrderCase{u"1000", u"203", 1}));

// What the tip dialog showed, and how the test answered it.
struct Shown {
  std::u16string title, ok, no;
  // Tells the two kinds of prompt apart: the second button is visible when the user may decline
  // and hidden when the update is forced.
  bool noVisible = false;
  std::vector<std::u16string> lines;
};

// The arguments of one call to the shell, as the hook in Check received them. Nothing is really
// started.
struct Launch {
  HWND owner;
  std::u16string verb, file, parameters, folder;
  int show;
};

class UpdateCheckerTest : public testsupport::UserSvcFixture {
 protected:
  static void SetUpTestSuite() { dialogtest::App(); }
  void SetUp() override {
    UserSvcFixture::SetUp();
    CUpdateChecker::SetUpdaterFolderForTesting(updater_.path() + u"\\");
    // The file only has to exist, since the checker looks for it before it calls the shell. Its
    // contents are never run.
    ASSERT_TRUE(testsupport::WriteFileBytes(updater_.File(u"VaRe.exe"), "updater"));
  }
  void TearDown() override {
    // The folder is set on the class and not on an object, so it would otherwise last into later
    // tests.
    CUpdateChecker::SetUpdaterFolderForTesting(u"");
    UserSvcFixture::TearDown();
  }

  void Versions(const std::string& latest, const std::string& current, const std::string& force) {
    // An empty force leaves the ForceUpdate line out altogether, which is a different case from
    // writing "0".
    Script("[usersvc]\nLatestVersion=" + latest + "\nClientVersion=" + current + "\nVersionForm=vf 2\n[values]\n" +
           (force.empty() ? std::string() : "ForceUpdate=" + force + "\n"));
    Started();
  }

  // Runs the check; each tip dialog is read and answered with the next of
  // answers (a result for EndDialog, or -VK for a key press).
  bool Check(bool manual, std::vector<int> answers, INT_PTR shell_result = 42) {
    // Both hooks last only for this call. ShellExecute reports success with a value above 32, so
    // the default 42 stands for an updater that started and a test passes a small number to make
    // it fail.
    seams::ScopedShellExecute shell([&](HWND owner, const std::u16string& verb, const std::u16string& file,
                                        const std::u16string& parameters, const std::u16string& folder,
                                        int show) -> INT_PTR {
      launches_.push_back({owner, verb, file, parameters, folder, show});
      return shell_result;
    });
    size_t next = 0;
    // Runs for each dialog in place of a user: it notes the texts, then answers. The title and the
    // two buttons must be there, while the tip body may be missing and then gives no lines.
    kit::ScopedModalHook hook([&](kit::SHostDialog& dialog) {
      Shown s;
      s.title = dialog.FindChildByName(N.title_name)->GetWindowText();
      s.ok = dialog.FindChildByName(N.btn_ok)->GetWindowText();
      kit::SWindow* no = dialog.FindChildByName(N.btn_no);
      s.no = no->GetWindowText();
      s.noVisible = no->IsVisible(true);
      if (kit::SWindow* body = dialog.FindChildByName(N.wnd_tip))
        for (size_t i = 0; i < body->GetChildrenCount(); ++i) s.lines.push_back(body->GetChild(i)->GetWindowText());
      shown_.push_back(s);
      // When the answers run out the dialog gets OK, so an unexpected dialog cannot block the run
      // and shows up in shown_ instead.
      int answer = next < answers.size() ? answers[next++] : int(kAnswerOk);
      if (answer < 0) {
        uitest::PressKey(dialog.m_hWnd, UINT(-answer));
        // The condition is never true, so messages are pumped for the whole time limit and the key
        // press has time to take effect.
        testsupport::PumpUntil([] { return false; }, 200);
        // Still in the modal loop after the key means that the dialog did not let itself be
        // closed.
        if (dialog.IsInModalLoop()) closeRefused_ = true;
      }
      // Ends the dialog in any case, or a prompt that refuses Escape would stay open. After a key
      // the result is 77, which is none of the answers the tests give (1, 2 and 8), so it cannot
      // pass for a click on the update button.
      dialog.EndDialog(answer < 0 ? 77 : answer);
    });
    // Every check uses a new checker, as after a restart of the program. What one check knows of
    // an earlier one must therefore be kept outside the object.
    return CUpdateChecker(Settings()).CheckNewVersion(nullptr, u"https://app.example/", manual);
  }

  // The settings file holds the record of a failed update, which is how one test can change its
  // time.
  std::u16string Settings() const { return folder_.File(u"config.ini"); }
  // A forced update of 204 that the updater could not install: the program
  // it starts again still runs 203.
  void FailForcedUpdate() {
    // The shell hook reports success, so the checker takes the updater as started. The version
    // stays at 203, and the next Check sees what a restarted program would see after an
    // installation that came to nothing.
    Versions("204", "203", "1");
    ASSERT_TRUE(Check(false, {1}));
    ASSERT_EQ(launches_.size(), 1u);
    // Cleared so that the calling test counts only its own dialogs and launches.
    shown_.clear();
    launches_.clear();
  }

  testsupport::TempFolder updater_;
  std::vector<Shown> shown_;
  std::vector<Launch> launches_;
  bool closeRefused_ = false;
};

TEST_F(UpdateCheckerTest, CurrentVersionSilentShowsNothingManualConfirms) {
  Versions("203", "203", "");
  EXPECT_FALSE(Check(false, {}));
  EXPECT_TRUE(shown_.empty());
  // False even though the user confirmed: the return value says whether the updater was started,
  // not whether the check went well.
  EXPECT_FALSE(Check(true, {1}));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].title, u"提示");
  EXPECT_EQ(shown_[0].lines, std::vector<std::u16string>{u"当前已是最新版！"});
  EXPECT_EQ(shown_[0].ok, u"确认");
  EXPECT_FALSE(shown_[0].noVisible);
  EXPECT_TRUE(launches_.empty());
}

// A service that was not reached announces no latest version: that is a
// failed check, never "当前已是最新版！".
TEST_F(UpdateCheckerTest, UnknownLatestVersionSilentShowsNothingManualSaysTheCheckFailed) {
  // ForceUpdate is set on purpose: without a latest version it must force nothing.
  Versions("", "203", "1");
  EXPECT_FALSE(Check(false, {}));
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(Check(true, {1}));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].title, u"提示");
  EXPECT_EQ(shown_[0].lines, (std::vector<std::u16string>{u"检查更新失败", u"未能获取最新版本信息，请检查网络后重试"}));
  EXPECT_EQ(shown_[0].ok, u"确认");
  EXPECT_FALSE(shown_[0].noVisible);
  EXPECT_TRUE(launches_.empty());
}

TEST_F(UpdateCheckerTest, ThousandIsNewerThanTwoHundredThree) {
  Versions("1000", "203", "");
  // The check is silent, but a newer version is still asked about. Silence only covers the answers
  // that there is nothing new or that the check failed.
  EXPECT_TRUE(Check(false, {1}));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].lines, std::vector<std::u16string>{u"检测到新版本，是否关闭软件并更新？"});
  EXPECT_EQ(shown_[0].ok, u"更新");
  EXPECT_EQ(shown_[0].no, u"取消");
  EXPECT_TRUE(shown_[0].noVisible);
}

TEST_F(UpdateCheckerTest, StartsTheUpdaterWithTheExactCommandLine) {
  Versions("204", "203", "0");
  EXPECT_TRUE(Check(true, {1}));
  ASSERT_EQ(launches_.size(), 1u);
  const Launch& l = launches_[0];
  std::u16string program;
  ASSERT_TRUE(GetModuleFilePath(program));
  // Check passes no parent window, and that null is handed on as the owner.
  EXPECT_EQ(l.owner, nullptr);
  EXPECT_EQ(l.verb, u"open");
  EXPECT_EQ(l.file, updater_.File(u"VaRe.exe"));
  EXPECT_EQ(l.folder, u"");
  EXPECT_EQ(l.show, SW_SHOW);
  // The updater is given the id of the running process. It is all digits, so widening it character
  // by character is enough.
  std::string pid = std::to_string(GetCurrentProcessId());
  // Each value stands in quotes, which keeps the space in "vf 2", or one in the program's path,
  // from splitting an argument.
  EXPECT_EQ(l.parameters, u"/appfile=\"" + program + u"\" /oversea=\"0\" /ppid=\"" +
                              std::u16string(pid.begin(), pid.end()) +
                              u"\" /urlbasemain=\"https://app.example/\" /verinfo=\"vf 2\"");
}

struct DecisionCase {
  const char* name;
  const char* force;
  int answer;  // EndDialog result, or -VK for a key
  bool started;
};

class UpdateDecisionTest : public UpdateCheckerTest, public ::testing::WithParamInterface<DecisionCase> {};

// Runs each row as a silent and as a manual check, since an available update must be decided in
// the same way in both.
TEST_P(UpdateDecisionTest, FollowsTheDecisionTable) {
  Versions("204", "203", GetParam().force);
  for (bool manual : {false, true}) {
    // Cleared for each pass, so the count below belongs to this check alone.
    launches_.clear();
    EXPECT_EQ(Check(manual, {GetParam().answer}), GetParam().started) << manual;
    EXPECT_EQ(launches_.size(), GetParam().started ? 1u : 0u);
  }
}

// Only 1 and 2 force the update here; "0", "-1", "yes" and no value leave the choice to the user.
// Then just the answer 1 starts the updater, while 2, 8 and Escape do not. When it is forced,
// closing the prompt with 8 or pressing Escape starts it as well.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateDecisionTest,
    ::testing::Values(DecisionCase{"Update", "0", 1, true}, DecisionCase{"Cancel", "0", 2, false},
                      DecisionCase{"Closed", "", 8, false}, DecisionCase{"Escape", "-1", -VK_ESCAPE, false},
                      DecisionCase{"NotANumber", "yes", 2, false}, DecisionCase{"ForcedOk", "1", 1, true},
                      DecisionCase{"ForcedClosed", "1", 8, true}, DecisionCase{"ForcedEscape", "2", -VK_ESCAPE, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckerTest, ForcedPromptHasOnlyUpdateAndCannotBeClosed) {
  Versions("204", "203", "1");
  // The prompt outlasts Escape, and the hook then ends it with 77. The check still returns true,
  // because a forced update does not depend on the result.
  EXPECT_TRUE(Check(false, {-VK_ESCAPE}));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].ok, u"更新");
  EXPECT_FALSE(shown_[0].noVisible);
  EXPECT_TRUE(closeRefused_);  // Escape did not close it
}

TEST_F(UpdateCheckerTest, ForcedUpdateThatDidNotInstallIsToldOnceThenOnlyAskedFor) {
  FailForcedUpdate();
  // The first answer closes the message about the failed installation, the second declines the
  // prompt that follows it.
  EXPECT_FALSE(Check(false, {1, 2}));
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0].lines, std::vector<std::u16string>{u"更新未能安装，版本：204"});
  EXPECT_EQ(shown_[1].lines, std::vector<std::u16string>{u"检测到新版本，是否关闭软件并更新？"});
  EXPECT_TRUE(shown_[1].noVisible);  // "取消" is there: the program goes on
  EXPECT_TRUE(launches_.empty());

  shown_.clear();
  // One dialog this time, the prompt. It can be closed with Escape, so the update is still not
  // forced.
  EXPECT_FALSE(Check(false, {-VK_ESCAPE}));
  ASSERT_EQ(shown_.size(), 1u);  // told once
  EXPECT_TRUE(shown_[0].noVisible);
  EXPECT_TRUE(launches_.empty());

  // Asked for and accepted, it is tried again.
  EXPECT_TRUE(Check(false, {1}));
  EXPECT_EQ(launches_.size(), 1u);
}

TEST_F(UpdateCheckerTest, NewerVersionThanTheFailedOneIsForcedAtOnce) {
  FailForcedUpdate();
  // Uses up the message about 204, so the next check can show nothing but the prompt for 205.
  EXPECT_FALSE(Check(false, {1, 2}));
  Versions("205", "203", "1");
  shown_.clear();
  // Closing the prompt with 8 still starts the updater. The milder treatment belongs to the
  // version that failed and does not carry over to 205.
  EXPECT_TRUE(Check(false, {8}));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_FALSE(shown_[0].noVisible);
}

TEST_F(UpdateCheckerTest, FailedVersionIsForcedAgainADayLater) {
  FailForcedUpdate();
  EXPECT_FALSE(Check(false, {1, 2}));
  // The extra 60 seconds put the failure clearly past the period in which 204 is not forced.
  const std::string dayAgo = std::to_string(int64_t(time(nullptr)) - CUpdateAttempts::kNoForceSeconds - 60);
  // Moves the stored time of failure back in the settings file instead of waiting. It is kept as
  // seconds since 1970, written as text.
  ASSERT_TRUE(WritePrivateProfileStringW(u"update", u"FailedAt", testsupport::ToUtf16(dayAgo).c_str(),
                                         Settings().c_str()));
  shown_.clear();
  EXPECT_TRUE(Check(false, {8}));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_FALSE(shown_[0].noVisible);
}

TEST_F(UpdateCheckerTest, InstalledUpdateIsNotReportedAsFailed) {
  Versions("204", "203", "1");
  ASSERT_TRUE(Check(false, {1}));
  // The running version has caught up with the attempted one, so the attempt counts as done and
  // there is nothing to tell or offer.
  Versions("204", "204", "1");
  shown_.clear();
  EXPECT_FALSE(Check(false, {}));
  EXPECT_TRUE(shown_.empty());
}

TEST_F(UpdateCheckerTest, MissingUpdaterShowsTheErrorWithFileNotFound) {
  Versions("204", "203", "");
  DeleteFileW(updater_.File(u"VaRe.exe").c_str());
  // The prompt comes first and is accepted; only then is the file missed, and the second answer
  // closes the error.
  EXPECT_FALSE(Check(true, {1, 1}));
  EXPECT_TRUE(launches_.empty());
  ASSERT_EQ(shown_.size(), 2u);
  // 2 is the Windows code ERROR_FILE_NOT_FOUND. The shell was never called, so the number does not
  // come from the hook.
  EXPECT_EQ(shown_[1].lines, std::vector<std::u16string>{u"Error:无法启动更新器,2"});
}

TEST_F(UpdateCheckerTest, UpdaterThatDoesNotStartShowsTheShellsResult) {
  Versions("204", "203", "");
  // The shell's 5 is below the success range, so it counts as a failure and is shown unchanged at
  // the end of the message.
  EXPECT_FALSE(Check(true, {1, 1}, 5));
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[1].lines, std::vector<std::u16string>{u"Error:无法启动更新器,5"});
}

}  // namespace
