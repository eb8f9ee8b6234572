// Conversions between the program's three text forms: UTF-16 (everything
// shown or handed to Win32), UTF-8 (JSON, the web, files, the contact table)
// and the system's ANSI code page (legacy text). All run on
// MultiByteToWideChar / WideCharToMultiByte and are safe from any thread.
//
// The reporting forms return false on failure, leave the output as it was
// and, when asked, set an error text naming the conversion:
//   "Err:%s,无法获取转换大小,%d" or "Err:%s,转换长度不一致,%d!=%d,%d".
// Invalid input bytes are replaced by U+FFFD rather than failing the whole
// text, so no user text is ever dropped for one bad byte.
#pragma once

#include <string>
#include <string_view>

bool Unicode2Utf8(std::u16string_view text, std::string& out, std::u16string* error = nullptr);
bool Utf82Unicode(std::string_view text, std::u16string& out, std::u16string* error = nullptr);
// From the ANSI code page (CP_ACP).
bool Acsi2WideByte(std::string_view text, std::u16string& out, std::u16string* error = nullptr);
// To the ANSI code page (CP_ACP), the same code page its readers use; a
// character the code page lacks becomes its default character.
bool WideByte2Acsi(std::u16string_view text, std::string& out, std::u16string* error = nullptr);
bool Acsi2Utf8(std::string_view text, std::string& out, std::u16string* error = nullptr);
bool Utf82Acsi(std::string_view text, std::string& out, std::u16string* error = nullptr);

// Value forms: the converted text, or the empty text on failure.
std::string Unicode2Utf8Str(std::u16string_view text);
std::u16string Utf82UnicodeStr(std::string_view text);
std::u16string Acsi2WideByteStr(std::string_view text);
std::string WideByte2AcsiStr(std::u16string_view text);
std::string Acsi2Utf8Str(std::string_view text);
std::string Utf82AcsiStr(std::string_view text);

inline std::string W2Utf8(std::u16string_view text) { return Unicode2Utf8Str(text); }
inline std::u16string Utf82W(std::string_view text) { return Utf82UnicodeStr(text); }
inline std::u16string Acsi2W(std::string_view text) { return Acsi2WideByteStr(text); }
inline std::string W2Acsi(std::u16string_view text) { return WideByte2AcsiStr(text); }
