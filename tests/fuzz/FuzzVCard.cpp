// Any bytes through both vCard readers: the loose parser (normalising,
// cutting cards, parsing lines, serialising again) and the strict reader,
// whose only way to refuse input is a std::runtime_error.
//
// The loose parser's card-at-a-time scanner is also checked against the
// plain road it replaces: normalise the whole text, cut it into card texts,
// read each card and map the cards to a table. Both must give the same
// cards and the same table, and so must the scanner run over the text cut
// into parts. Both roads read each value by its kind through the one
// PropertyKindReader, so the tables are held to the same cards and columns.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "engine/charset/Charset.h"
#include "engine/vcard/RawVCardParser.h"
#include "engine/vcard/VCardPartedRead.h"
#include "engine/vcard/VCardTableStream.h"
#include "foundation/text/Ascii.h"
#include "tests/support/vcard/VCardCardRoute.h"
#include "tests/support/vcard/VCardReader.h"

namespace {

std::string_view TrimMarker(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// A card of logical lines, as RawVCard reads a card's text line by line.
RawVCard CardOfLines(const std::vector<std::string_view>& lines) {
  RawVCard card;
  for (std::string_view line : lines) {
    const char first = line.empty() ? '\0' : line[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) continue;
    RawVCardProperty p = RawVCardProperty::Parse(line);
    if (!p.Name().empty()) card.AddProperty(std::move(p));
  }
  return card;
}

// The cards the whole-text road gives: the normalised lines between the
// markers at depth one, read as RawVCard reads them. The lines are taken
// whole, not cut from Normalise's text: a line joined to a value after a LF
// would read there as a line of its own.
std::vector<RawVCard> CardsOfNormalisedText(std::string_view text) {
  const std::vector<std::string> normal = RawVCardParser::LogicalLines(text);
  std::vector<RawVCard> cards;
  std::vector<std::string_view> body;
  int depth = 0;
  bool after_agent = false;
  for (const std::string& line : normal) {
    const std::string_view marker = TrimMarker(line);
    if (AsciiEqualsNoCase(marker, "BEGIN:VCARD")) {
      // Only an AGENT without value opens a card in a card; any other
      // BEGIN:VCARD ends the open card.
      if (depth > 0 && !after_agent) {
        cards.push_back(CardOfLines(body));
        depth = 0;
      }
      if (depth++ == 0) body.clear();
    } else if (depth > 0 && AsciiEqualsNoCase(marker, "END:VCARD")) {
      if (--depth == 0) cards.push_back(CardOfLines(body));
    } else if (depth == 1) {
      body.push_back(line);
    }
    after_agent = depth > 0 && marker.size() > 5 && AsciiEqualsNoCase(marker.substr(0, 5), "AGENT") &&
                  (marker[5] == ':' || marker[5] == ';') && marker.back() == ':';
  }
  if (depth > 0) cards.push_back(CardOfLines(body));  // an unclosed last card keeps what was read
  return cards;
}

bool SameCards(const std::vector<RawVCard>& a, const std::vector<RawVCard>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].PropertyCount() != b[i].PropertyCount()) return false;
    for (size_t k = 0; k < a[i].PropertyCount(); ++k) {
      const RawVCardProperty& p = a[i].Property(k);
      const RawVCardProperty& q = b[i].Property(k);
      if (p.Name() != q.Name() || p.Params() != q.Params() || p.Value() != q.Value()) return false;
    }
  }
  return true;
}

bool SameTables(const ColumnTable& a, const ColumnTable& b) {
  return a.FieldIds() == b.FieldIds() && a.ColumnsView() == b.ColumnsView();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<RawVCard> cards = RawVCardParser::SplitCards(text);
  (void)SerialiseCards(cards);
  for (const RawVCard& card : cards) {
    for (const RawVCardProperty& p : card.Properties()) (void)SplitByDelimiter(p.Value(), ';');
  }
  (void)DecodeQuotedPrintableText(text);
  (void)RawVCardParser::Normalise(text);

  const std::vector<RawVCard> plain = CardsOfNormalisedText(text);
  if (!SameCards(cards, plain)) __builtin_trap();
  const std::atomic<bool> cancel{false};
  const vcfload::VCardTextCharset charset = vcfload::TextCharsetOf(text);
  ColumnTable mapped;
  vcfload::MapCardsToTable(plain, charset, cancel, nullptr, mapped);
  {
    ColumnTable streamed;
    vcfload::ReadCardsToTable(text, charset, cancel, nullptr, streamed);
    if (!SameTables(mapped, streamed)) __builtin_trap();
    // Read in small parts, the parts' tasks run last first: the same table.
    const vcfload::PartRunner backwards = [](size_t count, const std::function<void(size_t)>& task) {
      for (size_t i = count; i-- > 0;) task(i);
    };
    for (size_t part_bytes : {size_t{1}, size_t{40}, text.size() / 3 + 1}) {
      ColumnTable in_parts;
      vcfload::ReadCardsToTableInParts(text, charset, cancel, nullptr, part_bytes, backwards, in_parts);
      if (!SameTables(streamed, in_parts)) __builtin_trap();
    }
  }

  std::istringstream in{std::string(text)};
  std::vector<VCard> strict;
  try {
    VCardReader(in).ReadAll(strict);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
