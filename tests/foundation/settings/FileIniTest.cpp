/*
 * Exercises the INI file wrapper against real files in a temporary folder, looking both at what
 * its getters return and at the bytes on disk. A CFileIni is first pointed at a file, then at a
 * section, and from then on reads and writes keys there. The tests cover the file's encoding,
 * values of unusual length, conversion between text and numbers, refused writes and the splitting
 * of lists.
 */
#include "foundation/settings/FileIni.h"

#include <windows.h>

#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// Gives each test its own ini_ on config.ini in a new temporary folder, with the section already
// chosen. Because temp_ is declared before ini_, it is destroyed after it.
class FileIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_.SetFilePath(temp_.File(u"config.ini"));
    ini_.SetSection(u"输出");
  }
  TempFolder temp_;
  CFileIni ini_;
};

TEST_F(FileIniTest, NewFileIsUtf16AndKeepsChineseText) {
  // No value has been written yet: pointing the object at a missing file is enough to create it
  // with just the UTF-16LE byte order mark.
  EXPECT_EQ(ReadFileBytes(temp_.File(u"config.ini")), "\xFF\xFE");
  ASSERT_TRUE(ini_.SetString(u"文件夹", u"D:\\联系人\\导出"));
  EXPECT_EQ(ini_.GetString(u"文件夹"), u"D:\\联系人\\导出");
  const std::string bytes = ReadFileBytes(temp_.File(u"config.ini"));
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_NE(bytes.find(std::string("\x54\x80\xFB\x7C", 4)), std::string::npos);  // 联系 in UTF-16LE

  // Pointing at the file again leaves it alone.
  CFileIni again;
  again.SetFilePath(temp_.File(u"config.ini"));
  again.SetSection(u"输出");
  EXPECT_EQ(again.GetString(u"文件夹"), u"D:\\联系人\\导出");
}

