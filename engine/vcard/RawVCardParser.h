// The tolerant vCard parser of the .vcf load job: whatever phones and address
// books export (2.1 with quoted-printable values and soft line breaks, 3.0
// with folded lines, grouped properties, lower-case markers) is normalised,
// cut into cards and read into properties of name, parameters and value held
// as raw bytes. It never fails: a line it cannot read is left out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vcard/QuotedPrintable.h"

class RawVCardProperty {
 public:
  RawVCardProperty() = default;
  // Reads one line: name, parameters up to the first ":" outside double
  // quotes, then the value (quoted-printable decoded when a parameter says
  // so). A line without ":" gives a property without name.
  static RawVCardProperty Parse(std::string_view line);

  const std::string& Name() const { return name_; }
  const std::string& Value() const { return value_; }
  const std::vector<std::string>& Params() const { return params_; }
  // True when some parameter contains the text (case-sensitive).
  bool HasParam(std::string_view text) const;
  bool IsQuotedPrintable() const;

  void SetName(std::string name) { name_ = std::move(name); }
  void SetValue(std::string value) { value_ = std::move(value); }
  void SetParams(std::vector<std::string> params) { params_ = std::move(params); }
  void AddParam(std::string param) { params_.push_back(std::move(param)); }
  // name[;param...]:value, or "" for a property without name.
  std::string Serialise() const;

 private:
  std::string name_;
  std::vector<std::string> params_;
  std::string value_;
};

// Rewrites the value as DecodeQuotedPrintableText decodes it.
void DecodeQuotedPrintable(RawVCardProperty& property);

class RawVCard {
 public:
  RawVCard() = default;
  // Reads the lines of one card's text (between its markers).
  explicit RawVCard(std::string_view text);

  size_t PropertyCount() const { return properties_.size(); }
  const RawVCardProperty& Property(size_t i) const { return properties_[i]; }
  RawVCardProperty& Property(size_t i) { return properties_[i]; }
  const std::vector<RawVCardProperty>& Properties() const { return properties_; }
  bool IsEmpty() const { return properties_.empty(); }
  void AddProperty(const RawVCardProperty& p) { properties_.push_back(p); }
  void AddProperty(RawVCardProperty&& p) { properties_.push_back(std::move(p)); }
  // BEGIN:VCARD, one LF-led line per named property, LF END:VCARD; "" for a
  // card without properties.
  std::string Serialise() const;

 private:
  std::vector<RawVCardProperty> properties_;
};

// Each non-empty card text followed by a LF.
std::string SerialiseCards(const std::vector<RawVCard>& cards);

namespace RawVCardParser {

// One property of a card as the scanner hands it out. The views stay valid
// only while the visitor runs.
struct PropertyView {
  std::string_view name;
  // From the end of the name to the colon: empty without parameters, else
  // ";" and the parameters as written (quotes kept), ";"-separated.
  std::string_view params;
  std::string_view value;  // quoted-printable decoded when a parameter says so
  bool decoded = false;    // whether the value went through that decoding
};

// Gets each closed card's properties (an empty list for a card without
// any) and the bytes of the text read so far; returning false stops the scan.
using CardVisitor = std::function<bool(const std::vector<PropertyView>& properties, size_t consumed)>;

// How the text's lines end: by LF (a CR before it dropped), or, in a text
// whose first line ends in a lone CR (an old Mac export), by CR, LF or CR LF
// alike. Texts read in parts take the whole text's.
enum class LineEnds { kLf, kAny };
LineEnds LineEndsOf(std::string_view text);

// The cards of the text as SplitCards cuts them, handed out one at a time
// without holding the normalised text or the cards: folds and soft breaks
// are joined line by line into a buffer reused for the whole text. False
// when the visitor stopped the scan. end_depth, when given, gets how many
// cards were still open at the end of the text (0 after a closed card); an
// open card is then handed out with the properties read of it.
bool ForEachCard(std::string_view text, const CardVisitor& visit, int* end_depth = nullptr);
// The same with the line ends given (a part of a longer text).
bool ForEachCard(std::string_view text, const CardVisitor& visit, int* end_depth, LineEnds ends);

// Where the text can be cut so that each piece reads as it does inside the
// whole, given no card is open there: the start of the line after an
// END:VCARD line that the next line does not continue, searched from the
// line that holds from on. npos when there is none.
size_t NextCardCut(std::string_view text, size_t from, LineEnds ends = LineEnds::kLf);

// The parameters of a view's params text, as RawVCardProperty::Params has
// them.
std::vector<std::string> SplitParams(std::string_view params);

// CR LF (and a lone CR, as LineEndsOf says) to LF; a quoted-printable line
// ending in the soft-break "=" joined with the next as it is (a leading blank
// kept); folded lines (a line feed then a blank or tab) joined; a line that
// is no property (no name and ":" at its start) after a value line joined
// to it after a LF; a group prefix ("item1.") taken off the start of each
// line.
std::string Normalise(std::string_view text);
// The lines Normalise joins with LF, each whole: a line that is no property
// may have been joined to a value after a LF, which Normalise's text cannot
// tell from the end of a line.
std::vector<std::string> LogicalLines(std::string_view text);
// Normalises, then cuts the cards between BEGIN:VCARD and END:VCARD lines
// (letter case aside). A marker inside a value does not count, a card nested
// in a card as a 2.1 AGENT's value is skipped, a BEGIN:VCARD anywhere else
// in a card ends that card (its END:VCARD was lost) and starts the next, and
// an unclosed last card keeps the properties read of it.
std::vector<RawVCard> SplitCards(std::string_view text);

}  // namespace RawVCardParser

// Pieces of text cut at every delimiter: a trailing delimiter gives no empty
// last piece, an empty text no piece, two delimiters in a row an empty piece.
std::vector<std::string> SplitByDelimiter(std::string_view text, char delimiter);
