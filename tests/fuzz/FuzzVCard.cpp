// Any bytes through both vCard readers: the loose parser (normalising,
// cutting cards, parsing lines, serialising again) and the strict reader,
// whose only way to refuse input is a std::runtime_error.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "engine/readers/RawVCardParser.h"
#include "engine/vcard/VCardReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<RawVCard> cards = RawVCardParser::SplitCards(text);
  (void)SerialiseCards(cards);
  for (const RawVCard& card : cards) {
    for (const RawVCardProperty& p : card.Properties()) (void)SplitByDelimiter(p.Value(), ';');
  }
  (void)DecodeQuotedPrintableText(text);

  std::istringstream in{std::string(text)};
  std::vector<VCard> strict;
  try {
    VCardReader(in).ReadAll(strict);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
