// The README's run command given again while the program it started is
// open, as a returning user does: the command lays the program out in the
// same folder and starts it; the open program lives on, comes to the
// front, takes clicks, and what was changed in it since its start is in
// its settings file once it is closed.
#include <windows.h>
#include <winternl.h>

#include <string>

#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/journeys/JourneySteps.h"

// Wine's own way for a Windows process to start a Unix one.
extern "C" NTSTATUS WINAPI __wine_unix_spawnvp(char* const argv[], int wait);

namespace {

using journey::JourneyApp;
using journey::UiMap;
using RunAgainJourney = journeys::JourneyTest;

std::string UnixEnv(const char* name) {
  char buf[1024] = {};
  const DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

// scripts/run.sh after its build: the program laid out in the journeys'
// program folder and started from there, in the journeys' prefix and on
// their display (the environment scripts/journeys.sh gave). True when the
// command ended by itself within a minute with status 0.
bool RunCommandAgain() {
  const std::string scripts = UnixEnv("ZAVRO_JOURNEY_SCRIPTS"), build = UnixEnv("ZAVRO_BUILD");
  if (scripts.empty() || build.empty()) {
    ADD_FAILURE() << "ZAVRO_JOURNEY_SCRIPTS or ZAVRO_BUILD unset (run the journeys through scripts/journeys.sh)";
    return false;
  }
  std::string command = "source '" + scripts + "/env.sh' && zavro_run_program '" + build + "/journey/ZAVRO'";
  // Bounded: a second program that hangs on a broken first one fails here.
  char timeout[] = "/usr/bin/timeout", limit[] = "60", bash[] = "/bin/bash", dashC[] = "-c";
  char* argv[] = {timeout, limit, bash, dashC, command.data(), nullptr};
  const NTSTATUS status = __wine_unix_spawnvp(argv, 1);
  EXPECT_EQ(status, 0) << "the run command failed: " << command;
  return status == 0;
}

TEST_F(RunAgainJourney, TheOpenProgramComesForwardAndKeepsWhatChanged) {
  JourneyApp app("run_again");
  ASSERT_TRUE(app.Start());
  const HWND main = app.Map().Window(u"XML_MAINWND")->hwnd;
  // A setting changed since the start, written only at the close.
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_excel_to_vcf"));
  ASSERT_TRUE(app.ChooseInCombo(u"cbx_out_file_path", u"源目录"));
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_min"));
  ASSERT_TRUE(app.WaitFor("the main window minimised", [&](const UiMap&) { return IsIconic(main) != FALSE; }));

  ASSERT_TRUE(RunCommandAgain());
  ASSERT_TRUE(app.Running()) << "the run command ended the open program" << app.Ended();
  EXPECT_TRUE(app.WaitFor("the open window in front", [&](const UiMap&) {
    return !IsIconic(main) && IsWindowVisible(main) && GetForegroundWindow() == main;
  }));
  app.Shot("raised");

  // It still takes clicks: the home page and back.
  ASSERT_TRUE(app.ClickIn(u"XML_MAINWND", u"btn_back_welcome"));
  ASSERT_TRUE(app.WaitShown(u"btn_txt_to_vcf"));
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_excel_to_vcf"));
  EXPECT_TRUE(app.Running()) << app.Ended();
  ASSERT_TRUE(journeys::CloseProgram(app));

  const std::string settings = journeys::SettingsText(data_.ConfigFile());
  const size_t section = settings.find("[excel_to_vcf]");
  ASSERT_NE(section, std::string::npos) << settings;
  EXPECT_NE(settings.find("outCustomDirSel=1", section), std::string::npos) << settings;
}

}  // namespace
