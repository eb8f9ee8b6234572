/*
 * Holds the tables of widget and resource names to their agreed order, ids and sizes. The table
 * tests walk NamedIdTable() by index up to NamedIdCount(), while the PageIds cases ask a kit
 * application for ids after InitProgramNamedIds has filled it. WidgetNames and ResourceNames are
 * treated as records made of text pointers alone, so their size in bytes gives their number of
 * members. A name added to or taken from a table therefore changes the fixed counts here too.
 */
#include <set>
#include <string>

#include "controls/helpers/ProgramNamedIds.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"
#include "platform/kit/GdiRenderTarget.h"
#include "platform/kit/SApplication.h"
#include "tests/support/GTest.h"

namespace {

// Makes a string of the entry, so that the comparisons below are between texts and not between
// addresses.
std::u16string NameAt(int i) { return names::NamedIdTable()[i].name; }

TEST(NamedIdTable, StartsWithTheStartEntryAndIsSortedByCodeUnits) {
  // Stops the test on a table too short to have an entry 0 and a neighbour to compare it with.
  ASSERT_GT(names::NamedIdCount(), 1);
  EXPECT_EQ(NameAt(0), u"_name_start");
  EXPECT_EQ(names::NamedIdTable()[0].id, 65535);
  // Strictly less, so two equal neighbours fail as well as two in the wrong order. Code units
  // decide: "_" is 0x5F and comes before the small letters, which start at 0x61, but after the
  // capitals.
  for (int i = 1; i < names::NamedIdCount(); ++i) EXPECT_LT(NameAt(i - 1), NameAt(i)) << "at " << i;
}

TEST(NamedIdTable, NamesAndIdsAreUniqueAndWidgetIdsStartAt65536) {
  std::set<std::u16string> seenNames;
  std::set<int> seenIds;
  for (int i = 0; i < names::NamedIdCount(); ++i) {
    const names::NamedId& e = names::NamedIdTable()[i];
    // insert gives second == false when the value is already in the set, which is how a duplicate
    // shows.
    EXPECT_TRUE(seenNames.insert(e.name).second) << "duplicate name at " << i;
    EXPECT_TRUE(seenIds.insert(e.id).second) << "duplicate id " << e.id;
    // The kit holds each name in a fixed slot, its terminator included.
    EXPECT_LT(std::u16string(e.name).size(), std::size(kit::SNamedID{}.name));
    // Entry 0 is left out because its id, 65535, lies just below the range of the widgets.
    if (i > 0) {
      EXPECT_GE(e.id, 65536);
    }
  }
  // The count includes the start entry, so 156 entries are 155 widget names.
  EXPECT_EQ(names::NamedIdCount(), 156);
}

// An id of 0 is the expected answer for a name that the table doesn't hold.
struct IdCase {
  const char16_t* name;
  int id;
};

class PageIds : public ::testing::TestWithParam<IdCase> {};

// The numbers the main window and the page processors compare with.
TEST_P(PageIds, ResolveThroughTheKit) {
  // Both objects are static and are made once for all the cases that run in this process; they are
  // not deleted. The names are put in again for each case.
  static auto* factory = new kit::SRenderFactoryGdi();
  static auto* app = new kit::SApplication(factory, GetModuleHandleW(nullptr), u"NamesTestHost");
  InitProgramNamedIds(*app);
  EXPECT_EQ(app->Name2ID(GetParam().name), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, PageIds,
    ::testing::Values(IdCase{u"part_caption", 65536}, IdCase{u"part_bottom", 65537}, IdCase{u"tray_ui", 65538},
                      IdCase{u"page_welcome", 65539}, IdCase{u"btn_excel_to_vcf", 65540},
                      IdCase{u"page_main", 65543}, IdCase{u"page_excel_to_vcf", 65544},
                      IdCase{u"page_txt_to_vcf", 65546}, IdCase{u"page_vcf_to_excel", 65547},
                      IdCase{u"btn_sider_excel_to_vcf", 65549}, IdCase{u"btn_sider_txt_to_vcf", 65550},
                      IdCase{u"btn_sider_vcf_to_excel", 65551}, IdCase{u"btn_close", 65599},
                      IdCase{u"imgLogo", 65687}, IdCase{u"mainArea", 65655}, IdCase{u"wnd_tip", 65653},
                      // Exact letter case only; names outside the table have no id.
                      IdCase{u"imglogo", 0}, IdCase{u"MAINAREA", 0}, IdCase{u"not_a_widget", 0}));

TEST(WidgetNames, MembersPointIntoTheTableInTableOrder) {
  auto* members = reinterpret_cast<const char16_t* const*>(&names::WidgetNames);
  // Must come before the loop and must stop the test: members is read as a plain array, and with a
  // record smaller than the table the loop would run past its end.
  ASSERT_EQ(sizeof(names::WidgetNames), sizeof(const char16_t*) * names::NamedIdCount());
  // Compares addresses, not texts: each member has to point at the table's own string, at the same
  // index.
  for (int i = 0; i < names::NamedIdCount(); ++i) EXPECT_EQ(members[i], names::NamedIdTable()[i].name) << i;
  // The loop can't tell whether a member is called what its text says, because it goes by
  // position. These three are read by member name for that reason.
  EXPECT_EQ(std::u16string(names::WidgetNames._name_start), u"_name_start");
  EXPECT_EQ(std::u16string(names::WidgetNames.btn_sider_txt_to_vcf), u"btn_sider_txt_to_vcf");
  EXPECT_EQ(std::u16string(names::WidgetNames.imgLogo), u"imgLogo");
}

TEST(ResourceNames, AreTypeColonName) {
  // Both sides are compared as strings; two bare pointers would be compared by address.
  EXPECT_EQ(std::u16string(names::ResourceNames.UIDEF.XML_INIT), u"UIDEF:XML_INIT");
  EXPECT_EQ(std::u16string(names::ResourceNames.LAYOUT.XML_MAINWND), u"LAYOUT:XML_MAINWND");
  EXPECT_EQ(std::u16string(names::ResourceNames.LAYOUT.XML_TOOL_TIP), u"LAYOUT:XML_TOOL_TIP");
  EXPECT_EQ(std::u16string(names::ResourceNames.values.string), u"values:string");
  EXPECT_EQ(std::u16string(names::ResourceNames.SMENUEX.menu_tray), u"SMENUEX:menu_tray");
  EXPECT_EQ(std::u16string(names::ResourceNames.UIDEFGLOBAL.global_theme_style), u"UIDEFGLOBAL:global_theme_style");
  EXPECT_EQ(std::u16string(names::ResourceNames.LAYOUTGLOBAL.dlg_mask), u"LAYOUTGLOBAL:dlg_mask");
  EXPECT_EQ(std::u16string(names::ResourceNames.PNGSYSTEM.SYS_SPIN_UP), u"PNGSYSTEM:SYS_SPIN_UP");
  EXPECT_EQ(std::u16string(names::ResourceNames.ICON.ICON_LOGO), u"ICON:ICON_LOGO");
}

TEST(ResourceNames, GroupsHoldEveryListedResource) {
  // Each group is a record of text pointers; count them by size.
  auto count = [](size_t bytes) { return bytes / sizeof(const char16_t*); };
  EXPECT_EQ(count(sizeof(names::ResourceNames.LAYOUT)), 24u);
  EXPECT_EQ(count(sizeof(names::ResourceNames.PNG)), 65u);
  EXPECT_EQ(count(sizeof(names::ResourceNames.LAYOUTGLOBAL)), 17u);
  EXPECT_EQ(count(sizeof(names::ResourceNames.PNGGLOBAL)), 90u);
  EXPECT_EQ(count(sizeof(names::ResourceNames.PNGSYSTEM)), 34u);
  // The groups lie in the record by value, so the whole is the sum of its parts: 249 pointers. The
  // terms without a line of their own above cover the smaller groups.
  EXPECT_EQ(count(sizeof(names::ResourceNames)), 1u + 24 + 5 + 4 + 65 + 1 + 3 + 4 + 1 + 17 + 90 + 34);
}

}  // namespace
