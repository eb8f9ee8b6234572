/*
 * Holds the property table and answers what a reader asks of it: which rule a property follows,
 * which charset it declares and how its escapes are undone. FindPropertyRule searches an index
 * built from the table on first use, whose entries point into the table, so the table must stay
 * unchanged. ReadRuleOf tries the name first and the QQ mark second. Parameters come either as raw
 * text or already split, and the charset returned is a view into them, valid only as long as they
 * are.
 */
#include "engine/vcard/VCardFieldRules.h"

#include <algorithm>

#include "engine/charset/Charset.h"
#include "engine/table/FieldId.h"
#include "engine/vcard/VCard.h"
#include "foundation/text/Ascii.h"
#include "foundation/text/NoCaseWord16.h"

const std::vector<VCardPropertyRule>& GetPropertyFieldIds() {
  // Built on the first call and kept to the program's end, so pointers to rules stay valid. In
  // each row the first write entry has the row's own read field and no TYPE. The other entries
  // serve writing only: a TEL marked CELL is read into kFieldTel, not kFieldTelCell.
  static const std::vector<VCardPropertyRule> rules = {
      {"N", kFieldName, PropertyRead::kName, true, {{kFieldName, {}}}},
      {"FN", kFieldFullName, PropertyRead::kText, true, {{kFieldFullName, {}}}},
      {"NICKNAME", kFieldNickname, PropertyRead::kText, true, {{kFieldNickname, {}}}},
      {"TEL",
       kFieldTel,
       PropertyRead::kTel,
       false,
       {{kFieldTel, {}}, {kFieldTelCell, "CELL"}, {kFieldTelHome, "HOME"}, {kFieldTelWork, "WORK"}}},
      {"ADR",
       kFieldAddress,
       PropertyRead::kAddress,
       true,
       {{kFieldAddress, {}}, {kFieldAddressWork, "WORK"}, {kFieldAddressHome, "HOME"}}},
      {"BDAY", kFieldBirthday, PropertyRead::kText, false, {{kFieldBirthday, {}}}},
      {"ORG", kFieldOrg, PropertyRead::kText, true, {{kFieldOrg, {}}}},
      {"TITLE", kFieldTitle, PropertyRead::kText, true, {{kFieldTitle, {}}}},
      {"NOTE", kFieldNote, PropertyRead::kText, true, {{kFieldNote, {}}}},
      {"EMAIL",
       kFieldEmail,
       PropertyRead::kText,
       false,
       {{kFieldEmail, {}}, {kFieldEmailWork, "WORK"}, {kFieldEmailHome, "HOME"}}},
      {"URL", kFieldUrl, PropertyRead::kText, false, {{kFieldUrl, {}}}},
      {"X-QQ", kFieldQq, PropertyRead::kQq, false, {{kFieldQq, {}}}},
      {"X-ICQ", kFieldIcq, PropertyRead::kText, false, {{kFieldIcq, {}}}},
      {"X-GOOGLE-TALK", kFieldGoogleTalk, PropertyRead::kText, false, {{kFieldGoogleTalk, {}}}},
      {"X-SKYPE-USERNAME", kFieldSkype, PropertyRead::kText, false, {{kFieldSkype, {}}}},
      {"X-YAHOO", kFieldYahoo, PropertyRead::kText, false, {{kFieldYahoo, {}}}},
      {"X-MSN", kFieldMsn, PropertyRead::kText, false, {{kFieldMsn, {}}}},
  };
  return rules;
}

namespace {

// The rules by the length of their names, each name as a word matched
// without regard to case the way AsciiEqualsNoCase matches it (the rules'
// names are upper case).
class RuleIndex {
 public:
  explicit RuleIndex(const std::vector<VCardPropertyRule>& rules) {
    // The name's size is used as an index unchecked, so a new rule's name must not exceed
    // Words16::kBytes. The loop variable has to be a reference, since its address is kept.
    for (const VCardPropertyRule& rule : rules) by_size_[rule.name.size()].push_back({NoCaseWord16(rule.name), &rule});
  }

  const VCardPropertyRule* Find(std::string_view name) const {
    // No rule has so long a name, and the size would lie outside by_size_.
    if (name.size() > Words16::kBytes) return nullptr;
    const Words16 words = Words16::Load(name);
    // Only names of the same length are compared: "url" is tried against TEL, ADR and ORG before
    // URL matches. An empty name meets an empty list and gives null.
    for (const Entry& entry : by_size_[name.size()]) {
      if (entry.name.Matches(words)) return entry.rule;
    }
    return nullptr;
  }

 private:
  struct Entry {
    NoCaseWord16 name;
    const VCardPropertyRule* rule;
  };
  std::vector<Entry> by_size_[Words16::kBytes + 1];  // the longest, X-SKYPE-USERNAME, has 16
};

}  // namespace

const VCardPropertyRule* FindPropertyRule(std::string_view name) {
  // Asking for the table here has it constructed before the index and destroyed after it.
  static const RuleIndex index(GetPropertyFieldIds());
  return index.Find(name);
}

