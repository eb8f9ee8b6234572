// A word of up to sixteen bytes matched without regard to ASCII letter case
// in two 64-bit compares: bit 5 cleared gives a letter's upper case and no
// other byte's, so the word's letters are compared under 0xDF and its other
// bytes under 0xFF. Only upper-case letters in the word match either case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// Up to sixteen bytes as two numbers, the first byte lowest, zeros after the
// text. Sixteen bytes are two loads; a short name is read byte by byte,
// cheaper than a memcpy call of unknown size.
struct Words16 {
  uint64_t head = 0;
  uint64_t tail = 0;

  static constexpr size_t kBytes = 16;

  static constexpr Words16 Load(const char* p, size_t size) {
    if (size >= kBytes) return {Load8(p), Load8(p + 8)};
    Words16 words;
    for (size_t i = 0; i < size && i < 8; ++i) words.head |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    for (size_t i = 8; i < size; ++i) words.tail |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * (i - 8));
    return words;
  }
  static constexpr Words16 Load(std::string_view text) { return Load(text.data(), text.size()); }

 private:
  static constexpr uint64_t Load8(const char* p) {
    uint64_t v = 0;
    if (!std::is_constant_evaluated()) {
      std::memcpy(&v, p, 8);  // one load; x86 puts the first byte lowest
      return v;
    }
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
  }
};

class NoCaseWord16 {
 public:
  constexpr explicit NoCaseWord16(std::string_view word) : word_(Words16::Load(word)), mask_(MaskOf(word)) {}

  // Whether the bytes, loaded as the word was, are the word.
  constexpr bool Matches(const Words16& text) const {
    return (text.head & mask_.head) == word_.head && (text.tail & mask_.tail) == word_.tail;
  }

 private:
  static constexpr Words16 MaskOf(std::string_view word) {
    char mask[Words16::kBytes] = {};
    for (size_t i = 0; i < Words16::kBytes; ++i) {
      const char c = i < word.size() ? word[i] : '\0';
      mask[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? 0xDF : 0xFF);
    }
    return Words16::Load(mask, Words16::kBytes);
  }

  Words16 word_;
  Words16 mask_;
};
