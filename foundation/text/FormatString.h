// The program's one printf-style formatter. glibc's wide printf cannot format
// char16_t text, so this is our own. The format is a constant checked against
// the argument types when the call is compiled: a conversion that does not
// fit its argument (text for %d, a narrow string for %s), too few or too many
// arguments, or a bad conversion does not build. A narrow string meant as
// UTF-8 goes into a wide format through Utf82W.
//
// Supported: flags "-+ #0", width and precision (numbers or "*"), length
// modifiers h hh l ll I64 I32 z j t L (accepted; the argument's own type
// decides), conversions d i u o x X c s S p f F e E g G a A and %%.
// In FormatString "%s" takes UTF-16 text; in FormatAString "%s" takes narrow
// text and "%S" (or "%ls") UTF-16 text, written as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace format_detail {

struct Arg {
  enum class Kind { kSigned, kUnsigned, kDouble, kPointer, kWide, kNarrow };
  Kind kind;
  union {
    int64_t s;
    uint64_t u;
    double d;
    const void* p;
  };
  std::u16string_view wide;
  std::string_view narrow;
};

// The kind of argument a value of type T makes.
template <typename T>
constexpr Arg::Kind KindOf() {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_null_pointer_v<D>) {
    return Arg::Kind::kPointer;
  } else if constexpr (std::is_convertible_v<const D&, std::u16string_view>) {
    return Arg::Kind::kWide;
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    return Arg::Kind::kNarrow;
  } else if constexpr (std::is_same_v<D, char16_t> || std::is_same_v<D, char32_t>) {
    return Arg::Kind::kUnsigned;
  } else if constexpr (std::is_same_v<D, bool> || std::is_enum_v<D>) {
    return Arg::Kind::kSigned;
  } else if constexpr (std::is_integral_v<D>) {
    return std::is_signed_v<D> ? Arg::Kind::kSigned : Arg::Kind::kUnsigned;
  } else if constexpr (std::is_floating_point_v<D>) {
    return Arg::Kind::kDouble;
  } else {
    static_assert(std::is_pointer_v<std::decay_t<D>>, "FormatString: argument type cannot be formatted");
    return Arg::Kind::kPointer;
  }
}

template <typename T>
Arg MakeArg(const T& v) {
  constexpr Arg::Kind kind = KindOf<T>();
  Arg a{kind, {}, {}, {}};
  using D = std::remove_cvref_t<T>;
  if constexpr (kind == Arg::Kind::kWide) {
    if constexpr (std::is_pointer_v<D>) {
      a.wide = v ? std::u16string_view(v) : std::u16string_view(u"(null)");
    } else {
      a.wide = std::u16string_view(v);
    }
  } else if constexpr (kind == Arg::Kind::kNarrow) {
    if constexpr (std::is_pointer_v<D>) {
      a.narrow = v ? std::string_view(v) : std::string_view("(null)");
    } else {
      a.narrow = std::string_view(v);
    }
  } else if constexpr (kind == Arg::Kind::kSigned) {
    a.s = std::is_same_v<D, bool> ? (v ? 1 : 0) : static_cast<int64_t>(v);
  } else if constexpr (kind == Arg::Kind::kUnsigned) {
    a.u = static_cast<uint64_t>(v);
  } else if constexpr (kind == Arg::Kind::kDouble) {
    a.d = static_cast<double>(v);
  } else if constexpr (std::is_null_pointer_v<D>) {
    a.p = nullptr;
  } else {
    a.p = reinterpret_cast<const void*>(v);
  }
  return a;
}

// One conversion of a format, as read after its "%".
struct ConversionSpec {
  char flags[8] = {};  // as written, for the number formatter
  int flag_count = 0;
  bool left = false;
  int width = -1;
  bool width_from_argument = false;  // "*"
  int precision = -1;
  bool precision_from_argument = false;
  int text_width = 0;  // from the length modifier: 0 the conversion's own, 1 narrow, 2 wide
  char conversion = 0;  // 0: the format ends inside the conversion, or is malformed
};

// Reads the conversion whose text starts at format[i] (just after a "%" that
// is not "%%"); returns the index of its conversion character.
template <typename Char>
constexpr size_t ReadConversion(std::basic_string_view<Char> format, size_t i, ConversionSpec& spec) {
  auto at = [&](Char c) { return i < format.size() && format[i] == c; };
  auto read_number = [&](int& value) {
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (format[i] - '0');
      if (value > 100000) return false;
      ++i;
    }
    return true;
  };
  while (at('-') || at('+') || at(' ') || at('#') || at('0')) {
    if (spec.flag_count == 7) return format.size();
    if (format[i] == '-') spec.left = true;
    spec.flags[spec.flag_count++] = static_cast<char>(format[i++]);
  }
  if (at('*')) {
    spec.width_from_argument = true;
    ++i;
  } else if (!read_number(spec.width)) {
    return format.size();
  }
  if (at('.')) {
    ++i;
    spec.precision = 0;
    if (at('*')) {
      spec.precision_from_argument = true;
      ++i;
    } else if (!read_number(spec.precision)) {
      return format.size();
    }
  }
  // Length modifiers carry no information for numbers (the argument knows
  // its type); for text, "h" asks for narrow and "l"/"w" for wide text.
  while (i < format.size()) {
    const Char m = format[i];
    if (m == 'h' || m == 'l' || m == 'z' || m == 'j' || m == 't' || m == 'L' || m == 'w') {
      if (m == 'h') spec.text_width = 1;
      if (m == 'l' || m == 'w') spec.text_width = 2;
      ++i;
    } else if (m == 'I' && i + 2 < format.size() &&
               ((format[i + 1] == '6' && format[i + 2] == '4') || (format[i + 1] == '3' && format[i + 2] == '2'))) {
      i += 3;
    } else if (m == 'I') {
      ++i;
    } else {
      break;
    }
  }
  if (i < format.size()) spec.conversion = static_cast<char>(format[i]);
  return i;
}

