#include "foundation/crypto/Base64.h"

#include <cstdint>

#include "foundation/text/StringConvert.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SymbolValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

CBase64Ex::CBase64Ex() = default;
CBase64Ex::~CBase64Ex() = default;

std::string CBase64Ex::Encode(const void* bytes, size_t length) {
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const uint32_t group = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 0x3F];
    out += kAlphabet[(group >> 6) & 0x3F];
    out += kAlphabet[group & 0x3F];
  }
  if (length - i == 1) {
    out += kAlphabet[in[i] >> 2];
    out += kAlphabet[(in[i] & 0x03) << 4];
    out += "==";
  } else if (length - i == 2) {
    out += kAlphabet[in[i] >> 2];
    out += kAlphabet[((in[i] & 0x03) << 4) | (in[i + 1] >> 4)];
    out += kAlphabet[(in[i + 1] & 0x0F) << 2];
    out += '=';
  }
  return out;
}

std::u16string CBase64Ex::EncodeBytes(const void* bytes, size_t length) {
  const std::string text = Encode(bytes, length);
  return std::u16string(text.begin(), text.end());  // the alphabet is ASCII
}

std::u16string CBase64Ex::EncodeString(std::u16string_view text) {
  const std::string utf8 = W2Utf8(text);
  return EncodeBytes(utf8.data(), utf8.size());
}

bool CBase64Ex::Decode(std::string_view text, std::string& out) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3 + 3);
  uint32_t group = 0;
  int count = 0;    // symbols in the current group
  int padding = 0;  // "=" seen at the end
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c == '\r' || c == '\n') continue;
    if (c >= 123) {
      error_.Format(u"Err:DecodeTable 索引越界,%d,%d", static_cast<int>(c), 123);
      return false;
    }
    if (c == '=') {
      // Padding only completes a group of two or three symbols.
      if (count + padding < 2 || count + padding >= 4) {
        error_.Format(u"Err:Base64 填充有误,%d", static_cast<int>(pos));
        return false;
      }
      ++padding;
      continue;
    }
    const int value = SymbolValue(c);
    if (value < 0 || padding > 0) {
      error_.Format(u"Err:Base64 非法字符,%d,%d", static_cast<int>(c), static_cast<int>(pos));
      return false;
    }
    group = (group << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      bytes += static_cast<char>(group >> 16);
      bytes += static_cast<char>((group >> 8) & 0xFF);
      bytes += static_cast<char>(group & 0xFF);
      group = 0;
      count = 0;
    }
  }
  // A last group of two or three symbols, padded or not.
  if (count == 1 || (padding > 0 && count + padding != 4)) {
    error_.Format(u"Err:Base64 填充有误,%d", static_cast<int>(text.size()));
    return false;
  }
  if (count == 2) {
    bytes += static_cast<char>(group >> 4);
  } else if (count == 3) {
    bytes += static_cast<char>(group >> 10);
    bytes += static_cast<char>((group >> 2) & 0xFF);
  }
  out = std::move(bytes);
  return true;
}

std::string CBase64Ex::Decode(std::string_view text) {
  std::string out;
  return Decode(text, out) ? out : std::string();
}

std::u16string CBase64Ex::DecodeString(std::u16string_view text) {
  std::string bytes;
  if (!Decode(W2Utf8(text), bytes)) return std::u16string();
  return Utf82W(bytes);
}
