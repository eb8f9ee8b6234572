#include "foundation/text/FormatString.h"

#include <cstdio>

#include "foundation/text/Utf8.h"

namespace format_detail {
namespace {

struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  bool left = false;
  char conversion = 0;
};

// Narrow text inside a wide format is taken byte for byte as Latin-1; the
// program only passes ASCII this way (error numbers, library messages).
void AppendNarrow(std::string_view text, std::u16string& out) {
  for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
}
void AppendNarrow(std::string_view text, std::string& out) { out.append(text); }
void AppendWide(std::u16string_view text, std::u16string& out) { out.append(text); }
void AppendWide(std::u16string_view text, std::string& out) { AppendUtf16AsUtf8(text, out); }

template <typename Out>
void Pad(Out& out, size_t count, char fill) {
  out.append(count, static_cast<typename Out::value_type>(fill));
}

// Numbers are formatted by snprintf with a rebuilt narrow conversion.
bool FormatNumber(const Spec& spec, const Arg& arg, std::string& text) {
  std::string fmt = "%" + spec.flags;
  if (spec.width >= 0) fmt += std::to_string(spec.width);
  if (spec.precision >= 0) fmt += "." + std::to_string(spec.precision);
  char conv = spec.conversion;
  char buffer[512];
  int n = -1;
  switch (conv) {
    case 'd':
    case 'i':
      if (arg.kind == Arg::Kind::kSigned) {
        n = snprintf(buffer, sizeof buffer, (fmt + "lld").c_str(), static_cast<long long>(arg.s));
      } else if (arg.kind == Arg::Kind::kUnsigned) {
        // An unsigned value under %d is shown as its two's-complement value, as printf would.
        n = snprintf(buffer, sizeof buffer, (fmt + "lld").c_str(), static_cast<long long>(arg.u));
      }
      break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      if (arg.kind == Arg::Kind::kSigned || arg.kind == Arg::Kind::kUnsigned) {
        unsigned long long v = arg.kind == Arg::Kind::kSigned ? static_cast<unsigned long long>(arg.s) : arg.u;
        // A negative 32-bit value keeps its 32-bit form, as with printf's %x of an int.
        if (arg.kind == Arg::Kind::kSigned && arg.s < 0 && arg.s >= INT32_MIN) v &= 0xFFFFFFFFull;
        n = snprintf(buffer, sizeof buffer, (fmt + "ll" + conv).c_str(), v);
      }
      break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (arg.kind == Arg::Kind::kDouble) {
        n = snprintf(buffer, sizeof buffer, (fmt + conv).c_str(), arg.d);
      } else if (arg.kind == Arg::Kind::kSigned || arg.kind == Arg::Kind::kUnsigned) {
        return false;
      }
      break;
    case 'p':
      if (arg.kind == Arg::Kind::kPointer || arg.kind == Arg::Kind::kUnsigned || arg.kind == Arg::Kind::kSigned) {
        // Windows shows pointers as 16 upper-case hex digits on 64-bit.
        unsigned long long v = arg.kind == Arg::Kind::kPointer ? reinterpret_cast<uintptr_t>(arg.p) : arg.u;
        n = snprintf(buffer, sizeof buffer, "%016llX", v);
        std::string body(buffer, n > 0 ? n : 0);
        text.clear();
        if (spec.width > static_cast<int>(body.size()) && !spec.left) text.append(spec.width - body.size(), ' ');
        text += body;
        if (spec.width > static_cast<int>(body.size()) && spec.left) text.append(spec.width - body.size(), ' ');
        return n >= 0;
      }
      break;
    default:
      return false;
  }
  if (n < 0) return false;
  if (static_cast<size_t>(n) < sizeof buffer) {
    text.assign(buffer, n);
    return true;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  switch (conv) {
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      snprintf(big.data(), big.size(), (fmt + conv).c_str(), arg.d);
      break;
    default:
      return false;  // integers never need more than the first buffer
  }
  big.resize(n);
  text = std::move(big);
  return true;
}

template <typename Char, typename Out>
bool FormatImpl(std::basic_string_view<Char> format, const Arg* args, size_t count, Out& out, bool wide_format) {
  size_t next = 0;
  auto take_int = [&](int& value) {
    if (next >= count) return false;
    const Arg& a = args[next++];
    if (a.kind == Arg::Kind::kSigned) {
      value = static_cast<int>(a.s);
    } else if (a.kind == Arg::Kind::kUnsigned) {
      value = static_cast<int>(a.u);
    } else {
      return false;
    }
    return true;
  };

  for (size_t i = 0; i < format.size(); ++i) {
    Char c = format[i];
    if (c != '%') {
      out += static_cast<typename Out::value_type>(c);
      continue;
    }
    if (++i >= format.size()) return false;
    if (format[i] == '%') {
      out += static_cast<typename Out::value_type>('%');
      continue;
    }
    Spec spec;
    while (i < format.size() && (format[i] == '-' || format[i] == '+' || format[i] == ' ' || format[i] == '#' || format[i] == '0')) {
      if (format[i] == '-') spec.left = true;
      spec.flags += static_cast<char>(format[i]);
      ++i;
    }
    if (i < format.size() && format[i] == '*') {
      if (!take_int(spec.width)) return false;
      if (spec.width < 0) {
        spec.left = true;
        spec.flags += '-';
        spec.width = -spec.width;
      }
      ++i;
    } else {
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (format[i] - '0');
        if (spec.width > 100000) return false;
        ++i;
      }
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      spec.precision = 0;
      if (i < format.size() && format[i] == '*') {
        if (!take_int(spec.precision)) return false;
        if (spec.precision < 0) spec.precision = -1;
        ++i;
      } else {
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
          spec.precision = spec.precision * 10 + (format[i] - '0');
          if (spec.precision > 100000) return false;
          ++i;
        }
      }
    }
    // Length modifiers carry no information for numbers (the argument knows
    // its type); for text, "h" asks for narrow and "l"/"w" for wide text.
    int text_width = 0;  // 0 the conversion's own, 1 narrow, 2 wide
    while (i < format.size()) {
      Char m = format[i];
      if (m == 'h' || m == 'l' || m == 'z' || m == 'j' || m == 't' || m == 'L' || m == 'w') {
        if (m == 'h') text_width = 1;
        if (m == 'l' || m == 'w') text_width = 2;
        ++i;
      } else if (m == 'I' && i + 2 < format.size() && ((format[i + 1] == '6' && format[i + 2] == '4') || (format[i + 1] == '3' && format[i + 2] == '2'))) {
        i += 3;
      } else if (m == 'I') {
        ++i;
      } else {
        break;
      }
    }
    if (i >= format.size()) return false;
    Char conv = format[i];
    if (next >= count) return false;
    const Arg& arg = args[next++];

    if (conv == 's' || conv == 'S') {
      // %s is the format's own width of text; %S the other one.
      bool want_wide = text_width == 0 ? (conv == 's') == wide_format : text_width == 2;
      Out piece;
      if (arg.kind == Arg::Kind::kWide && want_wide) {
        std::u16string_view v = arg.wide;
        if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < v.size()) v = v.substr(0, spec.precision);
        AppendWide(v, piece);
      } else if (arg.kind == Arg::Kind::kNarrow && !want_wide) {
        std::string_view v = arg.narrow;
        if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < v.size()) v = v.substr(0, spec.precision);
        AppendNarrow(v, piece);
      } else {
        return false;
      }
      size_t len = piece.size();
      if (!spec.left && spec.width > static_cast<int>(len)) Pad(out, spec.width - len, ' ');
      out += piece;
      if (spec.left && spec.width > static_cast<int>(len)) Pad(out, spec.width - len, ' ');
      continue;
    }
    if (conv == 'c' || conv == 'C') {
      if (arg.kind != Arg::Kind::kSigned && arg.kind != Arg::Kind::kUnsigned) return false;
      uint64_t v = arg.kind == Arg::Kind::kSigned ? static_cast<uint64_t>(arg.s) : arg.u;
      if (!spec.left && spec.width > 1) Pad(out, spec.width - 1, ' ');
      if constexpr (sizeof(typename Out::value_type) == 2) {
        out += static_cast<char16_t>(v);
      } else {
        out += static_cast<char>(v);
      }
      if (spec.left && spec.width > 1) Pad(out, spec.width - 1, ' ');
      continue;
    }
    spec.conversion = static_cast<char>(conv);
    std::string text;
    if (!FormatNumber(spec, arg, text)) return false;
    for (char ch : text) out += static_cast<typename Out::value_type>(static_cast<unsigned char>(ch));
  }
  return true;
}

}  // namespace

bool FormatWide(std::u16string_view format, const Arg* args, size_t count, std::u16string& out) {
  return FormatImpl<char16_t>(format, args, count, out, true);
}

bool FormatNarrow(std::string_view format, const Arg* args, size_t count, std::string& out) {
  return FormatImpl<char>(format, args, count, out, false);
}

}  // namespace format_detail
