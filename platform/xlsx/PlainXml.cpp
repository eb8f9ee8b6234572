/*
 * Scans markup with one pointer, handing out views into the caller's buffer, which must outlive
 * them. Next does the reading; SkipElement and ReadText are built on it and match closing tags by
 * full name, a check Next itself does not make. A failure sticks: later calls to Next return
 * false, and when Next fails the position stays in front of the text and tag it could not read.
 * AppendXmlText works apart from the scan, on raw text such as ReadText yields.
 */
#include "platform/xlsx/PlainXml.h"

#include <cstring>

#include "foundation/text/Ascii.h"
#include "foundation/text/Utf8.h"

namespace xlsx {
namespace {

// Character classes, ASCII only: a name in any other script is left to the
// DOM parser.
enum : unsigned char { kSpace = 1, kNameStart = 2, kName = 4 };

// Bytes above 127 and '\r' keep class 0, so either one in a tag, outside a quoted value, makes
// Next give up.
struct CharClasses {
  unsigned char of[256] = {};
  constexpr CharClasses() {
    of[static_cast<unsigned char>(' ')] = kSpace;
    of[static_cast<unsigned char>('\t')] = kSpace;
    of[static_cast<unsigned char>('\n')] = kSpace;
    for (int c = 'a'; c <= 'z'; ++c) of[c] = kNameStart | kName;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] = kNameStart | kName;
    of[static_cast<unsigned char>('_')] = kNameStart | kName;
    of[static_cast<unsigned char>(':')] = kNameStart | kName;
    for (int c = '0'; c <= '9'; ++c) of[c] = kName;
    of[static_cast<unsigned char>('-')] = kName;
    of[static_cast<unsigned char>('.')] = kName;
  }
};
constexpr CharClasses kClasses;

// The cast matters where char is signed: a byte such as 0xC3 would otherwise index before the
// table.
inline bool Is(char c, unsigned char cls) { return (kClasses.of[static_cast<unsigned char>(c)] & cls) != 0; }

// "&#...;" at p (p[0] == '&', p[1] == '#'): the code point and the length.
bool ReadCharReference(const char* p, const char* end, unsigned& code, size_t& length) {
  const char* s = p + 2;
  const bool hex = s < end && *s == 'x';
  if (hex) ++s;
  const char* digits = s;
  code = 0;
  // A ninth digit is taken only so the length test below refuses it; eight hex digits fit in 32
  // bits, so an accepted code never wrapped. For "&#x41;" the code goes 4, then 4 * 16 + 1 = 65,
  // and length is 6.
  for (; s < end && s - digits <= 8; ++s) {
    const char c = *s;
    if (c >= '0' && c <= '9') {
      code = code * (hex ? 16 : 10) + static_cast<unsigned>(c - '0');
    } else if (hex && HexDigitValue(c) >= 0) {
      code = code * 16 + static_cast<unsigned>(HexDigitValue(c));
    } else {
      break;
    }
  }
  if (s == digits || s == end || *s != ';' || s - digits > 8 || code == 0 || code > 0x10FFFF) return false;
  length = static_cast<size_t>(s + 1 - p);
  return true;
}

bool StartsWith(const char* p, const char* end, std::string_view word) {
  return static_cast<size_t>(end - p) >= word.size() && std::memcmp(p, word.data(), word.size()) == 0;
}

}  // namespace

bool AppendXmlText(std::string& out, std::string_view raw) {
  const char* p = raw.data();
  const char* end = p + raw.size();
  while (p < end) {
    const char* amp = static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(end - p)));
    if (!amp) {
      out.append(p, static_cast<size_t>(end - p));
      break;
    }
    out.append(p, static_cast<size_t>(amp - p));
    p = amp;
    if (p + 1 < end && p[1] == '#') {
      unsigned code;
      size_t length;
      if (!ReadCharReference(p, end, code, length)) return false;
      AppendUtf8(out, code);
      p += length;
      continue;
    }
    static constexpr struct {
      std::string_view entity;
      char c;
    } kNamed[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
    bool named = false;
    for (const auto& n : kNamed) {
      if (StartsWith(p, end, n.entity)) {
        // Output is not scanned again: "&amp;lt;" gives "&" here, then "lt;" is copied as plain
        // text.
        out += n.c;
        p += n.entity.size();
        named = true;
        break;
      }
    }
    if (!named) out += *p++;  // not an entity: the DOM parser keeps it too
  }
  return true;
}