TEST_F(FileIniTest, AnsiFileKeepsItsEncoding) {
  const std::u16string path = temp_.File(u"ansi.ini");
  // The name is stored as code page 936 bytes without a byte order mark, so the texts below only
  // match where 936 is the system's ANSI code page.
  ASSERT_TRUE(WriteFileBytes(path, "[s]\r\nname=\xD5\xC5\xC8\xFD\r\n"));
  CFileIni ini;
  ini.SetFilePath(path);
  ini.SetSection(u"s");
  EXPECT_EQ(ini.GetString(u"name"), u"张三");
  ASSERT_TRUE(ini.SetString(u"other", u"李四"));
  EXPECT_EQ(ini.GetString(u"other"), u"李四");
  const std::string bytes = ReadFileBytes(path);
  EXPECT_NE(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_NE(bytes.find("\xC0\xEE\xCB\xC4"), std::string::npos);  // 李四 in code page 936
}

TEST_F(FileIniTest, LongValuesComeBackWhole) {
  // A long column mapping cut at 259 characters would end inside a number.
  std::u16string mapping;
  for (int i = 0; mapping.size() < 1500; ++i) mapping += u"列" + std::u16string(1, u'0' + i % 10) + u"=12345,";
  ASSERT_TRUE(ini_.SetString(u"map", mapping));
  EXPECT_EQ(ini_.GetString(u"map"), mapping);
  // The lengths sit around multiples of 260. A text of 259 units and its terminator exactly fill a
  // buffer of 260, and 519 does the same for 520; the Windows profile call returns the same count
  // for a text that just fits as for one it cut.
  for (size_t length : {258u, 259u, 260u, 519u}) {
    const std::u16string text(length, u'x');
    ASSERT_TRUE(ini_.SetString(u"len", text));
    EXPECT_EQ(ini_.GetString(u"len"), text) << length;
  }
}

TEST_F(FileIniTest, TypedValuesAsStored) {
  struct Case {
    std::u16string stored;
    bool as_bool;
    int32_t as_long;
    int64_t as_int64;
    double as_double;
  };
  // A number is read from the front of the text and stops at the first character that does not
  // belong, so "12abc" is 12 and "abc" is 0, not the default. A bool is true only above zero,
  // which makes "-1" false. A value too big for 32 bits stops at INT32_MAX in GetLong but stays
  // whole in GetInt64.
  const Case cases[] = {
      {u"2", true, 2, 2, 2.0},
      {u"1", true, 1, 1, 1.0},
      {u"0", false, 0, 0, 0.0},
      {u"-1", false, -1, -1, -1.0},
      {u"abc", false, 0, 0, 0.0},
      {u"12abc", true, 12, 12, 12.0},
      {u"3.75", true, 3, 3, 3.75},
      {u"9999999999", true, INT32_MAX, 9999999999LL, 9999999999.0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ini_.SetString(u"v", c.stored));
    // The default passed is the opposite of the expected answer, so a getter that fell back to it
    // would be caught. The 77 below serves the same end.
    EXPECT_EQ(ini_.GetBool(u"v", !c.as_bool), c.as_bool) << ini_.GetString(u"v").size();
    EXPECT_EQ(ini_.GetLong(u"v", 77), c.as_long);
    EXPECT_EQ(ini_.GetInt64(u"v", 77), c.as_int64);
    EXPECT_DOUBLE_EQ(ini_.GetDouble(u"v", 77), c.as_double);
  }
  // Empty and missing values give the default.
  ASSERT_TRUE(ini_.SetString(u"empty", u""));
  for (const char16_t* key : {u"empty", u"missing"}) {
    EXPECT_TRUE(ini_.GetBool(key, true));
    EXPECT_FALSE(ini_.GetBool(key, false));
    EXPECT_EQ(ini_.GetInt(key, 5), 5);
    EXPECT_EQ(ini_.GetLong(key, 6), 6);
    EXPECT_EQ(ini_.GetInt64(key, 7), 7);
    EXPECT_FLOAT_EQ(ini_.GetFloat(key, 1.5f), 1.5f);
    EXPECT_EQ(ini_.GetString(key, u"默认"), u"默认");
    EXPECT_TRUE(ini_.GetStringList(key, u",").empty());
  }
}

TEST_F(FileIniTest, WritersStoreTheirTexts) {
  struct Case {
    bool (*write)(CFileIni&);
    std::u16string text;
  };
  // SetByte keeps the low eight bits, so 300 is stored as 300 - 256 = 44. Floating values are
  // written with six decimals. Lists put the delimiter between items only, and an empty item keeps
  // its place, as in "1||3".
  const Case cases[] = {
      {[](CFileIni& i) { return i.SetBool(u"k", true); }, u"1"},
      {[](CFileIni& i) { return i.SetBool(u"k", false); }, u"0"},
      {[](CFileIni& i) { return i.SetByte(u"k", 300); }, u"44"},
      {[](CFileIni& i) { return i.SetInt(u"k", -42); }, u"-42"},
      {[](CFileIni& i) { return i.SetDword(u"k", 7u); }, u"7"},
      {[](CFileIni& i) { return i.SetInt64(u"k", -9000000000LL); }, u"-9000000000"},
      {[](CFileIni& i) { return i.SetDouble(u"k", 2.5); }, u"2.500000"},
      {[](CFileIni& i) { return i.SetFloat(u"k", 0.25f); }, u"0.250000"},
      {[](CFileIni& i) { return i.SetSz(u"k", u"文本"); }, u"文本"},
      {[](CFileIni& i) { return i.SetStringList(u"k", {u"a", u"b", u"c"}); }, u"a,b,c"},
      {[](CFileIni& i) { return i.SetDelimitedList(u"k", {u"1"}, u"|"); }, u"1"},
      {[](CFileIni& i) { return i.SetDelimitedList(u"k", {u"1", u"", u"3"}, u"|"); }, u"1||3"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.write(ini_));
    EXPECT_EQ(ini_.GetString(u"k"), c.text);
  }
  // The last row left "1||3" under the key, and reading it as a number stops at the first
  // delimiter.
  EXPECT_EQ(ini_.GetInt(u"k", 0), 1);
}

TEST_F(FileIniTest, LineBreaksCannotInjectKeys) {
  ASSERT_TRUE(ini_.SetString(u"a", u"safe"));
  // A line break would end the entry and turn the rest into a section or key of its own. The write
  // is refused whole, for a bare line feed too, and the earlier value stays.
  EXPECT_FALSE(ini_.SetString(u"a", u"x\r\n[other]\r\nb=1"));
  EXPECT_FALSE(ini_.SetString(u"a", u"x\nb=1"));
  EXPECT_EQ(ini_.GetString(u"a"), u"safe");
  EXPECT_EQ(ini_.GetString(u"b", u"none"), u"none");
}

TEST(FileIniRefusalTest, MissingFolderRefusesWrites) {
  TempFolder temp;
  CFileIni ini;
  ini.SetFilePath(temp.File(u"no-such-folder\\config.ini"));
  ini.SetSection(u"s");
  EXPECT_FALSE(ini.SetString(u"k", u"v"));
  EXPECT_EQ(ini.GetString(u"k", u"d"), u"d");
}

TEST(FileIniSplitTest, SplitsAndTrims) {
  struct Case {
    std::u16string text, delimiters;
    std::vector<std::u16string> pieces;
  };
  // The delimiters are a set of single characters, not one string. Each piece is trimmed and empty
  // ones are kept, so "a,b," gives three pieces and "," gives two. With no delimiters the text
  // comes back as one piece.
  const Case cases[] = {
      {u" a , b ", u",", {u"a", u"b"}},
      {u"a,b,", u",", {u"a", u"b", u""}},
      {u",", u",", {u"", u""}},
      {u"a;b,c", u",;", {u"a", u"b", u"c"}},  // every character of the set, nothing skipped
      {u"\t甲 |乙", u"|", {u"甲", u"乙"}},
      {u"abc", u"", {u"abc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CFileIni::Split(c.text, c.delimiters), c.pieces);
  EXPECT_EQ(CFileIni::Trim(u"  \tx\t  "), u"x");
  EXPECT_EQ(CFileIni::Trim(u" \t x \r\n"), u"x");
  EXPECT_EQ(CFileIni::Trim(u"\r\n"), u"");
}

TEST_F(FileIniTest, StringListRoundTrip) {
  ASSERT_TRUE(ini_.SetString(u"x", u" a , b "));
  EXPECT_EQ(ini_.GetStringList(u"x", u","), (std::vector<std::u16string>{u"a", u"b"}));
  ASSERT_TRUE(ini_.SetStringList(u"cols", {u"姓名", u"手机", u"邮箱"}));
  EXPECT_EQ(ini_.GetStringList(u"cols", u","), (std::vector<std::u16string>{u"姓名", u"手机", u"邮箱"}));
}

}  // namespace
