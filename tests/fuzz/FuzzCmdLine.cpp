// Any UTF-16 text (two bytes a character) through the updater's command-line
// parser. Whatever it reads must come back the same from the line
// MakeCmdLine writes, and from the line the argument constructor quotes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/cmdline/CmdLineParse.h"

namespace {

using Pairs = std::map<std::u16string, std::u16string>;

bool ParsedAs(const std::u16string& line, const Pairs& expected) {
  CCmdLineParse again;
  return again.ParseCmdLine(line) && again.GetValues() == expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);

  CCmdLineParse parse;
  const bool read = parse.ParseCmdLine(text);
  if (read == parse.GetValues().empty()) __builtin_trap();
  if (!read) return 0;
  for (const auto& [key, value] : parse.GetValues()) {
    std::u16string upper = key, found;
    for (char16_t& c : upper)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (!parse.GetValue(upper, found) || found != value) __builtin_trap();
  }

  std::u16string line;
  parse.MakeCmdLine(line);
  if (!ParsedAs(line, parse.GetValues())) __builtin_trap();

  // Each pair as one argument of its own, as a program's argv has them (a
  // NUL would end the argument there, so such pairs are left out).
  std::vector<std::u16string> arguments{u"VaRe.exe"};
  Pairs whole;
  for (const auto& [key, value] : parse.GetValues()) {
    std::u16string argument = key + u"=" + value;
    if (argument.find(u'\0') != std::u16string::npos) continue;
    arguments.push_back(std::move(argument));
    whole[key] = value;
  }
  if (whole.empty()) return 0;
  std::vector<const char16_t*> argv;
  for (const std::u16string& a : arguments) argv.push_back(a.c_str());
  CCmdLineParse from_arguments(static_cast<int>(argv.size()), argv.data());
  if (!ParsedAs(from_arguments.GetCmdLine(), whole)) __builtin_trap();

  // A value set (one pair of quotes around it taken as quoting) is read back.
  CCmdLineParse set;
  const std::u16string& value = parse.GetValues().begin()->second;
  if (!set.SetValue(u"/Path", value)) __builtin_trap();
  const bool quoted = value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
  set.MakeCmdLine(line);
  if (!ParsedAs(line, {{u"/path", quoted ? value.substr(1, value.size() - 2) : value}})) __builtin_trap();
  return 0;
}
