// How the bytes of a vCard file are read. A phone writes each value in the
// charset its CHARSET parameter names (Shift_JIS, Big5, GBK, ...), whatever
// its encoding, and a value without one in the charset of the file as a
// whole. So the file is not converted before it is parsed: the parser works
// on its bytes and each value is decoded once, before its escapes are undone
// (a Shift_JIS or Big5 second byte may be 0x5C, a backslash).
#pragma once

#include <string>
#include <string_view>

namespace vcfload {

struct VCardTextCharset {
  // The file's own bytes are UTF-8 (all, or all but a few stray bytes);
  // otherwise they are the system code page's.
  bool utf8 = true;
  // Every byte is valid UTF-8: an undeclared raw value needs no look.
  bool all_valid = true;
  // CHARSET names the bytes of values that are not quoted-printable too;
  // not once the text was converted whole (a UTF-16 file).
  bool declared_raw = true;
};

// The charset of a file's bytes as read, by the file as a whole: UTF-8 when
// it is valid UTF-8 or when its valid multi-byte UTF-8 sequences outnumber
// the bytes UTF-8 cannot read (a stray byte does not make a UTF-8 file GBK).
VCardTextCharset TextCharsetOf(std::string_view text);

// A file's bytes made ready for the parser: UTF-16 (marked, or as
// DetectUnmarkedUtf16 finds it) converted to UTF-8, a UTF-8 mark dropped;
// any other text left as it is. Its charset as TextCharsetOf says.
VCardTextCharset PrepareVCardText(std::string& bytes);

// The value in UTF-8, decoded once: by its CHARSET (charset, empty for
// none) when it names one that holds the bytes, else by the file's charset.
// UTF-8 bytes that do not all read keep the rest, each stray byte as
// U+FFFD. encoded: the value was quoted-printable, so its bytes are the
// value's own and not the file's. Returns value itself or out.
// A CHARSET parameter's value (empty for none), and whether it names UTF-8.
struct DeclaredCharset {
  std::string_view name;
  bool utf8 = false;
  DeclaredCharset() = default;
  DeclaredCharset(std::string_view charset, bool names_utf8) : name(charset), utf8(names_utf8) {}
  explicit DeclaredCharset(std::string_view charset);
};

std::string_view DecodeValueToUtf8(std::string_view value, const DeclaredCharset& charset, bool encoded,
                                   const VCardTextCharset& text, std::string& out);
inline std::string_view ValueInUtf8(std::string_view value, const DeclaredCharset& charset, bool encoded,
                                    const VCardTextCharset& text, std::string& out) {
  // The common case, a plain value of a file that is all UTF-8, without a call.
  if (charset.name.empty() && !encoded && text.utf8 && text.all_valid) return value;
  return DecodeValueToUtf8(value, charset, encoded, text, out);
}

}  // namespace vcfload
