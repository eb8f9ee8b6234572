// Percent-coding of URLs and query strings, byte by byte on narrow text.
//
// UrlEncode escapes one component (or, with keep set, a whole URL whose
// structure characters stay as they are). UrlDecode undoes the escapes that
// carry no URL structure and leaves the others escaped, so its result can be
// encoded again without changing what the URL means. A "+" is a plus
// everywhere: these URLs never use the form rule "+" = space.
#pragma once

#include <map>
#include <string>
#include <string_view>

// Space -> "%20", "+" -> "%2B", A-Z a-z 0-9 . _ - * copied; with keep set
// also / : ? & = and existing "%XX" escapes copied; every other byte "%XX".
std::string UrlEncode(std::string_view text, bool keep_structure);

// Decodes "%XX" escapes except those of bytes that may stand in a URL as they
// are (letters, digits, ! $ & ' ( ) * + , - . / : ; = ? @ _ and "%" itself):
// those stay escaped, so nothing is ever decoded twice. A "%" without two
// hexadecimal digits after it is copied.
std::string UrlDecode(std::string_view text);

// Makes a URL safe to send: escapes what may not stand in a URL (controls,
// space, non-ASCII, " < > \ ^ ` { | } and a stray "%") and leaves every
// existing escape and every structure character as it is. Non-ASCII bytes
// (raw or escaped) that are not UTF-8 are taken as ANSI and re-coded as
// UTF-8 first. Without keep set, / : ? # [ ] @ ! $ & ' ( ) + , ; = are
// escaped too (a single component).
std::string NormalizeUrl(std::string_view text, bool keep_structure);

// UrlDecode, then ANSI -> UTF-8 when the result is not UTF-8.
std::string UrlDecodeToUtf8(std::string_view text);

// "key=value" pairs in key order joined by "&"; with encode set, key and
// value each pass through UrlEncode without keep.
std::string BuildQueryString(const std::map<std::string, std::string>& values, bool encode);

// base + "?" + query; when base already holds a "?", the query is joined
// with "&" instead (nothing when base already ends with "?" or "&").
std::string AppendQueryString(std::string_view base, const std::map<std::string, std::string>& values, bool encode);

// True for well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF) that holds at least one non-ASCII character.
// Plain ASCII and the empty text give false: callers then treat the text as
// ANSI, whose conversion leaves ASCII unchanged.
bool IsUtf8(std::string_view text);