constexpr bool IsIntegerKind(Arg::Kind kind) { return kind == Arg::Kind::kSigned || kind == Arg::Kind::kUnsigned; }

constexpr bool IsOneOf(char c, std::string_view set) { return c != 0 && set.find(c) != std::string_view::npos; }
constexpr bool IsFloatConversion(char c) { return IsOneOf(c, "fFeEgGaA"); }
constexpr bool IsIntegerConversion(char c) { return IsOneOf(c, "cCdiuoxX"); }
constexpr bool IsTextConversion(char c) { return c == 's' || c == 'S'; }

// Whether an argument of that kind fits the conversion. Narrow text has no
// place in a wide format: its bytes' code page would be a guess.
constexpr bool Fits(const ConversionSpec& spec, Arg::Kind kind, bool wide_format) {
  const char c = spec.conversion;
  if (IsTextConversion(c)) {
    const bool want_wide = spec.text_width == 0 ? (c == 's') == wide_format : spec.text_width == 2;
    return want_wide ? kind == Arg::Kind::kWide : kind == Arg::Kind::kNarrow && !wide_format;
  }
  if (IsIntegerConversion(c)) return IsIntegerKind(kind);
  if (IsFloatConversion(c)) return kind == Arg::Kind::kDouble;
  if (c == 'p') return kind == Arg::Kind::kPointer || IsIntegerKind(kind);
  return false;
}

// Formats into out; false on a bad format or an argument that does not fit
// (the checked front ends below never hand it one).
bool FormatWide(std::u16string_view format, const Arg* args, size_t count, std::u16string& out);
bool FormatNarrow(std::string_view format, const Arg* args, size_t count, std::string& out);

// Not constexpr: reaching one of these while a format is checked stops the
// build, and the function's name says why.
void FormatArgumentDoesNotMatchItsConversion();
void FormatHasTooFewArguments();
void FormatHasTooManyArguments();
void FormatIsMalformed();

// Checks each conversion of the format against the kind of the argument it
// takes, as the formatter will read them.
template <typename Char>
consteval void CheckFormat(std::basic_string_view<Char> format, const Arg::Kind* kinds, size_t count,
                           bool wide_format) {
  size_t next = 0;
  auto take = [&]() -> Arg::Kind {
    if (next >= count) FormatHasTooFewArguments();
    return kinds[next++];
  };
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i >= format.size()) FormatIsMalformed();
    if (format[i] == '%') continue;
    ConversionSpec spec;
    i = ReadConversion(format, i, spec);
    const char c = spec.conversion;
    if (!IsTextConversion(c) && !IsIntegerConversion(c) && !IsFloatConversion(c) && c != 'p') FormatIsMalformed();
    if (spec.width_from_argument && !IsIntegerKind(take())) FormatArgumentDoesNotMatchItsConversion();
    if (spec.precision_from_argument && !IsIntegerKind(take())) FormatArgumentDoesNotMatchItsConversion();
    if (!Fits(spec, take(), wide_format)) FormatArgumentDoesNotMatchItsConversion();
  }
  if (next != count) FormatHasTooManyArguments();
}

// A format text checked, when the call is compiled, against the arguments it
// is given with. Made implicitly from a string literal or a constant view.
template <typename Char, typename... Args>
class CheckedFormat {
 public:
  template <typename T>
    requires std::is_convertible_v<const T&, std::basic_string_view<Char>>
  consteval CheckedFormat(const T& text) : text_(text) {
    constexpr Arg::Kind kinds[sizeof...(Args) + 1] = {KindOf<Args>()..., Arg::Kind::kSigned};
    CheckFormat<Char>(text_, kinds, sizeof...(Args), std::is_same_v<Char, char16_t>);
  }
  std::basic_string_view<Char> get() const { return text_; }

 private:
  std::basic_string_view<Char> text_;
};

}  // namespace format_detail

// The format parameter types: the arguments' types come from the call.
template <typename... Args>
using FormatText = format_detail::CheckedFormat<char16_t, std::type_identity_t<Args>...>;
template <typename... Args>
using FormatAText = format_detail::CheckedFormat<char, std::type_identity_t<Args>...>;

// printf-style formatting of UTF-16 text.
template <typename... Args>
std::u16string FormatString(FormatText<Args...> format, const Args&... args) {
  const format_detail::Arg list[sizeof...(Args) + 1] = {format_detail::MakeArg(args)..., format_detail::MakeArg(0)};
  std::u16string out;
  if (!format_detail::FormatWide(format.get(), list, sizeof...(Args), out)) out.clear();
  return out;
}

// printf-style formatting of narrow text.
template <typename... Args>
std::string FormatAString(FormatAText<Args...> format, const Args&... args) {
  const format_detail::Arg list[sizeof...(Args) + 1] = {format_detail::MakeArg(args)..., format_detail::MakeArg(0)};
  std::string out;
  if (!format_detail::FormatNarrow(format.get(), list, sizeof...(Args), out)) out.clear();
  return out;
}