bool PlainXmlScan::Next(std::string_view& text, Tag& tag) {
  if (failed_) return false;
  const char* lt = static_cast<const char*>(std::memchr(p_, '<', static_cast<size_t>(end_ - p_)));
  // No further tag: the trailing text is handed out although the result is false, and moving to
  // the end makes ended() true.
  if (!lt) {
    text = std::string_view(p_, static_cast<size_t>(end_ - p_));
    p_ = end_;
    return false;
  }
  text = std::string_view(p_, static_cast<size_t>(lt - p_));
  const char* s = lt + 1;
  const bool close = s < end_ && *s == '/';
  if (close) ++s;
  // Comments, CDATA and processing instructions stop here, since '!' and '?' cannot start a name.
  if (s == end_ || !Is(*s, kNameStart)) return Fail();
  const char* name_start = s;
  while (s < end_ && Is(*s, kName)) ++s;
  // Worked out here and stored once: read back from the tag, a view just
  // stored in two halves stalls on every tag.
  const std::string_view name(name_start, static_cast<size_t>(s - name_start));
  const size_t colon = name.rfind(':');
  tag.name = name;
  tag.local = colon == std::string_view::npos ? name : name.substr(colon + 1);
  // Cleared because callers reuse one Tag, and a value left from the tag before would look
  // present.
  tag.r = {};
  tag.t = {};
  tag.s = {};
  if (close) {
    while (s < end_ && Is(*s, kSpace)) ++s;
    if (s == end_ || *s != '>') return Fail();
    tag.kind = Kind::kClose;
    p_ = s + 1;
    return true;
  }
  // Separate flags, because an empty first value still counts as the first: r="" followed by r="5"
  // leaves r empty.
  bool have_r = false, have_t = false, have_s = false;
  for (;;) {
    bool space = false;
    while (s < end_ && Is(*s, kSpace)) {
      ++s;
      space = true;
    }
    if (s == end_) return Fail();
    if (*s == '>') {
      tag.kind = Kind::kOpen;
      ++s;
      break;
    }
    if (*s == '/') {
      if (s + 1 == end_ || s[1] != '>') return Fail();
      tag.kind = Kind::kEmpty;
      s += 2;
      break;
    }
    if (!space || !Is(*s, kNameStart)) return Fail();
    const char* attr = s;
    while (s < end_ && Is(*s, kName)) ++s;
    const size_t attr_len = static_cast<size_t>(s - attr);
    while (s < end_ && Is(*s, kSpace)) ++s;
    if (s == end_ || *s != '=') return Fail();
    ++s;
    while (s < end_ && Is(*s, kSpace)) ++s;
    if (s == end_ || (*s != '"' && *s != '\'')) return Fail();
    const char quote = *s++;
    const char* value_end = static_cast<const char*>(std::memchr(s, quote, static_cast<size_t>(end_ - s)));
    if (!value_end) return Fail();
    const std::string_view value(s, static_cast<size_t>(value_end - s));
    s = value_end + 1;
    // Longer names, prefixed ones included, are checked for form and dropped; an '&' in their
    // values is not looked at.
    if (attr_len != 1) continue;
    std::string_view* slot = nullptr;
    bool* have = nullptr;
    switch (*attr) {
      case 'r': slot = &tag.r; have = &have_r; break;
      case 't': slot = &tag.t; have = &have_t; break;
      case 's': slot = &tag.s; have = &have_s; break;
      default: break;
    }
    if (!slot || *have) continue;
    // Entities in the values read are left to the DOM parser.
    if (value.find('&') != std::string_view::npos) return Fail();
    *slot = value;
    *have = true;
  }
  p_ = s;
  return true;
}

// Open names are kept in a vector, so deep nesting costs heap and not call stack. The element ends
// when its own name is popped.
bool PlainXmlScan::SkipElement(const Tag& open) {
  if (open.kind != Kind::kOpen) return open.kind == Kind::kEmpty;
  open_.clear();
  open_.push_back(open.name);
  std::string_view text;
  Tag tag;
  while (!open_.empty()) {
    // Running out of text inside the element is a failure too; Next alone would leave ended()
    // true.
    if (!Next(text, tag)) return Fail();
    if (tag.kind == Kind::kOpen) {
      open_.push_back(tag.name);
    } else if (tag.kind == Kind::kClose) {
      if (tag.name != open_.back()) return Fail();
      open_.pop_back();
    }
  }
  return true;
}

// One Next call is enough, as the tag after the text has to be this element's own close. If a
// child opens instead, the scan has already moved past that tag, so rereading needs a pos() kept
// from before.
bool PlainXmlScan::ReadText(const Tag& open, std::string_view& raw) {
  raw = {};
  if (open.kind == Kind::kEmpty) return true;
  if (open.kind != Kind::kOpen) return Fail();
  Tag tag;
  if (!Next(raw, tag)) return Fail();
  return tag.kind == Kind::kClose && tag.name == open.name ? true : Fail();
}

}  // namespace xlsx
