#include "engine/charset/Charset.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/text/Ascii.h"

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

// Opening a descriptor costs more than converting a short text (half a
// microsecond against a few nanoseconds), and a vCard file converts each of
// its values apart: each thread keeps the few descriptors it used last, put
// back to their initial state before each use.
class DescriptorCache {
 public:
  DescriptorCache() = default;
  DescriptorCache(const DescriptorCache&) = delete;
  DescriptorCache& operator=(const DescriptorCache&) = delete;
  ~DescriptorCache() {
    for (Entry& e : entries_) iconv_close(e.cd);
  }

  // (iconv_t)-1 when iconv has no such conversion.
  iconv_t Get(std::string_view target, std::string_view source) {
    for (Entry& e : entries_) {
      if (e.target == target && e.source == source) {
        iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
        return e.cd;
      }
    }
    iconv_t cd = iconv_open(std::string(target).c_str(), std::string(source).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
    if (entries_.size() == kKept) {
      iconv_close(entries_.front().cd);
      entries_.erase(entries_.begin());
    }
    entries_.push_back(Entry{std::string(target), std::string(source), cd});
    return cd;
  }

 private:
  static constexpr size_t kKept = 4;
  struct Entry {
    std::string target, source;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

thread_local DescriptorCache t_descriptors;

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
  iconv_t cd = t_descriptors.Get(target, source);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Room for the usual growth; a rare larger result grows the buffer.
  std::string buffer(input.size() * (target == "UTF-8" ? 3 : 2) + 16, '\0');
  size_t used = 0;
  if (!ConvertInto(cd, input, buffer, used, true)) return false;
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

bool ConvertNamedCharsetToUtf8(std::string_view charset, std::string_view input, std::string& out) {
  std::string name;
  for (char c : charset) {
    if (c != '"' && c != ' ') name += AsciiUpper(c);
  }
  if (name.empty() || name == "UTF-8" || name == "UTF8") return false;
  // Phones label GBK text GB2312; GB18030 reads both and more.
  if (name == "GB2312" || name == "GBK" || name == "CP936" || name == "EUC-CN") name = "GB18030";
  if (name == "SHIFT_JIS" || name == "SHIFT-JIS" || name == "SJIS" || name == "X-SJIS" || name == "MS_KANJI" ||
      name == "WINDOWS-31J")
    name = "CP932";
  if (name == "BIG5" || name == "BIG-5" || name == "CN-BIG5") name = "CP950";
  if (name == "EUC-KR" || name == "KS_C_5601-1987" || name == "KSC5601") name = "CP949";
  std::string converted;
  if (!IconvConvert("UTF-8", name, input, converted) || !IsValidUtf8(converted)) return false;
  out = std::move(converted);
  return true;
}

bool LooksLikeUtf8(std::string_view text) {
  size_t valid = 0, invalid = 0;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t code = 0;
    const size_t length = DecodeUtf8At(text, i, code);
    if (length == 0) {
      ++invalid;
      ++i;
    } else {
      ++valid;
      i += length;
    }
  }
  return valid > invalid;
}
