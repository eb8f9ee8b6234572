/*
 * Checks that the application under test finds its resources by type and name and turns them into
 * strings, skins, colours, styles, XML documents and images. It also covers the lookup of ids by
 * name and the choice of translator. The tests reach the application through kittest::App(), and
 * those that give it something of their own, a provider or an id table, take it out again before
 * they end.
 */
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"

namespace {

struct IndexCase {
  const char16_t* type;
  const char16_t* name;
};

class ProgramResources : public ::testing::TestWithParam<IndexCase> {};

// Every entry of the index is in the program, found whatever the letter case.
TEST_P(ProgramResources, AreFoundCaseInsensitively) {
  kit::SApplication& app = kittest::App();
  std::string bytes;
  ASSERT_TRUE(app.LoadRawBuffer(GetParam().type, GetParam().name, bytes));
  EXPECT_FALSE(bytes.empty());
  // Type and name are both lowered. Comparing the bytes of the two loads shows that the second
  // lookup hit the same resource and not just some resource.
  std::u16string lower = kit::ToLower(GetParam().name), type = kit::ToLower(GetParam().type);
  std::string again;
  ASSERT_TRUE(app.LoadRawBuffer(type, lower, again));
  EXPECT_EQ(bytes, again);
}

INSTANTIATE_TEST_SUITE_P(
    Index, ProgramResources,
    ::testing::Values(IndexCase{u"UIDEF", u"XML_INIT"}, IndexCase{u"values", u"string"}, IndexCase{u"values", u"color"},
                      IndexCase{u"values", u"skin"}, IndexCase{u"values", u"style"},
                      IndexCase{u"UIDEFGLOBAL", u"global_skin"}, IndexCase{u"UIDEFGLOBAL", u"global_style"},
                      IndexCase{u"UIDEFGLOBAL", u"global_theme_style"}, IndexCase{u"UIDEFGLOBAL", u"global_color"},
                      IndexCase{u"LANGGLOBAL", u"en"}, IndexCase{u"LAYOUTGLOBAL", u"dlg_mask"},
                      IndexCase{u"PNGGLOBAL", u"BTN_NORMAL"}, IndexCase{u"PNGGLOBAL", u"BG_SHADOWBORDER"}));

TEST(Resources, InitResourceLoadsTheStringTable) {
  std::u16string title;
  ASSERT_TRUE(kittest::App().GetNamedString().Get(u"title", title));
  EXPECT_EQ(title, u"柏帆VCF转换器");
  // The @string/ prefix sends the rest of the text to the same table that Get reads directly.
  EXPECT_EQ(kittest::App().ResolveText(u"@string/title"), u"柏帆VCF转换器");
  // A missing name is left as written.
  EXPECT_EQ(kittest::App().ResolveText(u"@string/nope"), u"@string/nope");
}

TEST(Resources, InitResourceLoadsSkinsColoursAndStyles) {
  kit::SApplication& app = kittest::App();
  auto skin = app.GetSkin(u"btn_normal");
  // A fatal check, because the lines below dereference the skin.
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->GetStates(), 4);
  EXPECT_EQ(skin->GetSkinSize().cx, 64);
  kit::SColor c;
  ASSERT_TRUE(app.ParseColor(u"@color/mask", c));
  EXPECT_TRUE(c == (kit::SColor{0x33, 0x33, 0x33, 0x88}));
  EXPECT_NE(app.GetStyle(u"cls_btn_strong"), nullptr);
}

TEST(Resources, XmlNeedsATypeAndAnExistingResource) {
  pugi::xml_document doc;
  // The resource exists under UIDEFGLOBAL, but a name without a "type:" part is refused.
  EXPECT_FALSE(kittest::App().LoadXmlDoc(doc, u"global_style"));
  EXPECT_FALSE(kittest::App().LoadXmlDoc(doc, u"UIDEFGLOBAL:missing"));
  // Type and name are both given in the opposite case to the index, and must still match.
  EXPECT_TRUE(kittest::App().LoadXmlDoc(doc, u"uidefglobal:GLOBAL_STYLE"));
  EXPECT_TRUE(doc.child("style"));
}

