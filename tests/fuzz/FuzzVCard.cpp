// Any bytes through the loose vCard parser: normalising, cutting cards,
// parsing lines and serialising them again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/readers/RawVCardParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<RawVCard> cards = RawVCardParser::SplitCards(text);
  (void)SerialiseCards(cards);
  for (const RawVCard& card : cards) {
    for (const RawVCardProperty& p : card.Properties()) (void)SplitByDelimiter(p.Value(), ';');
  }
  (void)DecodeQuotedPrintableText(text);
  return 0;
}
