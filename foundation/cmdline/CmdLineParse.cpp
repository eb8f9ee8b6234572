/*
 * Turns a command line into a map of lowered keys to values and back. Text is first split and
 * unquoted into tokens, then each token is cut at its first equals sign and kept if the key passes
 * the check. Building a line quotes every value by the same backslash rules the splitter undoes,
 * so the two sides must change together.
 */
#include "foundation/cmdline/CmdLineParse.h"

#include <vector>

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string LowerAscii(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

bool IsValidKey(std::u16string_view key) {
  // The shortest key is a slash and one character. Blanks, equals signs and quotes are refused
  // because MakeCmdLine writes keys unquoted.
  if (key.size() < 2 || key[0] != u'/') return false;
  for (char16_t c : key) {
    if (IsBlank(c) || c == u'=' || c == u'"') return false;
  }
  return true;
}

// Splits as CommandLineToArgvW does for the arguments after the program.
std::vector<std::u16string> SplitArguments(std::u16string_view text) {
  std::vector<std::u16string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::u16string token;
    bool quoted = false;
    while (i < text.size() && (quoted || !IsBlank(text[i]))) {
      if (text[i] == u'\\') {
        size_t slashes = 0;
        while (i < text.size() && text[i] == u'\\') {
          ++slashes;
          ++i;
        }
        // Three backslashes and a quote give one backslash and a literal quote. With two, one
        // backslash comes out and the quote is left for the next pass, which toggles quoting.
        if (i < text.size() && text[i] == u'"') {
          token.append(slashes / 2, u'\\');
          if (slashes % 2 == 1) {
            token += u'"';
            ++i;
          }
        } else {
          token.append(slashes, u'\\');
        }
      } else if (text[i] == u'"') {
        quoted = !quoted;
        ++i;
      } else {
        token += text[i++];
      }
    }
    // A bare pair of quotes yields an empty token; an unclosed quote runs to the end of the text.
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace

CCmdLineParse::CCmdLineParse() = default;

CCmdLineParse::CCmdLineParse(int count, const char16_t* const* arguments) {
  for (int i = 1; i < count && arguments; ++i) {
    if (!arguments[i]) continue;
    if (!command_line_.empty()) command_line_ += u' ';
    command_line_ += QuoteArgument(arguments[i]);
  }
}

std::u16string CCmdLineParse::QuoteAlways(std::u16string_view text) {
  std::u16string out = u"\"";
  size_t slashes = 0;
  for (char16_t c : text) {
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == u'"' ? slashes * 2 + 1 : slashes, u'\\');
    slashes = 0;
    out += c;
  }
  // A value ending in one backslash gets two here; with one, the closing quote would be read as a
  // literal quote.
  out.append(slashes * 2, u'\\');  // they stand before the closing quote
  out += u'"';
  return out;
}

std::u16string CCmdLineParse::QuoteArgument(std::u16string_view argument) {
  // An empty argument is quoted too, or it would vanish when the line is split.
  bool plain = !argument.empty();
  for (char16_t c : argument) {
    if (IsBlank(c) || c == u'"') plain = false;
  }
  return plain ? std::u16string(argument) : QuoteAlways(argument);
}

bool CCmdLineParse::Parse() { return ParseCmdLine(command_line_); }

bool CCmdLineParse::ParseCmdLine(std::u16string_view text) {
  values_.clear();
  for (const std::u16string& token : SplitArguments(text)) {
    const size_t equals = token.find(u'=');
    if (equals == std::u16string::npos) continue;
    const std::u16string_view key = std::u16string_view(token).substr(0, equals);
    if (!IsValidKey(key)) continue;
    // A repeated key keeps its last value: /A=1 followed by /a=2 leaves /a with 2. Later equals
    // signs belong to the value, so /a=b=c stores b=c.
    values_[LowerAscii(key)] = token.substr(equals + 1);
  }
  if (values_.empty()) {
    SetErrorText(u"Err:无法解析命令行参数\r\n%s", std::u16string(text));
    return false;
  }
  return true;
}

bool CCmdLineParse::GetValue(std::u16string_view key, std::u16string& value) const {
  if (key.empty()) return false;
  const auto it = values_.find(LowerAscii(key));
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

bool CCmdLineParse::SetValue(std::u16string_view key, std::u16string_view value) {
  if (!IsValidKey(key)) {
    SetErrorText(u"Err:参数有异常\r\n%s", std::u16string(key));
    return false;
  }
  // A lone quote is shorter than two characters and stays part of the value.
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
  values_[LowerAscii(key)] = std::u16string(value);
  return true;
}

void CCmdLineParse::MakeCmdLine(std::u16string& out) const {
  out.clear();
  for (const auto& [key, value] : values_) {
    if (!out.empty()) out += u' ';
    out += key;
    out += u'=';
    out += QuoteAlways(value);
  }
}
