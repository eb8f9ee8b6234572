#include "engine/charset/Charset.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

struct CharsetEntry {
  int32_t code;
  const char* name;  // null: the system code page
};

constexpr std::array<CharsetEntry, 4> kCharsets = {{
    {kCharsetAnsi, nullptr},
    {kCharsetUtf8, "UTF-8"},
    {kCharsetUtf16Be, "UTF-16BE"},
    {kCharsetUtf16Le, "UTF-16LE"},
}};

class IconvDescriptor {
 public:
  IconvDescriptor(const std::string& target, const std::string& source)
      : cd_(iconv_open(target.c_str(), source.c_str())) {}
  ~IconvDescriptor() {
    if (valid()) iconv_close(cd_);
  }
  IconvDescriptor(const IconvDescriptor&) = delete;
  IconvDescriptor& operator=(const IconvDescriptor&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string CharsetName(int32_t code) {
  for (const CharsetEntry& entry : kCharsets) {
    if (entry.code == code) return entry.name ? std::string(entry.name) : SystemCodePageName();
  }
  return std::string();
}

namespace {

// Converts input through cd, appending to buffer (sized with spare room;
// used counts the bytes written so far); with flush, a last call with no
// input writes out any shift state. False when the input does not convert.
bool ConvertInto(iconv_t cd, std::string_view input, std::string& buffer, size_t& used, bool flush) {
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  for (bool flushing = false;;) {
    char* out_ptr = buffer.data() + used;
    size_t out_left = buffer.size() - used;
    const size_t rc = flushing ? iconv(cd, nullptr, nullptr, &out_ptr, &out_left)
                               : iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    const int error = errno;
    used = buffer.size() - out_left;
    if (rc == static_cast<size_t>(-1)) {
      if (error != E2BIG) return false;  // EILSEQ or EINVAL: the text does not convert
      buffer.resize(buffer.size() * 2 + 16);
      continue;
    }
    if (flushing || !flush) return true;
    flushing = true;
  }
}

}  // namespace

bool IconvConvert(std::string_view target, std::string_view source, std::string_view input, std::string& out) {
  if (target.empty() || source.empty()) return false;
  IconvDescriptor cd{std::string(target), std::string(source)};
  if (!cd.valid()) return false;
  // Room for the usual growth; a rare larger result grows the buffer.
  std::string buffer(input.size() * (target == "UTF-8" ? 3 : 2) + 16, '\0');
  size_t used = 0;
  if (!ConvertInto(cd.get(), input, buffer, used, true)) return false;
  buffer.resize(used);
  out = std::move(buffer);
  return true;
}

bool ConvertUtf8ToAnsiInPlace(std::string& text) {
  // Every Windows ANSI code page holds ASCII unchanged: ASCII stays where it
  // is and only the runs of other bytes go through iconv, one descriptor for
  // the whole text. A UTF-8 sequence is made of bytes >= 0x80 only, so no run
  // splits one, and a run never grows (two to four bytes per character
  // become one or two), so the result fits behind the bytes already read.
  IconvDescriptor cd{SystemCodePageName(), "UTF-8"};
  if (!cd.valid()) return false;
  const auto is_ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  std::string scratch(256, '\0');
  const size_t n = text.size();
  size_t write = 0;
  for (size_t i = 0; i < n;) {
    size_t end = i;
    while (end < n && is_ascii(text[end])) ++end;
    if (end > i) {
      if (write != i) std::memmove(text.data() + write, text.data() + i, end - i);
      write += end - i;
      i = end;
    }
    while (end < n && !is_ascii(text[end])) ++end;
    if (end > i) {
      size_t used = 0;
      if (!ConvertInto(cd.get(), std::string_view(text).substr(i, end - i), scratch, used, false)) return false;
      if (write + used > end) return false;  // a code page that grows text: not an ANSI one
      std::memcpy(text.data() + write, scratch.data(), used);
      write += used;
      i = end;
    }
  }
  size_t used = 0;
  if (!ConvertInto(cd.get(), {}, scratch, used, true) || write + used > n) return false;
  std::memcpy(text.data() + write, scratch.data(), used);
  text.resize(write + used);
  return true;
}

bool ConvertCharset(int32_t target, int32_t source, std::string_view input, std::string& out) {
  if (target == kCharsetAnsi && source == kCharsetUtf8) {
    std::string text(input);
    if (!ConvertUtf8ToAnsiInPlace(text)) return false;
    out = std::move(text);
    return true;
  }
  return IconvConvert(CharsetName(target), CharsetName(source), input, out);
}

// Kept apart from foundation's IsUtf8 so the charset code builds without
// Win32 (the fuzz targets build it natively); this one also takes ASCII
// eight bytes at a time, as whole files go through it.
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

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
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
    if (length == 0) return false;
    i += length;
  }
  return true;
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

int32_t DetectUnmarkedUtf16(std::string_view text) {
  text = text.substr(0, 4096);
  const size_t units = text.size() / 2;
  if (units == 0) return -1;
  size_t zero_low = 0, zero_high = 0;  // NULs at even and at odd offsets
  for (size_t i = 0; i < units; ++i) {
    zero_low += text[2 * i] == '\0';
    zero_high += text[2 * i + 1] == '\0';
  }
  // A quarter of the units ASCII (NUL on one side; delimiters and line ends
  // alone make that much) and hardly a NUL on the other (a character such as
  // U+4E00 has one): no UTF-8 or code-page text looks like that, a stray
  // NUL or two in it aside.
  if (zero_high >= 2 && zero_high * 4 >= units && zero_low * 16 <= zero_high) return kCharsetUtf16Le;
  if (zero_low >= 2 && zero_low * 4 >= units && zero_high * 16 <= zero_low) return kCharsetUtf16Be;
  return -1;
}

bool DetectAndConvertCharsetInPlace(int32_t target, std::string& text) {
  // Valid UTF-8 converts to UTF-8 unchanged, so it needs no iconv pass.
  if (target == kCharsetUtf8 && !text.empty() && !StartsWith(text, "\xFF\xFE") && !StartsWith(text, "\xFE\xFF") &&
      DetectUnmarkedUtf16(text) < 0) {
    const size_t mark = StartsWith(text, "\xEF\xBB\xBF") ? 3 : 0;
    if (IsValidUtf8(std::string_view(text).substr(mark))) {
      text.erase(0, mark);
      return true;
    }
  }
  std::string out;
  if (!DetectAndConvertCharset(target, text, out)) return false;
  text = std::move(out);
  return true;
}

bool DetectAndConvertCharset(int32_t target, std::string_view input, std::string& out) {
  if (input.empty()) return false;
  const std::string target_name = CharsetName(target);
  if (target_name.empty()) return false;

  // A byte-order mark names the source; it is not part of the text.
  if (StartsWith(input, "\xFF\xFE") || StartsWith(input, "\xFE\xFF")) {
    const char* source = input[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
    if (IconvConvert(target_name, source, input.substr(2), out)) return true;
  } else if (StartsWith(input, "\xEF\xBB\xBF")) {
    return IconvConvert(target_name, "UTF-8", input.substr(3), out);
  } else if (const int32_t utf16 = DetectUnmarkedUtf16(input); utf16 >= 0) {
    return IconvConvert(target_name, CharsetName(utf16), input, out);
  }

  for (const std::string& source : {std::string("UTF-8"), SystemCodePageName()}) {
    if (IconvConvert(target_name, source, input, out)) return true;
  }
  return false;
}

bool Utf16LeBytes2Unicode(std::string_view input, std::u16string& out) {
  if (input.empty()) return false;
  std::u16string result((input.size() + 1) / 2, u'\0');
  for (size_t i = 0; i < result.size(); ++i) {
    const auto low = static_cast<unsigned char>(input[2 * i]);
    const auto high = 2 * i + 1 < input.size() ? static_cast<unsigned char>(input[2 * i + 1]) : 0u;
    result[i] = static_cast<char16_t>(low | (high << 8));
  }
  out = std::move(result);
  return true;
}
