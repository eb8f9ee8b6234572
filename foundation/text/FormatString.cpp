/*
 * Formats printf-style text from an array of typed arguments into UTF-16 or narrow output.
 * FormatImpl walks the format once, copies literal text, and takes arguments strictly in order;
 * each value is checked by Fits against its conversion before it is used. Text and characters are
 * written directly, while numbers and pointers go through FormatNumber as narrow text. Output is
 * appended to what the caller's string holds, and a false result leaves the part written so far in
 * it.
 */
#include "foundation/text/FormatString.h"

#include <cstdio>

#include "foundation/text/Utf8.h"

namespace format_detail {
namespace {

// The two overloads let FormatImpl append wide text without knowing its output type; the narrow
// one converts to UTF-8.
void AppendWide(std::u16string_view text, std::u16string& out) { out.append(text); }
void AppendWide(std::u16string_view text, std::string& out) { AppendUtf16AsUtf8(text, out); }

template <typename Out>
void Pad(Out& out, size_t count, char fill) {
  out.append(count, static_cast<typename Out::value_type>(fill));
}

// Numbers are formatted by snprintf with a rebuilt narrow conversion; the
// argument is known to fit the conversion.
bool FormatNumber(const ConversionSpec& spec, const Arg& arg, std::string& text) {
  const char conv = spec.conversion;
  if (conv == 'p') {
    // Windows shows pointers as 16 upper-case hex digits on 64-bit.
    char digits[17];
    const unsigned long long v = arg.kind == Arg::Kind::kPointer ? reinterpret_cast<uintptr_t>(arg.p) : arg.u;
    snprintf(digits, sizeof digits, "%016llX", v);
    // Width 20 leaves 4 blanks, before the digits or, with the left flag, after them. Precision
    // and the other flags have no effect on pointers.
    const size_t pad = spec.width > 16 ? static_cast<size_t>(spec.width) - 16 : 0;
    text.assign(spec.left ? 0 : pad, ' ');
    text += digits;
    text.append(spec.left ? pad : 0, ' ');
    return true;
  }
  // The format is rebuilt without its length modifier: integers are held in 64 bits here, so "ll"
  // is added below to match what is passed.
  std::string fmt = "%" + std::string(spec.flags, spec.flag_count);
  if (spec.width >= 0) fmt += std::to_string(spec.width);
  if (spec.precision >= 0) fmt += "." + std::to_string(spec.precision);
  const bool is_signed = arg.kind == Arg::Kind::kSigned;
  auto print = [&](char* out, size_t size) {
    if (IsFloatConversion(conv)) return snprintf(out, size, (fmt + conv).c_str(), arg.d);
    if (conv == 'd' || conv == 'i') {
      // An unsigned value under %d is shown as its two's-complement value, as printf would.
      return snprintf(out, size, (fmt + "lld").c_str(), is_signed ? static_cast<long long>(arg.s) : static_cast<long long>(arg.u));
    }
    // For example, a signed -1 under %x prints as ffffffff, not as sixteen f's.
    unsigned long long v = is_signed ? static_cast<unsigned long long>(arg.s) : arg.u;
    // A negative 32-bit value keeps its 32-bit form, as with printf's %x of an int.
    if (is_signed && arg.s < 0 && arg.s >= INT32_MIN) v &= 0xFFFFFFFFull;
    return snprintf(out, size, (fmt + "ll" + conv).c_str(), v);
  };
  char buffer[512];
  const int n = print(buffer, sizeof buffer);
  if (n < 0) return false;
  // snprintf returns the full length without the terminator, so a result of exactly 512 has
  // already lost its last character and needs the second pass.
  if (static_cast<size_t>(n) < sizeof buffer) {
    text.assign(buffer, n);
    return true;
  }
  // One more than the length gives snprintf room for its terminator, which the resize then cuts
  // off.
  text.assign(static_cast<size_t>(n) + 1, '\0');
  print(text.data(), text.size());
  text.resize(n);
  return true;
}

template <typename Char, typename Out>
bool FormatImpl(std::basic_string_view<Char> format, const Arg* args, size_t count, Out& out, bool wide_format) {
  size_t next = 0;
  // Serves a '*' width or precision from the same list as the values, so the order of calls
  // matters: "%*.*f" with 8, 2 and 3.14159 takes the width, then the precision, then the value,
  // and gives 3.14 after four blanks.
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
    // A lone '%' at the end of the format is an error, not literal text.
    if (++i >= format.size()) return false;
    if (format[i] == '%') {
      out += static_cast<typename Out::value_type>('%');
      continue;
    }
    ConversionSpec spec;
    i = ReadConversion(format, i, spec);
    if (i >= format.size()) return false;
    if (spec.width_from_argument) {
      if (!take_int(spec.width)) return false;
      // A width of -6 means left-aligned in 6. Both forms of the flag are set, since text and
      // characters look at spec.left while FormatNumber passes spec.flags on to snprintf.
      if (spec.width < 0) {
        if (spec.flag_count == 7) return false;
        spec.left = true;
        spec.flags[spec.flag_count++] = '-';
        spec.width = -spec.width;
      }
    }
    if (spec.precision_from_argument) {
      if (!take_int(spec.precision)) return false;
      // A negative precision counts as none given; the tests below take any value under 0 that
      // way.
      if (spec.precision < 0) spec.precision = -1;
    }
    const Char conv = format[i];
    if (next >= count) return false;
    const Arg& arg = args[next++];
    if (!Fits(spec, arg.kind, wide_format)) return false;

    if (conv == 's' || conv == 'S') {
      Out piece;
      if (arg.kind == Arg::Kind::kWide) {
        std::u16string_view v = arg.wide;
        // Precision limits the source text in UTF-16 units, before any conversion to UTF-8.
        if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < v.size()) v = v.substr(0, spec.precision);
        AppendWide(v, piece);
      } else {
        std::string_view v = arg.narrow;
        if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < v.size()) v = v.substr(0, spec.precision);
        if constexpr (std::is_same_v<Out, std::string>) piece.append(v);  // never in a wide format (Fits)
      }
      // Width is measured on the converted piece: a wide é becomes two bytes in narrow output, so
      // %5s adds three blanks.
      size_t len = piece.size();
      if (!spec.left && spec.width > static_cast<int>(len)) Pad(out, spec.width - len, ' ');
      out += piece;
      if (spec.left && spec.width > static_cast<int>(len)) Pad(out, spec.width - len, ' ');
      continue;
    }
    if (conv == 'c' || conv == 'C') {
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
    std::string text;
    if (!FormatNumber(spec, arg, text)) return false;
    // Going through unsigned char keeps a byte above 127 from being sign-extended when it is
    // widened to char16_t.
    for (char ch : text) out += static_cast<typename Out::value_type>(static_cast<unsigned char>(ch));
  }
  // Arguments left over after the last conversion are ignored.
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