TEST(Resources, RemovedProviderIsNoLongerSearched) {
  kit::SResProviderMem extra;
  extra.Add(u"LAYOUT", u"only_here", "<SOUI/>");
  kit::SApplication& app = kittest::App();
  // The application is handed the address of a local object, so the provider has to be removed
  // before this test returns.
  app.AddResProvider(&extra, nullptr);
  pugi::xml_document doc;
  EXPECT_TRUE(app.LoadXmlDoc(doc, u"LAYOUT:only_here"));
  EXPECT_TRUE(app.RemoveResProvider(&extra));
  EXPECT_FALSE(app.LoadXmlDoc(doc, u"LAYOUT:only_here"));
  // A second removal finds nothing and says so.
  EXPECT_FALSE(app.RemoveResProvider(&extra));
}

TEST(Resources, ImagesDecodeFromThePngResources) {
  kit::SBitmapPtr bmp = kittest::App().LoadImage(u"PNGGLOBAL:BTN_STRONG");
  ASSERT_TRUE(bmp);
  // Four frames of 64 pixels side by side give 256, so x = 32 and y = 15 below is the middle of
  // the first frame.
  EXPECT_EQ(bmp->Width(), 256);
  EXPECT_EQ(bmp->Height(), 30);
  // The middle of the first frame is the strong blue, opaque.
  EXPECT_EQ(bmp->At(32, 15), 0xff2f7bf6u);
  EXPECT_EQ(kittest::App().LoadImage(u"PNGGLOBAL:NOT_THERE"), nullptr);
}

TEST(NamedIds, SortedAndUnsortedTablesGiveTheSameIds) {
  // The rows are in character code order, as the sorted pass requires: 'L' (0x4C) comes before '_'
  // (0x5F), so imgLogo stands before img_tip. Keep that order when adding rows.
  kit::SNamedID table[] = {{u"_name_start", 65535}, {u"btn_ok", 65618}, {u"imgLogo", 65687}, {u"img_tip", 65652}};
  kit::SApplication& app = kittest::App();
  for (bool sorted : {true, false}) {
    app.InitXmlNamedID(table, 4, sorted);
    EXPECT_EQ(app.Name2ID(u"btn_ok"), 65618);
    EXPECT_EQ(app.Name2ID(u"imgLogo"), 65687);
    EXPECT_EQ(app.Name2ID(u"imglogo"), 0);  // exact case only
    EXPECT_EQ(app.Name2ID(u"missing"), 0);
  }
  // Swaps the test's names for a table of no entries before the local array goes away.
  app.InitXmlNamedID(nullptr, 0, true);
}

TEST(Translator, NewestTranslatorWinsAndSourceIsTheFallback) {
  pugi::xml_document doc;
  ASSERT_TRUE(kittest::App().LoadXmlDoc(doc, u"LANGGLOBAL:en"));
  kit::STranslatorMgr mgr;
  auto t = mgr.CreateTranslator();
  ASSERT_TRUE(t->Load(doc.child("language")));
  mgr.InstallTranslator(t);
  // The language is selected by the name the translator loaded from its own document.
  mgr.SetLanguage(t->GetName());
  EXPECT_EQ(mgr.Tr(u"确定"), u"OK");
  // Text without a translation comes back unchanged.
  EXPECT_EQ(mgr.Tr(u"没有"), u"没有");
  EXPECT_EQ(mgr.GetFontInfo(), u"face:Arial");
  // Installing a translator of the same name replaces the first.
  mgr.InstallTranslator(mgr.CreateTranslator());
  mgr.InstallTranslator(mgr.CreateTranslator());
  // Three installs leave two translators: the English one and the later of the two unloaded ones,
  // which share a name.
  EXPECT_EQ(mgr.Count(), 2u);
}

}  // namespace
