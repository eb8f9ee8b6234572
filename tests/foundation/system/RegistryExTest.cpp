/*
 * Runs the registry wrapper against real keys under the current user, plus one read of a system
 * key. A CRegistryEx opens its key on construction and then works on one named value at a time,
 * which SetValueName changes. Tests that need a type or byte layout the wrapper would not write
 * itself store it through the Windows API first. Errors are compared by their full text, so
 * changing a message breaks these tests.
 */
#include "foundation/system/RegistryEx.h"

#include <stdexcept>
#include <string>

#include "foundation/text/FormatString.h"
#include "tests/support/GTest.h"

namespace {

// A fresh key under HKCU\Software for each test, removed afterwards.
class RegistryExTest : public ::testing::Test {
 protected:
  // The process id in the path keeps two test runs at the same time apart. The key has to exist
  // before a test starts, because constructing a CRegistryEx on a missing key throws.
  void SetUp() override {
    path_ = FormatString(u"Software\\ZavroTests\\Registry%u", GetCurrentProcessId());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }

  // Goes round CRegistryEx so that type, bytes and size can be chosen freely. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  void WriteRaw(const std::u16string& name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void WriteText(const std::u16string& name, DWORD type, const std::u16string& text) {
    WriteRaw(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
  }

  // The text of the exception fn throws, or "" when it throws none.
  template <typename Fn>
  static std::string ErrorOf(Fn fn) {
    // Only std::runtime_error is caught; another kind of exception would go on and fail the test.
    try {
      fn();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  std::u16string path_;
};

TEST_F(RegistryExTest, ValuesRoundTrip) {
  CRegistryEx reg(HKEY_CURRENT_USER, path_, u"text");
  reg.SetRegData(u"联系人 %d");
  EXPECT_EQ(reg.GetSz(), u"联系人 %d");
  reg.SetValueName(u"expand");
  reg.SetRegData(u"%TEMP%\\x", REG_EXPAND_SZ);
  EXPECT_EQ(reg.GetSz(), u"%TEMP%\\x");  // not expanded
  reg.SetValueName(u"empty");
  reg.SetRegData(u"");
  // A stored empty text is a value, so GetSz does not fall back to the default. GetDword treats it
  // differently and does give its default.
  EXPECT_EQ(reg.GetSz(u"default"), u"");
  reg.SetValueName(u"number");
  reg.SetRegData(DWORD{0xFFFFFFFF});
  // The result is signed, so a DWORD with all bits set reads as -1.
  EXPECT_EQ(reg.GetDword(5), -1);
  reg.SetValueName(u"bytes");
  const uint8_t bytes[] = {1, 0, 2, 0xFF};
  reg.SetRegData(bytes, sizeof(bytes));
  DWORD count = 0;
  const uint8_t* got = reg.GetBinary(&count);
  ASSERT_NE(got, nullptr);
  // The length is given because the data holds a zero byte, at which a plain literal would end.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), count), std::string("\x01\x00\x02\xFF", 4));
}

TEST_F(RegistryExTest, MissingValuesGiveTheDefault) {
  CRegistryEx reg(HKEY_CURRENT_USER, path_, u"absent");
  EXPECT_EQ(reg.GetSz(u"dflt"), u"dflt");
  EXPECT_EQ(reg.GetDword(42), 42);
  EXPECT_EQ(reg.GetBinary(), nullptr);
  // Deleting a value that is not there counts as success, while an empty value name is refused.
  EXPECT_TRUE(reg.DeleteValue());
  reg.SetValueName(u"");
  EXPECT_FALSE(reg.DeleteValue());
}

struct DwordCase {
  const char* label;
  DWORD type;
  std::string data;  // raw bytes
  int32_t expected;  // with default 77
};

std::string Utf16Bytes(const std::u16string& text) {
  // The size includes the terminator, two bytes per unit: "9" becomes (1 + 1) * 2 = 4 bytes.
  return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}

class RegistryExDword : public RegistryExTest, public ::testing::WithParamInterface<DwordCase> {};

TEST_P(RegistryExDword, ReadsByType) {
  const DwordCase& c = GetParam();
  WriteRaw(u"v", c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
  CRegistryEx reg(HKEY_CURRENT_USER, path_, u"v");
  EXPECT_EQ(reg.GetDword(77), c.expected) << c.label;
}

// Text is read like a number at the front of a string: leading blanks and a sign are accepted,
// "-34abc" stops at the letter, and a number too large ends at 2147483647. "abc" gives 0, and only
// the empty text gives the default 77.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryExDword,
    ::testing::Values(DwordCase{"dword", REG_DWORD, std::string("\x2A\x00\x00\x00", 4), 42},
                      // A one-digit text is four bytes with its terminator: still text.
                      DwordCase{"short text", REG_SZ, Utf16Bytes(u"9"), 9},
                      DwordCase{"text", REG_SZ, Utf16Bytes(u"12"), 12},
                      DwordCase{"signed text", REG_SZ, Utf16Bytes(u"  -34abc"), -34},
                      DwordCase{"expand text", REG_EXPAND_SZ, Utf16Bytes(u"19045"), 19045},
                      DwordCase{"empty text", REG_SZ, Utf16Bytes(u""), 77},
                      DwordCase{"letters", REG_SZ, Utf16Bytes(u"abc"), 0},
                      DwordCase{"huge", REG_SZ, Utf16Bytes(u"99999999999"), 2147483647}));

struct MismatchCase {
  DWORD type;
  std::string data;
};

class RegistryExDwordMismatch : public RegistryExTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(RegistryExDwordMismatch, OtherTypesThrow) {
  WriteRaw(u"v", GetParam().type, GetParam().data.data(), static_cast<DWORD>(GetParam().data.size()));
  CRegistryEx reg(HKEY_CURRENT_USER, path_, u"v");
  EXPECT_EQ(ErrorOf([&] { reg.GetDword(); }),
            FormatAString("Err:type not match(%d),v,CRegistryEx::GetDword", static_cast<int>(GetParam().type)));
}

// The first row is four bytes long like a DWORD and the last starts with the digit 1, yet both
// must throw: the stored type decides, not the size or content.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryExDwordMismatch,
                         ::testing::Values(MismatchCase{REG_BINARY, std::string("\x01\x02\x03\x04", 4)},
                                           MismatchCase{REG_QWORD, std::string(8, '\x01')},
                                           MismatchCase{REG_MULTI_SZ, std::string("1\0\0\0\0\0", 6)}));

TEST_F(RegistryExTest, TypeMismatchesThrow) {
  CRegistryEx reg(HKEY_CURRENT_USER, path_, u"n");
  reg.SetRegData(DWORD{3});
  // The number in the message is the stored type; 4 is REG_DWORD.
  EXPECT_EQ(ErrorOf([&] { reg.GetSz(); }), "Err:type not match(4),n,CRegistryEx::GetSz");
  EXPECT_EQ(ErrorOf([&] { reg.GetBinary(); }), "Err:type not match(4),n,CRegistryEx::GetBinary");
}

TEST_F(RegistryExTest, FirstStringOfAMultiString) {
  // The count of 9 units takes in the zeros: 3 + 1 + 3 + 1 and the one that ends the list. Without
  // it the string would stop after "one".
  const std::u16string multi(u"one\0two\0\0", 9);
  WriteRaw(u"m", REG_MULTI_SZ, multi.data(), static_cast<DWORD>(multi.size() * 2));
  CRegistryEx reg(HKEY_CURRENT_USER, path_, u"m");
  EXPECT_EQ(reg.GetSz(), u"one");
}

TEST_F(RegistryExTest, MissingKeyAndNoKeyThrow) {
  // Here the constructor itself throws, with 2, the Windows code for a file or key not found, in
  // the message.
  EXPECT_EQ(ErrorOf([&] { CRegistryEx reg(HKEY_CURRENT_USER, path_ + u"\\nope", u"v"); }),
            FormatAString("Err:2,%S\\nope,CRegistryEx::Key", path_));
  // An empty path is not an error at construction. The object simply holds no key, and the calls
  // below throw when they need one.
  CRegistryEx empty(HKEY_CURRENT_USER, u"", u"v");
  EXPECT_EQ(ErrorOf([&] { empty.GetSz(); }), "Err:hKey is null,v,CRegistryEx::GetSz");
  EXPECT_EQ(ErrorOf([&] { empty.DelSubHKey(u"x"); }), "Err:hKey ==NULL,CRegistryEx::DelSubHKey");
}

TEST_F(RegistryExTest, SubKeysAreDeleted) {
  HKEY sub = nullptr;
  // Creating the leaf also creates "tree" above it, so the recursive delete has a level to go
  // down.
  RegCreateKeyExW(HKEY_CURRENT_USER, (path_ + u"\\tree\\leaf").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub,
                  nullptr);
  RegCloseKey(sub);
  CRegistryEx reg(HKEY_CURRENT_USER, path_, u"keep");
  reg.SetRegData(u"still here");
  EXPECT_EQ(reg.DelSubHKey(u"missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg.DelSubHKeyRecurse(u"missing"), ERROR_FILE_NOT_FOUND);
  // An empty name would mean the key itself: refused, nothing lost.
  EXPECT_EQ(ErrorOf([&] { reg.DelSubHKeyRecurse(u""); }), "Err:empty sub-key,CRegistryEx::DelSubHKeyRecurse");
  EXPECT_EQ(ErrorOf([&] { reg.DelSubHKey(u""); }), "Err:empty sub-key,CRegistryEx::DelSubHKey");
  // Reading the value again shows that the refused calls did not touch the key itself.
  EXPECT_EQ(reg.GetSz(), u"still here");
  EXPECT_EQ(reg.DelSubHKeyRecurse(u"tree"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (path_ + u"\\tree").c_str(), 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
}

struct ViewCase {
  std::u16string path;
  bool use_64;
  bool os_64;
  REGSAM expected;
};

class RegistryExView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(RegistryExView, PicksTheViewFromThePath) {
  const ViewCase& c = GetParam();
  EXPECT_EQ(CRegistryEx::ViewFlagFor(c.path, c.use_64, c.os_64), c.expected);
}

// On a 64-bit system a path with Wow6432Node in it, in any letter case, gets the 32-bit view and
// another path the 64-bit one. On a 32-bit system, or when the 64-bit view is not asked for, no
// flag is added.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryExView,
                         ::testing::Values(ViewCase{u"SOFTWARE\\WoW6432Node\\X", true, true, KEY_WOW64_32KEY},
                                           ViewCase{u"software\\wow6432node", true, true, KEY_WOW64_32KEY},
                                           ViewCase{u"SOFTWARE\\X", true, true, KEY_WOW64_64KEY},
                                           ViewCase{u"SOFTWARE\\WOW6432NODE", true, false, 0},
                                           ViewCase{u"SOFTWARE\\X", false, true, 0}));

TEST(RegistryExSystem, ReadsTheVersionKeyInThe64BitView) {
  CRegistryEx reg(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", u"CurrentBuild");
  // CurrentBuild is stored as text, so this also takes the route that turns text into a number.
  // The default of 0 makes a missing value fail the check.
  EXPECT_GT(reg.GetDword(0), 0);
}

}  // namespace
