#include "engine/vcard/VCardTextCharset.h"

#include "engine/charset/Charset.h"
#include "foundation/text/Ascii.h"
#include "foundation/text/ByteScan.h"
#include "foundation/text/Utf8.h"

namespace vcfload {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool NamesUtf8(std::string_view charset) {
  return AsciiEqualsNoCase(charset, "UTF-8") || AsciiEqualsNoCase(charset, "UTF8");
}

// Valid bytes as they are, stray ones as U+FFFD.
std::string_view CleanUtf8(std::string_view value, std::string& out) {
  if (IsValidUtf8(value)) return value;
  out.clear();
  AppendCleanUtf8(out, value);
  return out;
}

// Bytes in the system code page, or, where it does not hold them, as UTF-8.
std::string_view FromCodePage(std::string_view value, std::string& out) {
  if (IconvConvert("UTF-8", SystemCodePageName(), value, out) && IsValidUtf8(out)) return out;
  return CleanUtf8(value, out);
}

}  // namespace

VCardTextCharset TextCharsetOf(std::string_view text) {
  VCardTextCharset charset;
  if (IsValidUtf8(text)) return charset;
  charset.all_valid = false;
  charset.utf8 = LooksLikeUtf8(text);
  return charset;
}

VCardTextCharset PrepareVCardText(std::string& bytes) {
  const bool utf16 = StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF") || DetectUnmarkedUtf16(bytes) >= 0;
  if (utf16 && DetectAndConvertCharsetInPlace(kCharsetUtf8, bytes)) {
    VCardTextCharset charset = TextCharsetOf(bytes);
    charset.declared_raw = false;
    return charset;
  }
  if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.erase(0, 3);
  return TextCharsetOf(bytes);
}

DeclaredCharset::DeclaredCharset(std::string_view charset) : name(charset), utf8(NamesUtf8(charset)) {}

std::string_view DecodeValueToUtf8(std::string_view value, const DeclaredCharset& charset, bool encoded,
                                   const VCardTextCharset& text, std::string& out) {
  if (!charset.name.empty() && (encoded || text.declared_raw)) {
    if (charset.utf8) return CleanUtf8(value, out);
    if (!bytescan::HasNonAscii(value)) return value;
    if (ConvertNamedCharsetToUtf8(charset.name, value, out)) return out;
    // An unknown name, or bytes the charset does not hold: the file's.
  }
  if (!encoded) {
    if (text.utf8) return text.all_valid ? value : CleanUtf8(value, out);
    if (!bytescan::HasNonAscii(value)) return value;
    return FromCodePage(value, out);
  }
  // Encoded bytes without a charset of their own: the value as a whole
  // decides, as the file's bytes say nothing of them.
  if (IsValidUtf8(value)) return value;
  if (LooksLikeUtf8(value)) return CleanUtf8(value, out);
  return FromCodePage(value, out);
}

}  // namespace vcfload
