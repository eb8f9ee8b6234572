#include "foundation/text/Utf8.h"

#include <emmintrin.h>

#include <cstdint>

namespace {

// The length of the valid UTF-8 sequence of a non-ASCII lead byte at p
// (left bytes from p on); 0 when it is not one.
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
  const unsigned char c = p[0];
  // Length and the allowed range of the second byte, by the lead byte.
  size_t length = 2;
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    low = c == 0xE0 ? 0xA0 : 0x80;
    high = c == 0xED ? 0x9F : 0xBF;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    low = c == 0xF0 ? 0x90 : 0x80;
    high = c == 0xF4 ? 0x8F : 0xBF;
  } else if (c < 0xC2 || c > 0xDF) {
    return 0;
  }
  if (left < length || p[1] < low || p[1] > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Checks the characters that start in [i, stop) one by one; the index after
// the last of them, or npos at the first fault.
size_t CheckCharacters(const unsigned char* p, size_t n, size_t i, size_t stop) {
  while (i < stop) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Most of a Chinese text: a three-byte form whose lead allows any
    // continuation (not E0, which bars overlong forms, nor ED, surrogates).
    if ((c & 0xF0) == 0xE0 && c != 0xE0 && c != 0xED && n - i >= 3 && (p[i + 1] & 0xC0) == 0x80 &&
        (p[i + 2] & 0xC0) == 0x80) {
      i += 3;
      continue;
    }
    const size_t length = Utf8SequenceLength(p + i, n - i);
    if (length == 0) return std::string_view::npos;
    i += length;
  }
  return i;
}

}  // namespace

// Sixteen bytes at a time from the start of a character: a block of ASCII,
// or of ASCII and three-byte forms that allow any continuation (leads E1 to
// EC, EE, EF: Chinese text) where the continuation bytes stand exactly after
// the leads, is valid as it is; a block with anything else goes the long way.
bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i + 16 <= n) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block));
    if (high == 0) {
      i += 16;
      continue;
    }
    // As signed bytes: continuations are -128 to -65, the leads -31 to -17
    // without ED (-19).
    const unsigned follow = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_set1_epi8(-64), block)));
    const __m128i in_range = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(-32)),
                                           _mm_cmpgt_epi8(_mm_set1_epi8(-16), block));
    const unsigned lead =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(-19)), in_range)));
    if ((follow | lead) == high && follow == (((lead << 1) | (lead << 2)) & 0xFFFF)) {
      // A character begun in the last two bytes is checked with the next block.
      i += (lead & 0x8000) ? 15 : (lead & 0x4000) ? 14 : 16;
      continue;
    }
    i = CheckCharacters(p, n, i, i + 16);
    if (i == std::string_view::npos) return false;
  }
  return CheckCharacters(p, n, i, n) != std::string_view::npos;
}

void AppendCleanUtf8(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      if (p[i] != 0) out += static_cast<char>(p[i]);
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceLength(p + i, n - i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.data() + i, length);
      i += length;
    }
  }
}

void AppendUtf16AsUtf8(std::u16string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);
  }
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf16AsUtf8(text, out);
  return out;
}

size_t Utf8LengthOfUtf16(std::u16string_view text) {
  const size_t n = text.size();
  size_t bytes = 0;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (!IsSurrogate(c)) {
      bytes += 3;
    } else if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(text[i + 1])) {
      bytes += 4;
      ++i;
    } else {
      return std::string::npos;
    }
  }
  return bytes;
}

char* WriteUtf16AsUtf8(std::u16string_view text, char* p) {
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t c = text[i];
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (!IsSurrogate(c)) {
      *p++ = static_cast<char>(0xE0 | (c >> 12));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      const uint32_t cp = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      *p++ = static_cast<char>(0xF0 | (cp >> 18));
      *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return p;
}

bool Utf16ToUtf8Strict(std::u16string_view text, std::string& out) {
  const size_t bytes = Utf8LengthOfUtf16(text);
  if (bytes == std::string::npos) return false;
  out.resize(bytes);
  WriteUtf16AsUtf8(text, out.data());
  return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = DecodeUtf8At(text, i, c);
    if (length == 0) {
      out += u'\xFFFD';
      ++i;
      continue;
    }
    i += length;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}
