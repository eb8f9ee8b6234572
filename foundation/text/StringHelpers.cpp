/*
 * Trims, splits, replaces and hashes text, and makes random strings. Trimming of blanks, splitting
 * and full replacement are written once as templates, which the UTF-16 and narrow functions call
 * with their own character type. TrimCharsA instead works on a UTF-16 copy and maps the result
 * back to the original bytes. Random strings draw from RandomNumber, and the MD5 functions turn a
 * digest into hexadecimal text, widened where UTF-16 is returned.
 */
#include "foundation/text/StringHelpers.h"

#include <cstring>

#include "foundation/crypto/Md5.h"
#include "foundation/text/StringConvert.h"

namespace {

// Exactly these four characters count; a no-break space or the ideographic space U+3000 is kept.
template <typename Char>
bool IsBlank(Char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <typename Char>
std::basic_string<Char> TrimBlanks(std::basic_string_view<Char> text) {
  // The kept range is half-open, and the second loop stops at begin, so all-blank text gives an
  // empty result. For a space, "a b" and a tab, begin is 1 and end is 4.
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::basic_string<Char>(text.substr(begin, end - begin));
}

template <typename Char>
void SplitAnyImpl(std::basic_string_view<Char> text, std::basic_string_view<Char> delimiters,
                  std::vector<std::basic_string<Char>>& out, bool trim) {
  // Trimming comes after the cut, so a piece made only of blanks is still appended, as an empty
  // string.
  auto piece = [&](std::basic_string_view<Char> p) {
    out.push_back(trim ? TrimBlanks(p) : std::basic_string<Char>(p));
  };
  if (delimiters.empty()) {
    if (!text.empty()) piece(text);
    return;
  }
  size_t start = 0;
  for (;;) {
    const size_t pos = text.find_first_of(delimiters, start);
    if (pos == std::basic_string_view<Char>::npos) break;
    piece(text.substr(start, pos - start));
    start = pos + 1;  // one delimiter character, whatever the set's size
  }
  // With "," as the set, "a,,b," gives "a", "" and "b": after the last comma start equals the
  // size, so nothing follows. A leading comma does give an empty first piece.
  if (start < text.size()) piece(text.substr(start));
}

template <typename Char>
std::basic_string<Char> ReplaceAllImpl(std::basic_string_view<Char> text, std::basic_string_view<Char> from,
                                       std::basic_string_view<Char> to) {
  std::basic_string<Char> out;
  // An empty from would match at start each time without moving it on, and the loop would not end.
  if (from.empty()) return std::basic_string<Char>(text);
  size_t start = 0;
  for (;;) {
    const size_t pos = text.find(from, start);
    if (pos == std::basic_string_view<Char>::npos) break;
    out.append(text.substr(start, pos - start));
    out.append(to);
    // The search goes on in the source text, so inserted text is not scanned again: "aaa" with
    // "aa" to "b" gives "ba".
    start = pos + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace

std::u16string TrimString(std::u16string_view text) { return TrimBlanks(text); }

std::string TrimStringA(std::string_view text) { return TrimBlanks(text); }

std::u16string TrimChars(std::u16string_view text, std::u16string_view set) {
  if (text.empty() || set.empty()) return std::u16string(text);
  const size_t begin = text.find_first_not_of(set);
  if (begin == std::u16string_view::npos) return std::u16string();
  // A character outside the set was found above, so this search cannot fail.
  const size_t end = text.find_last_not_of(set);
  return std::u16string(text.substr(begin, end - begin + 1));
}

std::string TrimCharsA(std::string_view text, std::string_view set) {
  if (text.empty() || set.empty()) return std::string(text);
  // In a double-byte code page a trail byte can equal an ASCII character, so the set is matched on
  // UTF-16 units, not bytes.
  const std::u16string wide = Acsi2WideByteStr(text), wide_set = Acsi2WideByteStr(set);
  const size_t begin = wide.find_first_not_of(wide_set);
  if (begin == std::u16string::npos) return std::string();
  const size_t end = wide.find_last_not_of(wide_set) + 1;
  // Cut the original bytes where the trimmed characters end, so that bytes
  // the code page cannot read survive untouched in the middle.
  const std::string head = WideByte2AcsiStr(std::u16string_view(wide).substr(0, begin));
  const std::string tail = WideByte2AcsiStr(std::u16string_view(wide).substr(end));
  // The cut is made only if the re-encoded ends equal the original bytes. For two spaces, "ab" and
  // one space, head is 2 bytes and tail 1, which leaves 5 - 2 - 1 = 2 bytes.
  if (head.size() + tail.size() <= text.size() && text.substr(0, head.size()) == head &&
      text.substr(text.size() - tail.size()) == tail) {
    return std::string(text.substr(head.size(), text.size() - head.size() - tail.size()));
  }
  // The ends did not convert back to the same bytes, so their lengths cannot place the cut; the
  // middle is re-encoded instead.
  return WideByte2AcsiStr(std::u16string_view(wide).substr(begin, end - begin));
}

void SplitAny(std::u16string_view text, std::u16string_view delimiters, std::vector<std::u16string>& out, bool trim) {
  SplitAnyImpl(text, delimiters, out, trim);
}

void SplitAnyA(std::string_view text, std::string_view delimiters, std::vector<std::string>& out, bool trim) {
  SplitAnyImpl(text, delimiters, out, trim);
}

void SplitIntoChunks(std::u16string_view text, size_t size, std::vector<std::u16string>& out) {
  // A size of 0 would keep the loop below from advancing. Empty text also ends here and appends
  // one empty piece, unlike SplitAny.
  if (size == 0 || text.size() <= size) {
    out.emplace_back(text);
    return;
  }
  // Seven characters with size 3 give pieces of 3, 3 and 1, as substr shortens the last one.
  for (size_t start = 0; start < text.size(); start += size) out.emplace_back(text.substr(start, size));
}

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
  return ReplaceAllImpl(text, from, to);
}

std::string ReplaceAllA(std::string_view text, std::string_view from, std::string_view to) {
  return ReplaceAllImpl(text, from, to);
}

std::u16string ReplaceFirst(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
  std::u16string out(text);
  // An empty from would be found at position 0 and put to in front of the text.
  if (text.empty() || from.empty()) return out;
  const size_t pos = out.find(from);
  if (pos != std::u16string::npos) out.replace(pos, from.size(), to);
  return out;
}

std::u16string ReplaceAllRepeated(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
  if (from.empty()) return std::u16string(text);
  if (to.find(from) != std::u16string_view::npos) return ReplaceAll(text, from, to);
  // Replacing "//" by "/" turns "a////b" into "a//b" and then "a/b". A shrinking pass removes at
  // least one character, so it ends within the limit of size plus one.
  std::u16string out(text);
  // A rule that shrinks the text ends by itself; a growing one that keeps
  // making new occurrences is cut off rather than run without end.
  for (size_t pass = 0, limit = text.size() + 1; pass < limit && out.find(from) != std::u16string::npos; ++pass) {
    out = ReplaceAll(out, from, to);
  }
  return out;
}

bool ContainsWhitespace(std::u16string_view text) {
  for (char16_t c : text) {
    if (IsBlank(c)) return true;
  }
  return false;
}

std::u16string GetRandomString(size_t n) {
  std::u16string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // The group is drawn before the character, so digits make up about a third of the text: each
    // digit has a chance of 1 in 30, each letter 1 in 78.
    switch (RandomNumber(3)) {
      case 0:
        out += static_cast<char16_t>(u'A' + RandomNumber(26));
        break;
      case 1:
        out += static_cast<char16_t>(u'a' + RandomNumber(26));
        break;
      default:
        out += static_cast<char16_t>(u'0' + RandomNumber(10));
        break;
    }
  }
  return out;
}

std::string GetRandomStringA(size_t n) {
  const std::u16string wide = GetRandomString(n);
  return std::string(wide.begin(), wide.end());  // ASCII only
}

std::u16string GetExceptionText(const std::exception& e) { return Acsi2WideByteStr(e.what()); }

std::u16string GetExceptionTextUtf8(const std::exception& e) { return Utf82W(e.what()); }

std::string GetStringMd5(const char* text, bool lower_case) {
  // strlen must not be given null, so a null text is passed on with length 0. Other text ends at
  // its first zero byte; GetBytesMd5 takes data that contains zeros.
  return GetBytesMd5(text, text ? std::strlen(text) : 0, lower_case);
}

std::string GetBytesMd5(const void* bytes, size_t length, bool lower_case) {
  return Md5DigestToHex(Md5Digest(bytes, length), lower_case);
}

std::u16string GetWStringMd5(std::u16string_view text, bool lower_case) {
  // The digest depends on the system's ANSI code page, so non-ASCII text can give another value on
  // another system.
  const std::string bytes = W2Acsi(text);
  const std::string hex = GetBytesMd5(bytes.data(), bytes.size(), lower_case);
  return std::u16string(hex.begin(), hex.end());
}

std::u16string GetFileMd5(const std::u16string& path, bool lower_case) {
  Md5Bytes digest{};
  // The empty string marks a failed read; a readable file gives digits even when it has no bytes.
  if (!Md5FileDigest(path, digest)) return std::u16string();
  const std::string hex = Md5DigestToHex(digest, lower_case);
  return std::u16string(hex.begin(), hex.end());
}

bool IsSameFileMd5(const std::u16string& path_a, const std::u16string& path_b) {
  // Both digests are compared as text, so they must be made in the same letter case. If the first
  // file fails, the second is not read.
  const std::u16string a = GetFileMd5(path_a, true);
  if (a.empty()) return false;
  const std::u16string b = GetFileMd5(path_b, true);
  return !b.empty() && a == b;
}
