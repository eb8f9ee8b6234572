// Charset conversion on glibc iconv: every cell of a ColumnTable is UTF-8,
// input files arrive in UTF-8, UTF-16 or the system's ANSI code page, and
// ANSI vCard output must be in that code page. All texts here are byte
// strings; UTF-16 results are byte strings of 16-bit code units.
//
// Each call opens and closes its own descriptor, so every function is safe
// from any thread. Failures are reported by false only and leave the output
// as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/Utf8.h"

enum CharsetCode : int32_t {
  kCharsetAnsi = 0,  // the system's ANSI code page
  kCharsetUtf8 = 1,
  kCharsetUtf16Le = 2,
  kCharsetUtf16Be = 3,
};

// The iconv name of a charset code: code 0 gives SystemCodePageName(); an
// unknown code gives the empty text.
std::string CharsetName(int32_t code);
// "CP" + the ANSI code page (CP936 on a Chinese system), or "UTF-8" when the
// code page is UTF-8. Never iconv's empty name, which would mean the Unix
// locale's charset rather than the system's.
const std::string& SystemCodePageName();

// Converts the whole input from source to target. False when either name is
// empty or unknown to iconv, when the input holds a sequence invalid in the
// source or ends inside one, or when a character has no form in the target.
bool IconvConvert(std::string_view target, std::string_view source, std::string_view input, std::string& out);

// From a known source charset code to a target code; nothing is guessed.
bool ConvertCharset(int32_t target, int32_t source, std::string_view input, std::string& out);

// UTF-8 to the ANSI code page within the text's own buffer (no second copy
// of a large text). On failure the text is left partly converted: callers
// drop it.
bool ConvertUtf8ToAnsiInPlace(std::string& text);

// kCharsetUtf16Le or kCharsetUtf16Be when the text, without a byte-order
// mark, shows the alternating NUL bytes of UTF-16 with ASCII in it (which
// UTF-8 would take, NULs and all); -1 otherwise. Looks at the first 4 KiB.
int32_t DetectUnmarkedUtf16(std::string_view text);

// Detects the input's charset and converts to the target code. A UTF-16 or
// UTF-8 byte-order mark names the source and is removed; without one,
// unmarked UTF-16 (DetectUnmarkedUtf16) is taken as such, and anything else
// is tried as UTF-8, then as the system code page. False for an empty
// input, an unknown target, or when no source converts.
bool DetectAndConvertCharset(int32_t target, std::string_view input, std::string& out);

// DetectAndConvertCharset with the result in place of the text (unchanged
// on failure). A text already valid in the target (UTF-8 without a mark
// bound for UTF-8) stays where it is, without a conversion or a copy.
bool DetectAndConvertCharsetInPlace(int32_t target, std::string& text);

// The bytes of a charset named as a vCard's CHARSET parameter names it
// (letter case aside) in UTF-8. A name is read as the charset its writers
// use: GB2312 and GBK as GB18030, which holds them; Shift_JIS as CP932,
// whose 0x5C is a backslash, not a yen sign; Big5 as CP950 and EUC-KR as
// CP949, the phones' supersets.
// False, out unchanged, for UTF-8 itself, an unknown name or bytes the
// charset does not hold.
bool ConvertNamedCharsetToUtf8(std::string_view charset, std::string_view input, std::string& out);

// Whether bytes that are not all valid UTF-8 are UTF-8 all the same, with a
// few stray bytes: their valid multi-byte sequences outnumber the bytes
// UTF-8 cannot read. Text in a double-byte code page such as GBK makes a
// valid sequence now and then, an invalid byte at nearly every character.
bool LooksLikeUtf8(std::string_view text);

// Pairs bytes into little-endian 16-bit units; an odd last byte gets a zero
// high byte. False (out unchanged) for an empty input.
bool Utf16LeBytes2Unicode(std::string_view input, std::u16string& out);
