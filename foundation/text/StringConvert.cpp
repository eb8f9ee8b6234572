/*
 * Converts text between UTF-16, UTF-8 and the ANSI code page. A reporting function picks a code
 * page and the name its error text shows, then hands over to ToWide or FromWide, which first ask
 * Win32 for the size and then convert in a second call. Conversions between the two narrow forms
 * run through a local UTF-16 string. The value forms wrap the reporting ones and drop the error
 * text.
 */
#include "foundation/text/StringConvert.h"

#include <windows.h>

#include <climits>
#include <vector>

#include "foundation/text/FormatString.h"

namespace {

// The caller builds the text before this call, so a failure formats its message even when error is
// null.
void SetError(std::u16string* error, std::u16string text) {
  if (error) *error = std::move(text);
}

bool ToWide(UINT code_page, const char16_t* name, std::string_view text, std::u16string& out, std::u16string* error) {
  // Win32 answers 0 for a zero length, which would look like a failure below, so empty text
  // succeeds here.
  if (text.empty()) {
    out.clear();
    return true;
  }
  // The Win32 length is an int, and -1 there means zero-terminated text, so a larger size must not
  // reach the cast.
  if (text.size() > INT_MAX) {
    SetError(error, FormatString(u"Err:%s,无法获取转换大小,%d", name, ERROR_INVALID_PARAMETER));
    return false;
  }
  const int length = static_cast<int>(text.size());
  // The length is passed explicitly, so embedded zeros are converted and no terminator is counted.
  // The UTF-8 bytes E4 B8 AD give a size of 1.
  const int size = MultiByteToWideChar(code_page, 0, text.data(), length, nullptr, 0);
  if (size <= 0) {
    SetError(error, FormatString(u"Err:%s,无法获取转换大小,%d", name, GetLastError()));
    return false;
  }
  std::u16string buffer(static_cast<size_t>(size), u'\0');
  const int written = MultiByteToWideChar(code_page, 0, text.data(), length, buffer.data(), size);
  if (written != size) {
    SetError(error, FormatString(u"Err:%s,转换长度不一致,%d!=%d,%d", name, written, size, GetLastError()));
    return false;
  }
  // out is assigned only here, after both calls succeeded, which keeps the caller's text intact on
  // failure.
  out = std::move(buffer);
  return true;
}

bool FromWide(UINT code_page, const char16_t* name, std::u16string_view text, std::string& out, std::u16string* error) {
  if (text.empty()) {
    out.clear();
    return true;
  }
  if (text.size() > INT_MAX) {
    SetError(error, FormatString(u"Err:%s,无法获取转换大小,%d", name, ERROR_INVALID_PARAMETER));
    return false;
  }
  const int length = static_cast<int>(text.size());
  // The last two arguments must stay null: with CP_UTF8 Win32 rejects a default character or a
  // used-default flag. The single unit U+4E2D gives a size of 3 for UTF-8.
  const int size = WideCharToMultiByte(code_page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) {
    SetError(error, FormatString(u"Err:%s,无法获取转换大小,%d", name, GetLastError()));
    return false;
  }
  std::string buffer(static_cast<size_t>(size), '\0');
  const int written = WideCharToMultiByte(code_page, 0, text.data(), length, buffer.data(), size, nullptr, nullptr);
  if (written != size) {
    SetError(error, FormatString(u"Err:%s,转换长度不一致,%d!=%d,%d", name, written, size, GetLastError()));
    return false;
  }
  out = std::move(buffer);
  return true;
}

}  // namespace

bool Unicode2Utf8(std::u16string_view text, std::string& out, std::u16string* error) {
  return FromWide(CP_UTF8, u"Unicode2Utf8", text, out, error);
}

bool Utf82Unicode(std::string_view text, std::u16string& out, std::u16string* error) {
  return ToWide(CP_UTF8, u"Utf82Unicode", text, out, error);
}

bool Acsi2WideByte(std::string_view text, std::u16string& out, std::u16string* error) {
  return ToWide(CP_ACP, u"Acsi2WideByte", text, out, error);
}

bool WideByte2Acsi(std::u16string_view text, std::string& out, std::u16string* error) {
  return FromWide(CP_ACP, u"WideByte2Acsi", text, out, error);
}

bool Acsi2Utf8(std::string_view text, std::string& out, std::u16string* error) {
  std::u16string wide;
  // The second step runs only if the first succeeded, so the error names the step that failed,
  // Acsi2WideByte or Unicode2Utf8. The input is fully read before out is written.
  return Acsi2WideByte(text, wide, error) && Unicode2Utf8(wide, out, error);
}

bool Utf82Acsi(std::string_view text, std::string& out, std::u16string* error) {
  std::u16string wide;
  return Utf82Unicode(text, wide, error) && WideByte2Acsi(wide, out, error);
}

namespace {

// The value form of a reporting conversion: its output, or empty on failure.
template <typename Out, typename In>
Out ValueForm(bool (*convert)(In, Out&, std::u16string*), In text) {
  // A function pointer carries no default arguments, so the null error must be passed explicitly.
  // Empty input also gives an empty result, so only the reporting forms tell the two apart.
  Out out;
  return convert(text, out, nullptr) ? out : Out();
}

}  // namespace

std::string Unicode2Utf8Str(std::u16string_view text) { return ValueForm(&Unicode2Utf8, text); }
std::u16string Utf82UnicodeStr(std::string_view text) { return ValueForm(&Utf82Unicode, text); }
std::u16string Acsi2WideByteStr(std::string_view text) { return ValueForm(&Acsi2WideByte, text); }
std::string WideByte2AcsiStr(std::u16string_view text) { return ValueForm(&WideByte2Acsi, text); }
std::string Acsi2Utf8Str(std::string_view text) { return ValueForm(&Acsi2Utf8, text); }
std::string Utf82AcsiStr(std::string_view text) { return ValueForm(&Utf82Acsi, text); }
