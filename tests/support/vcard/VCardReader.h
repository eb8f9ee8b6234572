// The strict vCard reader: logical lines (folds undone) into VCard objects
// of the property model, for 2.1, 3.0 and 4.0 text. A line it cannot parse
// stops the read with a std::runtime_error, which the caller takes as an
// unreadable file. No product path reads by it: only the tests and the fuzz
// target link it.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vcard/VCard.h"

// Parameters of one property line (the text between the name and the
// colon). TYPE and SORT-AS lists become one entry per item; a bare key (the
// 2.1 "HOME") is read as a TYPE. Throws std::runtime_error("Parsing error:
// not closed DQUOTE") for an unclosed quote.
VCardParams ParseVCardParams(std::string_view text);

// [group.]name[;params]:value. Throws std::runtime_error("Error parsing
// property, no ':' found") when there is no colon outside double quotes.
// A quoted-printable value is decoded; values are split at unescaped
// semicolons and unescaped.
// In a 2.1 card only "\;" is an escape (2.1 writers leave backslashes as
// they are), so a value like C:\new keeps its backslash.
VCardProperty ParseVCardPropertyLine(std::string_view line);
VCardProperty ParseVCardPropertyLine(std::string_view line, int32_t version);

class VCardReader {
 public:
  // The longest logical line read; a longer one is an error, not a reason
  // to hold a whole hostile file in one string.
  static constexpr size_t kMaxLineBytes = 16u << 20;

  explicit VCardReader(std::istream& in) : in_(in) {}

  // One logical line: CR LF, LF or a lone CR ends it; a line end followed by
  // a blank or a tab continues the line (a fold). Sets the stream's end
  // state when nothing was left to read.
  static void ReadVCardLine(std::istream& in, std::string& line);

  // Every card. Blank lines are skipped, BEGIN:VCARD and END:VCARD matched
  // without regard to case, VERSION taken from the property of that name
  // (a card without it reads as 4.0).
  void ReadAll(std::vector<VCard>& out);
  // The cards from index first (from 0), at most count of them. Returns the
  // index of the next card when count cards were read, so the next window
  // starts there; -1 when the input ended first.
  int ReadWindow(size_t first, size_t count, std::vector<VCard>& out);

 private:
  // The next logical property line, quoted-printable soft breaks joined;
  // false at the end of input.
  bool NextLine(std::string& line);

  std::istream& in_;
  std::string pending_;
  bool has_pending_ = false;
};
