/*
 * Stores typed values as text in one section of an INI file and converts them back on reading. The
 * setters format their value and pass through Write, which refuses what the file cannot hold on
 * one line. Apart from GetInt, the getters fetch the text with GetString and parse it here, so a
 * missing key and an empty value both lead to the default. SetFilePath and SetSection have to come
 * before reading or writing, because each access uses the path and section held at that moment.
 */
#include "foundation/settings/FileIni.h"

#include <windows.h>

#include <charconv>
#include <limits>

#include "foundation/text/FormatString.h"
#include "foundation/text/StringHelpers.h"

namespace {

// The number at the start of a text as the C runtime's _wtoi64 reads it:
// leading blanks, a sign, digits up to the first other character; 0 when
// there are none. Out-of-range values stop at the type's limits.
int64_t LeadingInteger(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  uint64_t value = 0;
  // The limit is a magnitude, and the negative range reaches one further: 9223372036854775808
  // against 9223372036854775807.
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : std::numeric_limits<int64_t>::max();
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const unsigned digit = text[i] - u'0';
    // Tested before multiplying, so value never passes the limit. With the positive limit, value
    // 922337203685477580 may still take a 7, but for an 8 the right side is 922337203685477579 and
    // the result is clamped.
    if (value > (limit - digit) / 10) {
      value = limit;
      break;
    }
    value = value * 10 + digit;
  }
  // The minimum is returned directly because its magnitude has no positive int64_t to negate.
  if (negative) return value == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value);
  return static_cast<int64_t>(value);
}

// Clamps instead of wrapping: a stored 3000000000 read by GetLong gives 2147483647.
int32_t ToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The number at the start of a text as _wtof reads it; 0 when there is none.
double LeadingDouble(const std::u16string& text) {
  std::string narrow;
  // from_chars works on narrow characters. No number continues past a non-ASCII character, so
  // copying stops there.
  for (char16_t c : text) {
    if (c > 0x7F) break;
    narrow.push_back(static_cast<char>(c));
  }
  size_t i = narrow.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  // from_chars accepts a leading minus but not a plus, so the plus is skipped here.
  if (narrow[i] == '+') ++i;
  double value = 0;
  // from_chars ignores the locale, so the decimal point is "." on every system. It stops at the
  // first character that does not fit, so "12.5px" gives 12.5, and it leaves value at 0 when there
  // is no number.
  std::from_chars(narrow.data() + i, narrow.data() + narrow.size(), value);
  return value;
}

}  // namespace

void CFileIni::SetFilePath(const std::u16string& path) {
  file_path_ = path;
  // The path is kept in every case; a folder at that path also counts as existing, so nothing is
  // created then.
  if (path.empty() || GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  // A file that starts with the UTF-16LE mark makes the profile functions
  // store Unicode text.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CREATE_NEW fails if another process made the file after the check above, so that file's
  // content is not overwritten.
  if (file == INVALID_HANDLE_VALUE) return;
  static const unsigned char kMark[2] = {0xFF, 0xFE};
  DWORD written = 0;
  WriteFile(file, kMark, sizeof kMark, &written, nullptr);
  CloseHandle(file);
}

bool CFileIni::Write(const std::u16string& key, const std::u16string& text) {
  if (file_path_.empty() || key.empty()) return false;
  // A line break would start a new line in the file, and a NUL would end the text at c_str(),
  // storing a shortened value while reporting success.
  if (text.find_first_of(u"\r\n", 0, 2) != std::u16string::npos || text.find(u'\0') != std::u16string::npos) {
    return false;
  }
  return WritePrivateProfileStringW(section_.c_str(), key.c_str(), text.c_str(), file_path_.c_str()) == TRUE;
}

bool CFileIni::SetString(const std::u16string& key, const std::u16string& text) { return Write(key, text); }

// A null text is stored as an empty value, which the readers then treat like a missing key.
bool CFileIni::SetSz(const std::u16string& key, const char16_t* text) {
  return Write(key, text ? std::u16string(text) : std::u16string());
}

bool CFileIni::SetBool(const std::u16string& key, bool value) { return Write(key, value ? u"1" : u"0"); }

bool CFileIni::SetInt(const std::u16string& key, int32_t value) { return Write(key, FormatString(u"%d", value)); }

// Values above 2147483647 are written as negative numbers: 4294967295 becomes "-1". GetLong reads
// that as -1, and a cast to uint32_t restores the value.
bool CFileIni::SetDword(const std::u16string& key, uint32_t value) {
  return Write(key, FormatString(u"%d", static_cast<int32_t>(value)));
}

// The mask keeps the result in 0 to 255: 300 is stored as 44 and -1 as 255.
bool CFileIni::SetByte(const std::u16string& key, int32_t value) {
  return Write(key, FormatString(u"%d", value & 0xFF));
}

bool CFileIni::SetInt64(const std::u16string& key, int64_t value) { return Write(key, FormatString(u"%I64i", value)); }

// "%f" writes six decimals, so 0.1234567 is stored as 0.123457.
bool CFileIni::SetFloat(const std::u16string& key, float value) { return Write(key, FormatString(u"%f", value)); }

bool CFileIni::SetDouble(const std::u16string& key, double value) { return Write(key, FormatString(u"%f", value)); }

// Items are joined without escaping, so an item that contains the delimiter reads back as several.
// GetStringList treats its delimiters as a set of characters: "a; b" read with "; " gives "a", ""
// and "b".
bool CFileIni::SetDelimitedList(const std::u16string& key, const std::vector<std::u16string>& list,
                                const std::u16string& delimiter) {
  std::u16string joined;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) joined += delimiter;
    joined += list[i];
  }
  return Write(key, joined);
}

