#include "services/update/VersionCompare.h"

#include <vector>

namespace {

// The parts of a version; false for an empty or non-numeric one.
bool VersionParts(const std::u16string& text, std::vector<std::u16string>& parts) {
  parts.assign(1, u"");
  for (char16_t c : text) {
    if (c == u'.') parts.emplace_back();
    else if (c >= u'0' && c <= u'9') parts.back().push_back(c);
    else return false;
  }
  for (const std::u16string& p : parts)
    if (p.empty()) return false;
  return true;
}

// Compares two digit strings as whole numbers of any length.
int CompareNumbers(std::u16string a, std::u16string b) {
  a.erase(0, std::min(a.find_first_not_of(u'0'), a.size()));
  b.erase(0, std::min(b.find_first_not_of(u'0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

}  // namespace

bool IsNewerVersion(const std::u16string& latest, const std::u16string& current) {
  std::vector<std::u16string> l, c;
  if (!VersionParts(latest, l) || !VersionParts(current, c)) return false;
  size_t n = std::max(l.size(), c.size());
  l.resize(n, u"0");
  c.resize(n, u"0");
  for (size_t i = 0; i < n; ++i)
    if (int order = CompareNumbers(l[i], c[i])) return order > 0;
  return false;
}
