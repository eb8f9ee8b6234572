// The program's one printf-style formatter. glibc's wide printf cannot format
// char16_t text, so this is our own: the format's conversions are matched
// against the arguments at run time and a mismatch (a string for %d, too few
// arguments) gives the empty text, which is also what a failed format gives.
//
// Supported: flags "-+ #0", width and precision (numbers or "*"), length
// modifiers h hh l ll I64 I32 z j t L (accepted; the argument's own type
// decides), conversions d i u o x X c s S p f F e E g G a A and %%.
// In FormatString "%s" takes UTF-16 text and "%S" narrow text; in
// FormatAString "%s" takes narrow text and "%S" UTF-16 text (the Windows rule).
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

inline Arg MakeArg(std::u16string_view v) {
  Arg a{Arg::Kind::kWide, {}, v, {}};
  return a;
}
inline Arg MakeArg(std::string_view v) {
  Arg a{Arg::Kind::kNarrow, {}, {}, v};
  return a;
}
inline Arg MakeArg(const char16_t* v) { return MakeArg(v ? std::u16string_view(v) : std::u16string_view(u"(null)")); }
inline Arg MakeArg(char16_t* v) { return MakeArg(static_cast<const char16_t*>(v)); }
inline Arg MakeArg(const char* v) { return MakeArg(v ? std::string_view(v) : std::string_view("(null)")); }
inline Arg MakeArg(char* v) { return MakeArg(static_cast<const char*>(v)); }
inline Arg MakeArg(const std::u16string& v) { return MakeArg(std::u16string_view(v)); }
inline Arg MakeArg(const std::string& v) { return MakeArg(std::string_view(v)); }

template <typename T>
Arg MakeArg(const T& v) {
  Arg a{Arg::Kind::kSigned, {}, {}, {}};
  if constexpr (std::is_same_v<T, bool>) {
    a.kind = Arg::Kind::kSigned;
    a.s = v ? 1 : 0;
  } else if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>) {
    a.kind = Arg::Kind::kUnsigned;
    a.u = static_cast<uint64_t>(v);
  } else if constexpr (std::is_enum_v<T>) {
    a.kind = Arg::Kind::kSigned;
    a.s = static_cast<int64_t>(v);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    a.kind = Arg::Kind::kSigned;
    a.s = static_cast<int64_t>(v);
  } else if constexpr (std::is_integral_v<T>) {
    a.kind = Arg::Kind::kUnsigned;
    a.u = static_cast<uint64_t>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    a.kind = Arg::Kind::kDouble;
    a.d = static_cast<double>(v);
  } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
    a.kind = Arg::Kind::kPointer;
    a.p = reinterpret_cast<const void*>(v);
  } else {
    static_assert(std::is_pointer_v<T>, "FormatString: argument type cannot be formatted");
  }
  return a;
}

// Formats into out; false on a bad format or an argument that does not fit.
bool FormatWide(std::u16string_view format, const Arg* args, size_t count, std::u16string& out);
bool FormatNarrow(std::string_view format, const Arg* args, size_t count, std::string& out);

}  // namespace format_detail

// printf-style formatting of UTF-16 text; the empty text when the format fails.
template <typename... Args>
std::u16string FormatString(std::u16string_view format, const Args&... args) {
  const format_detail::Arg list[sizeof...(Args) + 1] = {format_detail::MakeArg(args)..., format_detail::MakeArg(0)};
  std::u16string out;
  if (!format_detail::FormatWide(format, list, sizeof...(Args), out)) out.clear();
  return out;
}

// printf-style formatting of narrow text; the empty text when the format fails.
template <typename... Args>
std::string FormatAString(std::string_view format, const Args&... args) {
  const format_detail::Arg list[sizeof...(Args) + 1] = {format_detail::MakeArg(args)..., format_detail::MakeArg(0)};
  std::string out;
  if (!format_detail::FormatNarrow(format, list, sizeof...(Args), out)) out.clear();
  return out;
}
