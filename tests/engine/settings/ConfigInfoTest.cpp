/*
 * Checks how conversion settings are filled from page controls, turned into texts, indexes and job
 * options, and copied. A fake page holds combo selections and check states by control name, and a
 * config built with its address pulls them in when ReadFromPage is called. Other tests use configs
 * without a page and go through fields, setters and getters directly. Much of the checking is
 * about input outside the known choices: some paths keep the old value, others fall back to a
 * default.
 */
#include <map>

#include "engine/settings/PageControls.h"
#include "engine/settings/ToVcfConfigInfo.h"
#include "engine/settings/VcfToExcelConfigInfo.h"
#include "tests/support/GTest.h"

namespace {

// Stands in for a settings page. A control the test did not register reads as no selection (-1) or
// as unchecked, so a test lists only the controls it cares about.
class FakePage : public PageControls {
 public:
  std::map<std::u16string, int> combos;
  std::map<std::u16string, bool> checks;
  int GetSelectedIndex(std::u16string_view name) const override {
    // The map's default comparison needs a std::u16string key, so the view is copied first. Using
    // find rather than operator[] also keeps the lookup const and adds no entry for an unknown
    // name.
    auto it = combos.find(std::u16string(name));
    return it == combos.end() ? -1 : it->second;
  }
  bool IsChecked(std::u16string_view name) const override {
    auto it = checks.find(std::u16string(name));
    return it != checks.end() && it->second;
  }
  // Switches share the checks map, so a test sets a switch such as btn_switch there.
  bool GetSwitchState(std::u16string_view name) const override { return IsChecked(name); }
};

struct ToVcfPageCase {
  int encoding_sel, version_sel;
  std::string encoding, version;
};

class ToVcfReadFromPageTest : public ::testing::TestWithParam<ToVcfPageCase> {};

TEST_P(ToVcfReadFromPageTest, CombosMapToTexts) {
  FakePage page;
  page.combos = {{u"cbx_encoding", GetParam().encoding_sel}, {u"cbx_card_version", GetParam().version_sel},
                 {u"cbx_out_file_path", 1}};
  page.checks = {{u"check_combine", false}, {u"check_header", true}};
  ExcelToVcfConfigInfo config(&page);
  config.encoding = "ANSI";  // a combo without a known selection keeps it
  // Starting from texts other than the defaults separates "kept" from "reset": with selections
  // -1/-1 or 2/5 the result must stay ANSI and 2.1, where a reset would give UTF-8 and 3.0.
  config.version = "2.1";
  config.ReadFromPage();
  EXPECT_EQ(config.encoding, GetParam().encoding);
  EXPECT_EQ(config.version, GetParam().version);
  EXPECT_EQ(config.output_extension, u".vcf");
  EXPECT_FALSE(config.combine);
  EXPECT_TRUE(config.header);
  EXPECT_EQ(config.output_folder_index, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToVcfReadFromPageTest,
                         ::testing::Values(ToVcfPageCase{0, 0, "UTF-8", "3.0"}, ToVcfPageCase{1, 1, "ANSI", "2.1"},
                                           ToVcfPageCase{-1, -1, "ANSI", "2.1"}, ToVcfPageCase{2, 5, "ANSI", "2.1"}));

// What a job writes with, from the settings' texts: a text no page gives
// reads as the settings file reads it, the default.
struct OptionsCase {
  std::string encoding, version;
  VcfCharset charset;
  VCardVersion card_version;
};

class ToVcfOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ToVcfOptionsTest, TextsBecomeTheJobsOptions) {
  TxtToVcfConfigInfo config;
  config.encoding = GetParam().encoding;
  config.version = GetParam().version;
  // The ids are out of order and include a 0, so sorting them or dropping the zero on the way to
  // the options would fail the test.
  config.field_ids = {1, 0, 13};
  config.header = false;
  const VcfOptions options = config.GetVcfOptions();
  EXPECT_EQ(options.charset, GetParam().charset);
  EXPECT_EQ(options.version, GetParam().card_version);
  EXPECT_EQ(options.field_ids, (std::vector<int32_t>{1, 0, 13}));
  EXPECT_FALSE(options.header);
}

// The last case has texts outside the known ones: GBK and 4.0 give the same options as UTF-8 and
// 3.0.
INSTANTIATE_TEST_SUITE_P(Cases, ToVcfOptionsTest,
                         ::testing::Values(OptionsCase{"UTF-8", "3.0", VcfCharset::kUtf8, kVCard30},
                                           OptionsCase{"ANSI", "2.1", VcfCharset::kAnsi, kVCard21},
                                           OptionsCase{"GBK", "4.0", VcfCharset::kUtf8, kVCard30}));

TEST(ConfigInfoTest, OutputFolderIndexKeptWithoutSelection) {
  // With no combos registered the fake returns -1 for the folder combo, and that must not
  // overwrite the stored 1.
  FakePage page;
  TxtToVcfConfigInfo config(&page);
  config.output_folder_index = 1;
  config.ReadFromPage();
  EXPECT_EQ(config.output_folder_index, 1);
}

TEST(ConfigInfoTest, ReadFromPageWithoutPageChangesNothing) {
  VcfToExcelConfigInfo config;
  config.output_extension = u".xlsx";
  config.ReadFromPage();
  EXPECT_EQ(config.output_extension, u".xlsx");
}

TEST(ConfigInfoTest, VcfToExcelReadFromPage) {
  FakePage page;
  page.combos = {{u"cbx_out_type", 1}, {u"cbx_out_file_path", 0}};
  page.checks = {{u"btn_switch", false}, {u"check_combine", true}};
  VcfToExcelConfigInfo config(&page);
  config.ReadFromPage();
  EXPECT_EQ(config.output_extension, u".xlsx");
  EXPECT_FALSE(config.header);
  EXPECT_TRUE(config.GetCombineCheck());
  // An unknown output type is not kept, unlike an unknown encoding: index 7 replaces .xlsx with
  // .txt.
  page.combos[u"cbx_out_type"] = 7;
  config.ReadFromPage();
  EXPECT_EQ(config.output_extension, u".txt");
}

TEST(ConfigInfoTest, HeaderSelsText) {
  ToVcfConfigInfo config;
  EXPECT_EQ(config.GetHeaderSels(), u"");
  config.field_ids = {1, 2, 0, 13};
  EXPECT_EQ(config.GetHeaderSels(), u"1-2-0-13");
  // The text splits at each dash into five pieces: "7" gives 7, " 13" gives 13 despite the blank,
  // "x" gives 0, "12abc" gives 12 from its leading digits, and the empty piece after the last dash
  // gives 0.
  config.SetHeaderSels(SplitFieldIdText(u"7- 13-x-12abc-"));
  EXPECT_EQ(config.field_ids, (std::vector<int32_t>{7, 13, 0, 12, 0}));
  // Empty text is no ids at all, not one empty piece read as 0.
  EXPECT_TRUE(SplitFieldIdText(u"").empty());
}

TEST(ConfigInfoTest, HasHeaderSelection) {
  ToVcfConfigInfo config;
  EXPECT_FALSE(config.HasHeaderSelection());
  // For the to-VCF settings a 0 does not count as a selected field, so at least one other id is
  // needed.
  config.field_ids = {0, 0, 0};
  EXPECT_FALSE(config.HasHeaderSelection());
  config.field_ids = {0, 7};
  EXPECT_TRUE(config.HasHeaderSelection());
  VcfToExcelConfigInfo vcf;
  EXPECT_FALSE(vcf.HasHeaderSelection());
  // Here the list only has to be non-empty: a single 0 counts as a selection.
  vcf.SetSelectedFieldIds({0});
  EXPECT_TRUE(vcf.HasHeaderSelection());
}

struct DelimiterCase {
  const char16_t* stored;
  char16_t delimiter;
};

class DelimiterTextTest : public ::testing::TestWithParam<DelimiterCase> {};

TEST_P(DelimiterTextTest, SecondCharacterOfBracketedText) {
  TxtToVcfConfigInfo config;
  // A start value that no case expects shows that refused text sets a comma instead of leaving the
  // delimiter alone.
  config.delimiter = u'|';
  config.SetDelimiterText(GetParam().stored);
  EXPECT_EQ(config.delimiter, GetParam().delimiter);
}

// The accepted texts are exactly three characters long. Those of two, one, four or zero characters
// give the comma.
INSTANTIATE_TEST_SUITE_P(Cases, DelimiterTextTest,
                         ::testing::Values(DelimiterCase{u"[;]", u';'}, DelimiterCase{u"[\t]", u'\t'},
                                           DelimiterCase{u"[;", u','}, DelimiterCase{u";", u','},
                                           DelimiterCase{u"[ab]", u','}, DelimiterCase{u"", u','}));

TEST(ConfigInfoTest, SelectionIndexes) {
  ToVcfConfigInfo config;
  config.SetEncodeSel(1);
  EXPECT_EQ(config.encoding, "ANSI");
  EXPECT_EQ(config.GetEncodeSel(), 1);
  // Unlike ReadFromPage, the setter does not keep the old text: index 4 turns ANSI into UTF-8.
  config.SetEncodeSel(4);
  EXPECT_EQ(config.encoding, "UTF-8");
  config.SetVersionSel(1);
  EXPECT_EQ(config.GetVersionSel(), 1);
  config.SetVersionSel(-1);
  EXPECT_EQ(config.version, "3.0");
  config.output_extension = u".x";
  // The to-VCF output has one format, so index 3 still gives .vcf.
  config.SetOutFormatSel(3);
  EXPECT_EQ(config.output_extension, u".vcf");
  TxtToVcfConfigInfo txt;
  txt.delimiter = u';';
  EXPECT_EQ(txt.GetDelimiterText(), u"[;]");

  VcfToExcelConfigInfo vcf;
  for (int i : {0, 1, 2}) {
    vcf.SetOutFormatSel(i);
    EXPECT_EQ(vcf.GetOutFormatSel(), i);
  }
  // The previous index was 2, so .csv shows a fallback to the default rather than a kept value.
  vcf.SetOutFormatSel(9);
  EXPECT_EQ(vcf.output_extension, u".csv");
  vcf.output_extension = u".XLSX";
  EXPECT_EQ(vcf.GetOutFormatSel(), 0) << "extensions compare exactly";
}

TEST(ConfigInfoTest, CopiesAreIndependent) {
  ExcelToVcfConfigInfo page_settings;
  page_settings.field_ids = {1, 2};
  page_settings.header_line = 3;
  ExcelToVcfConfigInfo copy(page_settings);
  // Growing the original after the copy shows that the copy owns its id list, which stays at two
  // entries.
  page_settings.field_ids.push_back(13);
  EXPECT_EQ(copy.field_ids.size(), 2u);
  EXPECT_EQ(copy.header_line, 3);
}

}  // namespace
