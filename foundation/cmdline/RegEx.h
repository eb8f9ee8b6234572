// CRegEx: Boost.Regex (Perl syntax, default match flags) behind results and
// error texts instead of exceptions. Made for UTF-16 text (CRegExW; the text
// goes to Boost as UTF-32 and comes back) and for narrow text (CRegExA).
// A pattern or text argument left empty is taken from the stored default;
// when one is still empty, the call answers false or the empty text.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/UniteBase.h"

template <typename String>
class CRegEx : public CUniteBase {
 public:
  CRegEx();
  ~CRegEx() override;

  void SetText(const String& text) { text_ = text; }
  void SetPattern(const String& pattern) { pattern_ = pattern; }

  // Every match left to right, each as its groups (group 0 first; a group
  // that took no part is empty). True when there was at least one.
  bool FindAll(std::vector<std::vector<String>>& matches, const String& pattern, const String& text);
  // The groups of the first match. True when found.
  bool Search(std::vector<String>& groups, const String& pattern, const String& text);
  // One group of the first match, or for index -1 all its groups joined by
  // the separator; empty when nothing matched or there is no such group.
  String Extract(const String& pattern, const String& text, int index, const String& separator);

 private:
  template <typename Run>
  bool Guarded(const String& pattern, const String& text, Run run);

  String text_;
  String pattern_;
};

extern template class CRegEx<std::u16string>;
extern template class CRegEx<std::string>;

using CRegExW = CRegEx<std::u16string>;
using CRegExA = CRegEx<std::string>;
