/*
 * Turns lists of field ids into the dash-joined text of the settings file and back. Reading takes
 * two steps: SplitFieldIdText cuts the text, then ParseFieldIds turns each piece into one id at
 * the same position.
 */
#include "engine/settings/ConfigInfoBase.h"

namespace {

// _wtoi: optional blanks and sign, then the leading digits; 0 when none.
int32_t LeadingInteger(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Tested after each digit, so value fits int32_t before the next multiplication and the
    // int64_t cannot overflow, however long the text.
    if (value > INT32_MAX) return 0;  // out of range is no field id
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

std::u16string JoinFieldIds(const std::vector<int32_t>& ids) {
  std::u16string out;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) out += u'-';
    for (char c : std::to_string(ids[i])) out += static_cast<char16_t>(c);
  }
  return out;
}

std::vector<int32_t> ParseFieldIds(const std::vector<std::u16string>& pieces) {
  std::vector<int32_t> ids;
  ids.reserve(pieces.size());
  for (const auto& piece : pieces) ids.push_back(LeadingInteger(piece));
  return ids;
}

std::vector<std::u16string> SplitFieldIdText(const std::u16string& text) {
  std::vector<std::u16string> pieces;
  // Without this, empty text would give one empty piece, which ParseFieldIds reads as id 0.
  if (text.empty()) return pieces;
  size_t start = 0;
  for (;;) {
    size_t dash = text.find(u'-', start);
    // For the last piece dash is npos, and substr clamps the huge count to the rest: "1-7-" gives
    // "1", "7" and "".
    pieces.push_back(text.substr(start, dash - start));
    if (dash == std::u16string::npos) break;
    start = dash + 1;
  }
  return pieces;
}
