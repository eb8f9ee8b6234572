// The page settings through the settings file and back, in the value forms
// the file stores.
#include "engine/settings/ToVcfConfigInfo.h"
#include "engine/settings/VcfToExcelConfigInfo.h"
#include "foundation/settings/FileIni.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// The section is chosen before any key is written, because the setters take only a key. Encoding,
// version and format go in as combo indexes, the field ids as dash-joined text and the delimiter
// inside brackets.
void SaveTxt(CFileIni& ini, const TxtToVcfConfigInfo& s) {
  ini.SetSection(u"txt_to_vcf");
  ini.SetInt(u"outFormatSel", s.GetOutFormatSel());
  ini.SetInt(u"encodeSel", s.GetEncodeSel());
  ini.SetInt(u"versionSel", s.GetVersionSel());
  ini.SetBool(u"combineCheck", s.GetCombineCheck());
  ini.SetBool(u"headerCheck", s.GetHeaderCheck());
  ini.SetString(u"headerSels", s.GetHeaderSels());
  ini.SetString(u"delimiter", s.GetDelimiterText());
}

// Does not choose a section: the caller must call SetSection first. The second arguments are the
// values used for absent keys, which leave header on and combine off.
void LoadTxt(const CFileIni& ini, TxtToVcfConfigInfo& s) {
  s.SetEncodeSel(ini.GetInt(u"encodeSel", 0));
  s.SetVersionSel(ini.GetInt(u"versionSel", 0));
  s.SetOutFormatSel(ini.GetInt(u"outFormatSel", 0));
  s.SetCombineCheck(ini.GetBool(u"combineCheck", false));
  s.SetHeaderCheck(ini.GetBool(u"headerCheck", true));
  // The separator must match the one GetHeaderSels joins with: {1, 2, 0, 13} is stored as 1-2-0-13
  // and split back here.
  s.SetHeaderSels(ini.GetStringList(u"headerSels", u"-"));
  s.SetDelimiterText(ini.GetString(u"delimiter"));
}

struct TxtRoundTrip {
  const char* name;
  int encode, version;
  bool combine, header;
  std::vector<int32_t> ids;
  char16_t delimiter;
};

class TxtSettingsFileTest : public ::testing::TestWithParam<TxtRoundTrip> {};

TEST_P(TxtSettingsFileTest, RoundTrip) {
  const auto& c = GetParam();
  // Declared first, so it is destroyed last, after both CFileIni objects that use a file in it.
  testsupport::TempFolder folder;
  TxtToVcfConfigInfo saved;
  saved.SetEncodeSel(c.encode);
  saved.SetVersionSel(c.version);
  saved.SetCombineCheck(c.combine);
  saved.SetHeaderCheck(c.header);
  saved.field_ids = c.ids;
  saved.delimiter = c.delimiter;
  CFileIni ini;
  ini.SetFilePath(folder.File(u"config.ini"));
  SaveTxt(ini, saved);

  TxtToVcfConfigInfo loaded;
  // A second object reads the file while the first is still alive, so the saved values must reach
  // config.ini without waiting for the writer's destruction.
  CFileIni reader;
  reader.SetFilePath(folder.File(u"config.ini"));
  reader.SetSection(u"txt_to_vcf");
  LoadTxt(reader, loaded);
  EXPECT_EQ(loaded.encoding, saved.encoding);
  EXPECT_EQ(loaded.version, saved.version);
  EXPECT_EQ(loaded.combine, c.combine);
  EXPECT_EQ(loaded.header, c.header);
  EXPECT_EQ(loaded.field_ids, c.ids);
  EXPECT_EQ(loaded.delimiter, c.delimiter);
  EXPECT_EQ(loaded.output_extension, u".vcf");
}

// The Defaults case also covers an empty id list, which must load as empty and not as a single 0.
// The lambda at the end names each test after its case, so names must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TxtSettingsFileTest,
    ::testing::Values(TxtRoundTrip{"Defaults", 0, 0, false, true, {}, u','},
                      TxtRoundTrip{"AnsiWithIds", 1, 1, true, false, {1, 2, 0, 13}, u';'},
                      // Blank-like delimiters sit inside brackets, so trimming cannot eat them.
                      TxtRoundTrip{"TabDelimiter", 0, 1, false, true, {7}, u'\t'},
                      TxtRoundTrip{"BlankDelimiter", 0, 0, false, true, {7, 13}, u' '}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFileTest, MissingFileGivesDefaults) {
  testsupport::TempFolder folder;
  CFileIni reader;
  reader.SetFilePath(folder.File(u"config.ini"));
  reader.SetSection(u"txt_to_vcf");
  TxtToVcfConfigInfo loaded;
  // Loading must replace this value: with no delimiter key in the file, SetDelimiterText ends at
  // the comma instead of keeping the bar.
  loaded.delimiter = u'|';
  LoadTxt(reader, loaded);
  EXPECT_EQ(loaded.encoding, "UTF-8");
  EXPECT_EQ(loaded.version, "3.0");
  EXPECT_TRUE(loaded.header);
  EXPECT_TRUE(loaded.field_ids.empty());
  EXPECT_EQ(loaded.delimiter, u',');
}

TEST(SettingsFileTest, VcfPageRoundTrip) {
  testsupport::TempFolder folder;
  VcfToExcelConfigInfo saved;
  // The format, header and combine values all differ from the fallbacks passed when loading (0,
  // true, false), so a key that was not stored would show up as a mismatch.
  saved.SetOutFormatSel(2);
  saved.SetHeaderCheck(false);
  saved.SetCombineCheck(true);
  saved.SetSelectedFieldIds(DefaultExportFieldIds());
  CFileIni ini;
  ini.SetFilePath(folder.File(u"config.ini"));
  ini.SetSection(u"vcf_to_excel");
  ini.SetInt(u"outFormatSel", saved.GetOutFormatSel());
  ini.SetBool(u"combineCheck", saved.GetCombineCheck());
  ini.SetBool(u"headerCheck", saved.GetHeaderCheck());
  ini.SetString(u"headerSels", saved.GetHeaderSels());

  VcfToExcelConfigInfo loaded;
  // The same CFileIni reads the values back, so the section chosen for writing still applies.
  loaded.SetOutFormatSel(ini.GetInt(u"outFormatSel", 0));
  loaded.SetHeaderCheck(ini.GetBool(u"headerCheck", true));
  loaded.SetCombineCheck(ini.GetBool(u"combineCheck", false));
  loaded.SetHeaderSels(ini.GetStringList(u"headerSels", u"-"));
  EXPECT_EQ(loaded.output_extension, u".txt");
  EXPECT_FALSE(loaded.header);
  EXPECT_TRUE(loaded.GetCombineCheck());
  EXPECT_EQ(loaded.export_field_ids, DefaultExportFieldIds());
}

}  // namespace