bool CFileIni::SetStringList(const std::u16string& key, const std::vector<std::u16string>& list) {
  return SetDelimitedList(key, list, u",");
}

std::u16string CFileIni::GetString(const std::u16string& key, const std::u16string& default_value) const {
  if (file_path_.empty() || key.empty()) return default_value;
  // The profile function cuts a value to the buffer and returns size - 1
  // then; the buffer grows until the whole value fits.
  for (DWORD size = 260;; size *= 2) {
    std::u16string buffer(size, u'\0');
    const DWORD got =
        GetPrivateProfileStringW(section_.c_str(), key.c_str(), u"", buffer.data(), size, file_path_.c_str());
    // The empty fallback passed to the system makes a missing key and an empty value look the
    // same: both return 0 characters.
    if (got == 0) return default_value;
    // With 260 characters of room, a result of 259 may be cut, so only a shorter one is accepted
    // and the next round uses 520. The upper bound on size ends the growth.
    if (got < size - 1 || size >= (1u << 24)) {
      buffer.resize(got);
      return buffer;
    }
  }
}

// Text without a leading number counts as 0, so "true" gives false, as does "-1"; "2" gives true.
bool CFileIni::GetBool(const std::u16string& key, bool default_value) const {
  const std::u16string text = GetString(key);
  if (text.empty()) return default_value;
  return LeadingInteger(text) >= 1;
}

int32_t CFileIni::GetInt(const std::u16string& key, int32_t default_value) const {
  // This getter does not go through GetString, so it needs its own check of path and key.
  if (file_path_.empty() || key.empty()) return default_value;
  return static_cast<int32_t>(GetPrivateProfileIntW(section_.c_str(), key.c_str(), default_value, file_path_.c_str()));
}

// Unlike GetInt, this parses the text here, so out-of-range numbers stop at the int32_t limits.
int32_t CFileIni::GetLong(const std::u16string& key, int32_t default_value) const {
  const std::u16string text = GetString(key);
  return text.empty() ? default_value : ToInt32(LeadingInteger(text));
}

int64_t CFileIni::GetInt64(const std::u16string& key, int64_t default_value) const {
  const std::u16string text = GetString(key);
  return text.empty() ? default_value : LeadingInteger(text);
}

float CFileIni::GetFloat(const std::u16string& key, float default_value) const {
  const std::u16string text = GetString(key);
  return text.empty() ? default_value : static_cast<float>(LeadingDouble(text));
}

double CFileIni::GetDouble(const std::u16string& key, double default_value) const {
  const std::u16string text = GetString(key);
  return text.empty() ? default_value : LeadingDouble(text);
}

std::vector<std::u16string> CFileIni::GetStringList(const std::u16string& key,
                                                    const std::u16string& delimiters) const {
  const std::u16string text = GetString(key);
  // Split would turn an empty text into a list with one empty piece, so the empty case is answered
  // first.
  if (text.empty()) return {};
  return Split(text, delimiters);
}

std::vector<std::u16string> CFileIni::Split(const std::u16string& text, const std::u16string& delimiters) {
  std::vector<std::u16string> pieces;
  size_t start = 0;
  for (;;) {
    // With no delimiters the whole text comes back as a single trimmed piece.
    const size_t found = delimiters.empty() ? std::u16string::npos : text.find_first_of(delimiters, start);
    if (found == std::u16string::npos) {
      // After a trailing delimiter start equals the text's size, where substr is still valid and
      // yields the last, empty piece.
      pieces.push_back(Trim(text.substr(start)));
      return pieces;
    }
    pieces.push_back(Trim(text.substr(start, found - start)));
    // One character: with a set of several delimiters, skipping the set's
    // length would eat the start of the next piece.
    start = found + 1;
  }
}

std::u16string CFileIni::Trim(const std::u16string& text) { return TrimString(text); }