const VCardPropertyRule* ReadRuleOf(std::string_view name, std::string_view params_text) {
  // A known name wins over the mark: a TEL with a QQ parameter is still read as TEL.
  if (const VCardPropertyRule* rule = FindPropertyRule(name)) return rule;
  return QqQuirk::Marks(params_text) ? FindPropertyRule("X-QQ") : nullptr;
}

const VCardPropertyRule* ReadRuleOf(std::string_view name, const std::vector<std::string>& params) {
  if (const VCardPropertyRule* rule = FindPropertyRule(name)) return rule;
  return QqQuirk::Marks(params) ? FindPropertyRule("X-QQ") : nullptr;
}

// A case-sensitive search of the whole text, so "TYPE=QQ" marks a property and "type=qq" does not.
bool QqQuirk::Marks(std::string_view params_text) { return params_text.find("QQ") != std::string_view::npos; }

bool QqQuirk::Marks(const std::vector<std::string>& params) {
  for (const std::string& param : params) {
    if (Marks(param)) return true;
  }
  return false;
}

std::string_view QqQuirk::Number(std::string_view value) {
  constexpr std::string_view kScheme = "x-apple:";
  // A value that is the bare scheme, with nothing after it, comes back unchanged.
  if (value.size() <= kScheme.size() || value.substr(0, kScheme.size()) != kScheme) return value;
  value.remove_prefix(kScheme.size());
  // "x-apple:123:4" gives "123"; without a second colon find returns npos and substr takes the
  // rest.
  return value.substr(0, value.find(':'));
}

namespace {

// The value of one parameter "NAME=value" when it is CHARSET.
std::string_view CharsetOfParam(std::string_view param) {
  const size_t equals = param.find('=');
  if (equals == std::string_view::npos) return {};
  // Spaces before the equals sign do not count, so "CHARSET =UTF-8" is recognised too.
  std::string_view name = param.substr(0, equals);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (!AsciiEqualsNoCase(name, "CHARSET")) return {};
  std::string_view value = param.substr(equals + 1);
  // The size test keeps a single quote character from serving as both opening and closing quote.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

std::string_view CharsetParam(std::string_view params_text) {
  // Cut as RawVCardParser::SplitParams cuts: at ";" outside double quotes.
  if (params_text.empty()) return {};
  // Drops the leading ";", which would otherwise make an empty first parameter.
  params_text.remove_prefix(1);
  if (params_text.find('"') == std::string_view::npos) {
    // In "TYPE=CELL;CHARSET=UTF-8" the first piece ends at 9, the next starts at 10 and gives
    // "UTF-8". After the last piece start is one past the size, which ends the loop.
    for (size_t start = 0; start <= params_text.size();) {
      size_t end = params_text.find(';', start);
      if (end == std::string_view::npos) end = params_text.size();
      const std::string_view charset = CharsetOfParam(params_text.substr(start, end - start));
      if (!charset.empty()) return charset;
      start = end + 1;
    }
    return {};
  }
  bool quoted = false;
  size_t start = 0;
  // Runs one step past the text so that the last parameter is looked at without a ";" after it. In
  // X="a;b";CHARSET=GBK the semicolon at 4 is quoted and the cut falls at 7. After an unclosed
  // quote the rest is one parameter.
  for (size_t i = 0; i <= params_text.size(); ++i) {
    if (i < params_text.size() && params_text[i] == '"') quoted = !quoted;
    if (i < params_text.size() && (quoted || params_text[i] != ';')) continue;
    const std::string_view charset = CharsetOfParam(params_text.substr(start, i - start));
    if (!charset.empty()) return charset;
    start = i + 1;
  }
  return {};
}

std::string_view CharsetParam(const std::vector<std::string>& params) {
  for (const std::string& param : params) {
    const std::string_view charset = CharsetOfParam(param);
    // An empty CHARSET is passed over, so a later one can still count.
    if (!charset.empty()) return charset;
  }
  return {};
}

void AppendUnescapedByVersion(std::string_view piece, bool full, std::string& out) {
  if (full) {
    AppendUnescapedVCardValue(piece, out);
    return;
  }
  // "\;" and "\\" are the escapes 2.1 writers use; any other backslash is
  // a character of the value, but for one that ends a line a value runs on
  // from (phones mark the line break so). The text between escapes goes
  // over whole.
  size_t start = 0;
  // A backslash in last place has no partner and is kept.
  for (size_t i = 0; i + 1 < piece.size(); ++i) {
    if (piece[i] == '\\' && (piece[i + 1] == ';' || piece[i + 1] == '\\' || piece[i + 1] == '\n')) {
      out.append(piece.substr(start, i - start));
      // For "a\;b" the run "a" is written and the next starts at the semicolon, giving "a;b".
      // Moving i as well keeps an escaped backslash from opening another escape. A backslash
      // before the letter n stays as two characters here.
      start = ++i;  // the escaped byte starts the next run
    }
  }
  out.append(piece.substr(start));
}

// The exact comparison is a shortcut for the usual spelling and does not change the result.
bool IsVersionProperty(std::string_view name) { return name == "VERSION" || AsciiEqualsNoCase(name, "VERSION"); }
// Matched exactly: a value with a space around "2.1" makes CardUsesFullEscapes choose the full
// escapes.
bool IsVersion21(std::string_view value) { return value == "2.1"; }
