// "通用设置" as a user goes: the caption menu's item opens the settings
// dialog, the attach-folder switch is turned off and confirmed, the program
// is closed and started again; the switch is still off and a conversion
// writes beside its input, with no folder of its own.
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;
using SettingsJourney = journeys::JourneyTest;

// An empty result means that the dialog or its switch isn't on screen. The waits below compare
// with a filled optional, so a dialog that is still opening matches neither "on" nor "off" and the
// polling goes on.
std::optional<bool> AttachSwitch(const UiMap& map) {
  const journey::UiWindow* dlg = map.Window(u"XML_SETTING");
  const journey::UiElement* check = dlg ? dlg->Find(u"check") : nullptr;
  if (!check || !check->Shown()) return std::nullopt;
  return check->checked;
}

// The && keeps the order: the dialog is waited for after the menu item was chosen, and a menu that
// fails ends the step at once.
bool OpenSettings(JourneyApp& app) {
  return app.ChooseInMenu(u"btn_menu", u"通用设置") && app.WaitWindow(u"XML_SETTING").has_value();
}

TEST_F(SettingsJourney, AttachFolderSwitchedOffStaysOffAndTheCardLandsBesideItsInput) {
  const std::u16string in = journeys::MakeFolder(files_, "in");
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("in/people.txt"), "姓,名,手机\r\n王,五,13900000005\r\n"));
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("template.txt"), "姓,名,手机\r\n"));

  {
    // The braces end this JourneyApp's life before the second run makes its own; both runs use the
    // same data_ folder, which carries the setting from one to the other.
    JourneyApp app("settings_first_run");
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(OpenSettings(app));
    // Starting from "on" gives the later checks their meaning: with a switch that was off from the
    // beginning, "still off" would prove nothing.
    ASSERT_TRUE(app.WaitFor("the switch on, as at first",
                            [](const UiMap& map) { return AttachSwitch(map) == std::optional<bool>(true); }));
    ASSERT_TRUE(app.ClickIn(u"XML_SETTING", u"check"));
    ASSERT_TRUE(app.WaitFor("the switch off",
                            [](const UiMap& map) { return AttachSwitch(map) == std::optional<bool>(false); }));
    app.Shot("switched_off");
    ASSERT_TRUE(app.ClickIn(u"XML_SETTING", u"btn_ok"));
    ASSERT_TRUE(app.WaitFor("\"配置成功\"", [](const UiMap& map) {
      const journey::UiWindow* tip = map.Window(u"XML_DLG_TIP");
      return tip && tip->ShowsText(u"配置成功");
    }));
    app.Shot("configured");
    ASSERT_TRUE(app.ClickIn(u"XML_DLG_TIP", u"btn_ok"));
    ASSERT_TRUE(journeys::CloseProgram(app));
  }
  // Read after CloseProgram, so the text is what the ended first run left on disk.
  const std::string settings = journeys::SettingsText(data_.ConfigFile());
  EXPECT_NE(settings.find("hasAttachDir=0"), std::string::npos) << settings;

  JourneyApp app("settings_second_run");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(OpenSettings(app));
  // A new process shows the switch here, so "off" must have come from what the first run stored.
  EXPECT_TRUE(app.WaitFor("the switch still off",
                          [](const UiMap& map) { return AttachSwitch(map) == std::optional<bool>(false); }));
  app.Shot("still_off");
  // Leaving by cancel stores nothing new from this dialog, so the conversion below runs on the
  // first run's choice.
  ASSERT_TRUE(app.ClickIn(u"XML_SETTING", u"btn_cancel"));
  ASSERT_TRUE(app.WaitWindowGone(u"XML_SETTING"));

  ASSERT_TRUE(journeys::OpenPage(app, u"btn_txt_to_vcf"));
  ASSERT_TRUE(journeys::AddFile(app, files_.WindowsFile("in/people.txt"), u"people.txt"));
  // Counted from zero, the template's line 姓,名,手机 has 手机 at 2, and the list gives one target for
  // each of the three columns in the same order.
  ASSERT_TRUE(journeys::SetUpDataFormat(app, files_.WindowsFile("template.txt"), 2, u"手机",
                                        {u"姓", u"名", u"电话（手机）"}));
  ASSERT_TRUE(app.ChooseInCombo(u"cbx_out_file_path", u"源目录"));
  ASSERT_TRUE(journeys::Convert(app));
  ASSERT_TRUE(journeys::CloseResult(app));
  const std::vector<std::u16string> cards = journeys::FilesBelow(in, u".vcf");
  // Exactly one card is required before front() is read; an empty list would have no front.
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards.front(), in + u"\\people.vcf") << "the card is written beside its input";
  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
