// Finding the first of a few bytes in a text sixteen bytes at a time (SSE2,
// which every x86-64 processor has): the writers escape cells that mostly
// hold nothing to escape, so the scan over a cell is what they pay for it.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bytescan {

// Whether the sixteen bytes from p lie in one page of memory: then they can
// be read whatever ends before the page does, as no page ends inside them.
inline bool InOnePage(const char* p) { return (reinterpret_cast<uintptr_t>(p) & 4095) <= 4096 - 16; }

// The sixteen bytes from p, which may run past the end of the text (but not
// past its page: InOnePage); the bytes beyond it are never looked at.
__attribute__((no_sanitize_address)) inline __m128i Load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Where each byte of the sixteen at p is one of the bytes, as bits.
template <typename... Bytes>
inline unsigned MatchMask16(const char* p, Bytes... bytes) {
  const __m128i block = Load16(p);
  __m128i hit = _mm_setzero_si128();
  ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8(bytes)))), ...);
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}

// The first i >= from where text[i] is one of the bytes (chars), or npos.
template <typename... Bytes>
inline size_t FindAnyOf(std::string_view text, size_t from, Bytes... bytes) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t i = from;
  for (; i + 16 <= n; i += 16) {
    if (const unsigned mask = MatchMask16(p + i, bytes...)) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  // The last bytes, most of a short cell, in one look too.
  const size_t left = n - i;
  if (left == 0) return std::string_view::npos;
  unsigned mask = 0;
  if (InOnePage(p + i)) {
    mask = MatchMask16(p + i, bytes...) & ((1u << left) - 1);
  } else if (n >= 16) {
    mask = MatchMask16(p + n - 16, bytes...) >> (16 - left);
  } else {
    for (; i < n; ++i) {
      if (((p[i] == bytes) || ...)) return i;
    }
    return std::string_view::npos;
  }
  return mask ? i + static_cast<size_t>(__builtin_ctz(mask)) : std::string_view::npos;
}

// Whether a byte of the text is 0x80 or above.
inline bool HasNonAscii(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    if (_mm_movemask_epi8(Load16(p + i))) return true;
  }
  const size_t left = n - i;
  if (left == 0) return false;
  if (InOnePage(p + i)) return (_mm_movemask_epi8(Load16(p + i)) & ((1u << left) - 1)) != 0;
  if (n >= 16) return (_mm_movemask_epi8(Load16(p + n - 16)) >> (16 - left)) != 0;
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(p[i]) >= 0x80) return true;
  }
  return false;
}

}  // namespace bytescan
