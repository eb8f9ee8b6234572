/*
 * Splits each version into digit strings and a suffix, then compares the numbers part by part and
 * lets the suffix decide a tie. Numbers stay text throughout, so no length of digits can overflow.
 * IsNewerVersion puts stricter conditions on both texts before it uses the same comparison.
 */
#include "services/update/VersionCompare.h"

#include <algorithm>
#include <vector>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

struct Version {
  std::vector<std::u16string> numbers;  // none: not a version
  std::u16string suffix;
};

// The longest prefix of the form digits(.digits)*; the rest is the suffix.
Version ParseVersion(const std::u16string& text) {
  Version v;
  size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) {
    size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    v.numbers.push_back(text.substr(i, end - i));
    i = end;
    // A dot is consumed only when a digit follows. "2.0.4b" gives 2, 0, 4 and suffix "b"; "2."
    // gives 2 and suffix ".".
    if (i + 1 < text.size() && text[i] == u'.' && IsDigit(text[i + 1])) ++i;
    else break;
  }
  v.suffix = text.substr(i);
  return v;
}

// Compares two digit strings as whole numbers of any length.
int CompareNumbers(std::u16string a, std::u16string b) {
  // Without leading zeros the longer string is the larger number, and equal lengths compare digit
  // by digit: "10" beats "9". For all zeros find_first_not_of gives npos, min limits it to the
  // size, and "0" and "000" both become empty and equal.
  a.erase(0, std::min(a.find_first_not_of(u'0'), a.size()));
  b.erase(0, std::min(b.find_first_not_of(u'0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

}  // namespace

int CompareVersions(const std::u16string& a, const std::u16string& b) {
  Version l = ParseVersion(a), r = ParseVersion(b);
  // The difference of the two flags gives 1, -1 or 0 when at least one text has no leading number.
  if (l.numbers.empty() || r.numbers.empty()) return int(!l.numbers.empty()) - int(!r.numbers.empty());
  size_t n = std::max(l.numbers.size(), r.numbers.size());
  l.numbers.resize(n, u"0");
  r.numbers.resize(n, u"0");
  for (size_t i = 0; i < n; ++i)
    if (int order = CompareNumbers(l.numbers[i], r.numbers[i])) return order;
  if (l.suffix.empty() != r.suffix.empty()) return l.suffix.empty() ? 1 : -1;
  return l.suffix.compare(r.suffix);
}

bool IsNewerVersion(const std::u16string& latest, const std::u16string& current) {
  const Version l = ParseVersion(latest);
  // CompareVersions ranks any numbered version above a text without one, so an unreadable current
  // version has to be refused here.
  if (l.numbers.empty() || !l.suffix.empty() || ParseVersion(current).numbers.empty()) return false;
  return CompareVersions(latest, current) > 0;
}
