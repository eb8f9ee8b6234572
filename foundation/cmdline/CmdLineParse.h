// CCmdLineParse reads and writes command lines of /key=value pairs (the
// updater's command line). Tokens are split and unquoted as Windows does for
// argv (CommandLineToArgvW: quotes group blanks, \" is a quote, backslashes
// are doubled only before a quote), so a value can hold blanks, quotes and a
// trailing backslash without ending early or adding a pair. A key runs to
// the first "=" of its token and is kept in lower case; a token that is no
// pair (the program's path, a stray word) is skipped. A line built by
// MakeCmdLine parses back to the same pairs.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "foundation/base/UniteBase.h"

class CCmdLineParse : public CUniteBase {
 public:
  CCmdLineParse();
  // Arguments 1 to count - 1 (0 is the program) joined by single spaces,
  // each quoted as needed so that they split back into the same arguments.
  CCmdLineParse(int count, const char16_t* const* arguments);

  const std::u16string& GetCmdLine() const { return command_line_; }

  // ParseCmdLine of the stored command line.
  bool Parse();
  // Replaces the pairs with those of text; false and an error text when it
  // holds none.
  bool ParseCmdLine(std::u16string_view text);

  // The value under the key (A-Z lowered); false for an empty or unknown key.
  bool GetValue(std::u16string_view key, std::u16string& value) const;
  // Stores the value under the lowered key. One pair of double quotes around
  // the whole value is taken as quoting, not as part of it. False (and an
  // error text) for a key that is not "/" and a name without blanks, "=" or
  // quotes: such a key could not be read back.
  bool SetValue(std::u16string_view key, std::u16string_view value);
  // Every pair in key order as key="value", one space between them.
  void MakeCmdLine(std::u16string& out) const;

  const std::map<std::u16string, std::u16string>& GetValues() const { return values_; }

  // One argument as it must stand in a command line to come back unchanged.
  static std::u16string QuoteArgument(std::u16string_view argument);
  // Always quoted, for values.
  static std::u16string QuoteAlways(std::u16string_view text);

 private:
  std::u16string command_line_;
  std::map<std::u16string, std::u16string> values_;
};
