/*
 * Runs Boost regular expressions over narrow or UTF-16 strings. Search and FindAll hand a lambda
 * to Guarded, which picks the inputs, converts them to a type Boost can read, compiles the pattern
 * on every call and turns exceptions into an error text. Groups copies matches back into the
 * caller's string type while the converted text is still alive. Extract builds on Search and
 * reduces the groups to one string.
 */
#include "foundation/cmdline/RegEx.h"

#include <boost/regex.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include "foundation/text/StringConvert.h"

namespace {

template <typename String>
struct Boundary;

template <>
struct Boundary<std::string> {
  using Native = std::string;
  using Regex = boost::regex;
  static constexpr const char16_t* kName = u"CRegEx<std::string>";
  static const std::string& In(const std::string& s) { return s; }
  static std::string Out(std::string::const_iterator begin, std::string::const_iterator end) {
    return std::string(begin, end);
  }
};

// Boost.Regex has no char16_t traits: UTF-16 goes in as UTF-32. A lone
// surrogate passes through as its own value, so nothing is lost either way.
template <>
struct Boundary<std::u16string> {
  using Native = std::wstring;
  using Regex = boost::wregex;
  static constexpr const char16_t* kName = u"CRegEx<std::u16string>";
  static std::wstring In(const std::u16string& s) {
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      const char32_t c = s[i];
      // A surrogate pair becomes one character, so a dot matches it whole: D83D DE00 gives 10000 +
      // F400 + 200 = 1F600 in hex. This needs a wchar_t wider than 16 bits.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
        out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00));
        ++i;
      } else {
        out += static_cast<wchar_t>(c);
      }
    }
    return out;
  }
  static std::u16string Out(std::wstring::const_iterator begin, std::wstring::const_iterator end) {
    std::u16string out;
    for (auto it = begin; it != end; ++it) {
      const uint32_t c = static_cast<uint32_t>(*it);
      if (c >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        out += static_cast<char16_t>(c);
      }
    }
    return out;
  }
};

template <typename String, typename Match>
std::vector<String> Groups(const Match& match) {
  std::vector<String> groups;
  groups.reserve(match.size());
  for (size_t i = 0; i < match.size(); ++i) {
    // A group that took no part still gets an empty entry, so an index stays the group number;
    // entry 0 is the whole match.
    groups.push_back(match[i].matched ? Boundary<String>::Out(match[i].first, match[i].second) : String());
  }
  return groups;
}

}  // namespace

template <typename String>
CRegEx<String>::CRegEx() = default;

template <typename String>
CRegEx<String>::~CRegEx() = default;

template <typename String>
template <typename Run>
bool CRegEx<String>::Guarded(const String& pattern, const String& text, Run run) {
  const String& p = pattern.empty() ? pattern_ : pattern;
  const String& t = text.empty() ? text_ : text;
  // An empty argument means the stored one; when that is empty too, the result is false with no
  // error text set, just as for a plain mismatch.
  if (p.empty() || t.empty()) return false;
  try {
    using B = Boundary<String>;
    const typename B::Regex regex(B::In(p));
    // Match iterators point into this local, so run must copy out what it keeps before it returns.
    const typename B::Native native = B::In(t);
    return run(regex, native);
  } catch (const boost::regex_error& e) {
    SetErrorText(u"fetch boost::bad_expression %s", Acsi2W(e.what()));
  } catch (const boost::bad_weak_ptr& e) {
    SetErrorText(u"fetch boost::bad_weak_ptr %s", Acsi2W(e.what()));
  } catch (const std::exception&) {
    // This handler must stay last: the Boost errors above derive from std::exception and would
    // lose their own message here.
    SetErrorText(u"boost::exception %s", std::u16string(Boundary<String>::kName));
  }
  return false;
}

template <typename String>
bool CRegEx<String>::FindAll(std::vector<std::vector<String>>& matches, const String& pattern, const String& text) {
  using Native = typename Boundary<String>::Native;
  using Regex = typename Boundary<String>::Regex;
  std::vector<std::vector<String>> found;
  const bool ok = Guarded(pattern, text, [&](const Regex& regex, const Native& native) {
    boost::regex_iterator<typename Native::const_iterator> it(native.begin(), native.end(), regex), end;
    for (; it != end; ++it) found.push_back(Groups<String>(*it));
    return !found.empty();
  });
  // Matches are gathered aside, so a failed search or an exception midway leaves the caller's
  // vector as it was.
  if (ok) matches = std::move(found);
  return ok;
}

template <typename String>
bool CRegEx<String>::Search(std::vector<String>& groups, const String& pattern, const String& text) {
  using Native = typename Boundary<String>::Native;
  using Regex = typename Boundary<String>::Regex;
  return Guarded(pattern, text, [&](const Regex& regex, const Native& native) {
    boost::match_results<typename Native::const_iterator> match;
    if (!boost::regex_search(native.begin(), native.end(), match, regex)) return false;
    groups = Groups<String>(match);
    return true;
  });
}

template <typename String>
String CRegEx<String>::Extract(const String& pattern, const String& text, int index, const String& separator) {
  std::vector<String> groups;
  if (!Search(groups, pattern, text)) return String();
  // Minus one joins every group, the whole match included: (a)(b) on ab with a comma gives ab,a,b.
  if (index == -1) {
    String joined;
    for (size_t i = 0; i < groups.size(); ++i) {
      if (i > 0) joined += separator;
      joined += groups[i];
    }
    return joined;
  }
  // An empty result can thus mean no match, an index out of range or a group that matched nothing.
  if (index < 0 || static_cast<size_t>(index) >= groups.size()) return String();
  return groups[index];
}

// The template bodies live here rather than in a header, so these two string types are the ones
// that link.
template class CRegEx<std::u16string>;
template class CRegEx<std::string>;
