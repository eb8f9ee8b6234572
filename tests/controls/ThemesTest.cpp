/*
 * Checks how the resources of the current theme and the language files end up in the application's
 * shared pools. The theme name, the style pool, the translator and the default font are shared by
 * the whole process, so a test that changes the name, the translator or the font puts it back.
 * Load reads the theme name at the time of the call; a later change of name takes effect with the
 * next Load.
 */
#include "controls/themes/LanguageFiles.h"
#include "controls/themes/SThemeResources.h"
#include "controls/themes/ThemeName.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"

namespace {

// The two marker texts tell a missing class from a class without the attribute, so a failed
// comparison shows which of them it was.
std::u16string StyleValue(const std::u16string& cls, const std::u16string& attr) {
  const kit::SAttrList* style = kittest::App().GetGlobalStylePool().GetStyle(cls);
  if (!style) return u"<none>";
  for (auto& [n, v] : *style)
    if (n == attr) return v;
  return u"<unset>";
}

// Switches the theme name for one scope. The old name is saved before the new one is set, and the
// destructor restores it even when a failed assertion leaves the test early.
class ScopedTheme {
 public:
  explicit ScopedTheme(const std::u16string& name) : old_(GetThemeName()) { SetThemeName(name); }
  ~ScopedTheme() { SetThemeName(old_); }

 private:
  std::u16string old_;
};

TEST(ThemeName, StartsAsDefault) { EXPECT_EQ(GetThemeName(), u"default"); }

TEST(ThemeResources, LoadTheGlobalDefinitionsOfTheCurrentTheme) {
  kittest::App();
  SThemeResources themes;
  EXPECT_TRUE(themes.Load(GetModuleHandleW(nullptr)));
  kit::SApplication& app = kittest::App();
  EXPECT_NE(app.GetSkin(u"gs_bg_border_shadow"), nullptr);
  EXPECT_NE(app.GetGlobalStylePool().GetStyle(u"gs_cls_btn_strong"), nullptr);
  std::u16string blue;
  EXPECT_TRUE(app.GetNamedColor().Get(u"gc_blue", blue));
  // This colour differs between the themes, which makes it a good sign of whose definitions were
  // loaded.
  EXPECT_EQ(StyleValue(u"gts_mask_bkgnd", u"colorBkgnd"), u"#33333388");
}

TEST(ThemeResources, OtherThemesDefinitionsAreIgnoredUntilTheThemeChanges) {
  kittest::App();
  {
    // Declared before the resources, so these are destroyed first and the theme name goes back
    // last. The Load after the block then runs under the default name and has to replace the dark
    // value in the shared pool.
    ScopedTheme dark(u"dark");
    SThemeResources themes;
    themes.Load(GetModuleHandleW(nullptr));
    EXPECT_EQ(StyleValue(u"gts_mask_bkgnd", u"colorBkgnd"), u"#00000099");
  }
  SThemeResources themes;
  themes.Load(GetModuleHandleW(nullptr));
  EXPECT_EQ(StyleValue(u"gts_mask_bkgnd", u"colorBkgnd"), u"#33333388");
}

TEST(ThemeResources, ReleaseRemovesTheirProviders) {
  kittest::App();
  SThemeResources themes;
  themes.Load(GetModuleHandleW(nullptr));
  // Taken before Release, which sets skin to null; afterwards the pointer serves as a key for the
  // lookup and nothing more.
  kit::IResProvider* provider = themes.skin->GetProvider();
  ASSERT_NE(provider, nullptr);
  EXPECT_TRUE(kittest::App().HasResProvider(provider));
  themes.Release();
  EXPECT_FALSE(kittest::App().HasResProvider(provider));
  EXPECT_EQ(themes.skin, nullptr);
}

TEST(ResourceLoader, ATextWithoutTypeLoadsNothing) {
  kittest::App();
  SSouiResourceLoader loader(SSouiResourceLoader::kStyle);
  // The name has no "type:" part and is refused. The next one has a type but names no existing
  // resource, and that fails as well.
  EXPECT_FALSE(loader.Load(GetModuleHandleW(nullptr), u"global_style", kit::kResProviderPE));
  EXPECT_FALSE(loader.Load(GetModuleHandleW(nullptr), u"UIDEFGLOBAL:missing", kit::kResProviderPE));
  SSouiResourceLoader strings(SSouiResourceLoader::kString);
  kittest::AddXml(u"UIDEFGLOBAL", u"test_strings", "<string><greeting value='你好'/></string>");
  EXPECT_TRUE(strings.Load(GetModuleHandleW(nullptr), u"UIDEFGLOBAL:test_strings", kit::kResProviderPE));
  std::u16string v;
  EXPECT_TRUE(kittest::App().GetNamedString().Get(u"greeting", v));
  EXPECT_EQ(v, u"你好");
}

TEST(ThemeStyle, OnlyTheFirstStyleOfTheCurrentThemeIsLoaded) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(
      "<themeStyle><style theme='dark'><class name='c' v='dark'/></style>"
      "<style theme='default'><class name='c' v='first'/></style>"
      "<style theme='default'><class name='c' v='second'/></style></themeStyle>"));
  kit::SStylePool pool;
  // The result counts the classes loaded. The dark style is passed over, and of the two default
  // ones the first is taken, so the count is 1 and not 2. With no matching style the result is 0
  // and the pool stays empty.
  EXPECT_EQ(LoadCurrentThemeStyle(doc.child("themeStyle"), pool), 1);
  EXPECT_EQ((*pool.GetStyle(u"c"))[0].second, u"first");
  kit::SStylePool none;
  pugi::xml_document other;
  other.load_string("<themeStyle><style theme='panda'><class name='c'/></style></themeStyle>");
  EXPECT_EQ(LoadCurrentThemeStyle(other.child("themeStyle"), none), 0);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(LanguageFiles, FirstSetsTheLanguageAndBothAreInstalled) {
  kit::SApplication& app = kittest::App();
  kit::STranslatorMgr mgr;
  // The application is given a pointer to a local object, so it is set back to null before the
  // test ends.
  app.SetTranslator(&mgr);
  kittest::AddXml(u"LANG", u"extra",
                  "<language name='en-extra'><context name=''><item src='合并' dst='Merge'/></context></language>");
  EXPECT_TRUE(LoadLanguageFiles(u"en", u"LANGGLOBAL", u"extra", u"LANG"));
  EXPECT_EQ(mgr.GetLanguage(), u"en");
  EXPECT_EQ(mgr.Tr(u"确定"), u"OK");
  EXPECT_EQ(mgr.Tr(u"合并"), u"Merge");
  EXPECT_EQ(app.GetFontPool().GetDefaultFont().face, u"Arial");
  // Loading counts as a success when both files are there, so a missing second file gives false
  // even though the first one exists.
  EXPECT_FALSE(LoadLanguageFiles(u"en", u"LANGGLOBAL", u"missing", u"LANG"));
  app.SetTranslator(nullptr);
  EXPECT_FALSE(LoadLanguageFiles(u"en", u"LANGGLOBAL", u"extra", u"LANG"));
  // The English file changed the face of the shared default font to Arial. The face is set again
  // here so that later tests do not inherit it.
  kit::SFontDesc f = app.GetFontPool().GetDefaultFont();
  f.face = u"微软雅黑";
  app.GetFontPool().SetDefaultFont(f);
}

}  // namespace
