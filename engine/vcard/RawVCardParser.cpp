#include "engine/vcard/RawVCardParser.h"

#include <algorithm>
#include <cstring>

#include "engine/vcard/QuotedPrintable.h"
#include "foundation/text/Ascii.h"
#include "foundation/text/NoCaseWord16.h"

namespace {

// Looked up, not compared: every line's head is read through them.
struct WordChars {
  bool is[256] = {};
  constexpr explicit WordChars(bool name) {
    for (int c = 0; c < 256; ++c)
      is[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              (name && (c == '-' || c == '.'));
  }
};
constexpr WordChars kWordChars(false);
constexpr WordChars kNameChars(true);  // a property's name, its group before it

bool IsWordChar(char c) { return kWordChars.is[static_cast<unsigned char>(c)]; }
bool IsNameChar(char c) { return kNameChars.is[static_cast<unsigned char>(c)]; }

constexpr std::string_view kQuotedPrintable = "QUOTED-PRINTABLE";

// AsciiContainsNoCase(text, "QUOTED-PRINTABLE"), found from its one "-":
// memchr passes over the text, and only around a "-" are bytes compared.
bool MentionsQuotedPrintable(std::string_view text) {
  constexpr size_t kDash = 6;                                   // where the "-" is in it
  constexpr size_t kAfter = kQuotedPrintable.size() - kDash - 1;  // the letters after it
  static constexpr NoCaseWord16 kWord(kQuotedPrintable);
  for (size_t from = kDash; from + kAfter < text.size();) {
    const void* dash = std::memchr(text.data() + from, '-', text.size() - kAfter - from);
    if (!dash) return false;
    const char* word = static_cast<const char*>(dash) - kDash;
    if (kWord.Matches(Words16::Load(word, kQuotedPrintable.size()))) return true;
    from = static_cast<size_t>(static_cast<const char*>(dash) - text.data()) + 1;
  }
  return false;
}

std::string_view TrimLine(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

bool IsMarkerLine(std::string_view line) {
  line = TrimLine(line);
  return AsciiEqualsNoCase(line, "BEGIN:VCARD") || AsciiEqualsNoCase(line, "END:VCARD");
}

}  // namespace

RawVCardProperty RawVCardProperty::Parse(std::string_view line) {
  RawVCardProperty p;
  if (line.empty()) return p;
  size_t cut = 0;
  bool quoted = false;
  bool found_colon = false;
  // From the second byte: a name is never empty.
  for (size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    // Double quotes matter in parameter values only (TYPE="a;b:c").
    if (c == '"' && !p.name_.empty()) {
      quoted = !quoted;
      continue;
    }
    if (quoted || (c != ';' && c != ':')) continue;
    std::string piece(line.substr(cut, i - cut));
    if (p.name_.empty()) {
      p.name_ = std::move(piece);
    } else {
      p.params_.push_back(std::move(piece));
    }
    cut = i + 1;
    if (c == ':') {
      found_colon = true;
      break;
    }
  }
  if (!found_colon) return RawVCardProperty();
  p.value_.assign(line.substr(cut));
  if (p.IsQuotedPrintable()) DecodeQuotedPrintable(p);
  return p;
}

bool RawVCardProperty::HasParam(std::string_view text) const {
  for (const std::string& param : params_) {
    if (param.find(text) != std::string::npos) return true;
  }
  return false;
}

bool RawVCardProperty::IsQuotedPrintable() const {
  for (const std::string& param : params_) {
    if (MentionsQuotedPrintable(param)) return true;
  }
  return false;
}

std::string RawVCardProperty::Serialise() const {
  if (name_.empty()) return {};
  std::string out = name_;
  for (const std::string& param : params_) {
    if (param.empty()) continue;
    out += ';';
    out += param;
  }
  out += ':';
  out += value_;
  return out;
}

void DecodeQuotedPrintable(RawVCardProperty& property) {
  property.SetValue(DecodeQuotedPrintableText(property.Value()));
}

RawVCard::RawVCard(std::string_view text) {
  // One allocation for the properties, not one per doubling.
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  properties_.reserve(lines);
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) lf = text.size();
    const std::string_view line = text.substr(start, lf - start);
    const char first = line.empty() ? '\0' : line[0];
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) {
      RawVCardProperty p = RawVCardProperty::Parse(line);
      if (!p.Name().empty()) properties_.push_back(std::move(p));
    }
    start = lf + 1;
  }
}

std::string RawVCard::Serialise() const {
  if (properties_.empty()) return {};
  std::string out = "BEGIN:VCARD";
  for (const RawVCardProperty& p : properties_) {
    std::string line = p.Serialise();
    if (line.empty()) continue;
    out += '\n';
    out += line;
  }
  out += "\nEND:VCARD";
  return out;
}

std::string SerialiseCards(const std::vector<RawVCard>& cards) {
  std::string out;
  for (const RawVCard& card : cards) {
    std::string text = card.Serialise();
    if (text.empty()) continue;
    out += text;
    out += '\n';
  }
  return out;
}

namespace RawVCardParser {

namespace {

struct PhysicalLine {
  std::string_view text;  // without its line end
  size_t next = 0;        // where the line after it starts
  bool last = false;      // no line end follows
};

inline PhysicalLine ReadPhysicalLine(std::string_view text, size_t pos, LineEnds ends) {
  PhysicalLine line;
  if (ends == LineEnds::kLf) {
    // The common case, without string_view's checks.
    pos = std::min(pos, text.size());
    const char* begin = text.data() + pos;
    const size_t rest = text.size() - pos;
    const auto* lf = rest ? static_cast<const char*>(std::memchr(begin, '\n', rest)) : nullptr;
    line.last = lf == nullptr;
    const char* stop = lf ? lf : begin + rest;
    if (lf && stop > begin && stop[-1] == '\r') --stop;
    line.text = std::string_view(begin, static_cast<size_t>(stop - begin));
    line.next = lf ? static_cast<size_t>(lf - text.data()) + 1 : text.size() + 1;
    return line;
  }
  // A CR ends a line too; a CR LF is one line end.
  size_t end = text.find_first_of("\r\n", pos);
  if (end != std::string_view::npos && text[end] == '\r' && (end + 1 == text.size() || text[end + 1] != '\n')) {
    line.text = text.substr(pos, end - pos);
    line.next = end + 1;
    return line;
  }
  if (end != std::string_view::npos && text[end] == '\r') ++end;
  line.last = end == std::string_view::npos;
  if (line.last) end = text.size();
  line.text = text.substr(pos, end - pos);
  if (!line.last && !line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);
  line.next = end + 1;
  return line;
}

}  // namespace

LineEnds LineEndsOf(std::string_view text) {
  const size_t end = text.find_first_of("\r\n");
  const bool lone_cr = end != std::string_view::npos && text[end] == '\r' && (end + 1 == text.size() || text[end + 1] != '\n');
  return lone_cr ? LineEnds::kAny : LineEnds::kLf;
}

namespace {

bool IsBeginLine(std::string_view trimmed) {
  return trimmed.size() == 11 && AsciiEqualsNoCase(trimmed, "BEGIN:VCARD");
}

bool IsEndLine(std::string_view trimmed) { return trimmed.size() == 9 && AsciiEqualsNoCase(trimmed, "END:VCARD"); }

// "AGENT:" (parameters allowed): its value is the card on the next lines.
bool IsAgentWithoutValue(std::string_view trimmed) {
  if (trimmed.size() < 6 || (trimmed[0] | 0x20) != 'a' || !AsciiEqualsNoCase(trimmed.substr(0, 5), "AGENT"))
    return false;
  if (trimmed[5] != ':' && trimmed[5] != ';') return false;
  return trimmed.back() == ':';
}

// What the head of a physical line says: the length of its group prefix
// ("item1.", 0 for none), and whether it starts a property: a name (the
// group before it) then ";" or ":", and a ":" for its value. One pass, as
// every line is looked at as the next of a line and then as a head.
struct LineHead {
  size_t group = 0;
  bool property = false;
  // A property's: where its name ends (the ";" or ":") and its first ":",
  // both counted from the group's end.
  size_t name_end = 0, first_colon = 0;
};

inline LineHead ReadHead(std::string_view line) {
  LineHead head;
  size_t k = 0;
  while (k < line.size() && IsWordChar(line[k])) ++k;
  if (k > 0 && k < line.size() && line[k] == '.') head.group = k + 1;
  const char first = line.empty() ? '\0' : line[0];
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return head;
  while (k < line.size() && IsNameChar(line[k])) ++k;
  if (k == line.size()) return head;
  head.name_end = head.first_colon = k - head.group;
  if (line[k] == ':') {
    head.property = true;
  } else if (line[k] == ';') {
    const auto* colon = static_cast<const char*>(std::memchr(line.data() + k, ':', line.size() - k));
    head.property = colon != nullptr;
    if (colon) head.first_colon = static_cast<size_t>(colon - line.data()) - head.group;
  }
  return head;
}

// The logical lines Normalise makes, one at a time: a line that needs no
// joining is a view into the text, a joined one lives in the reader's buffer
// until the next call.
class LogicalLineReader {
 public:
  LogicalLineReader(std::string_view text, LineEnds ends) : text_(text), ends_(ends) {}

  // Inlined: the card scanner calls it for every line.
  [[gnu::always_inline]] inline bool Next(std::string_view& out, bool& buffered);
  size_t Consumed() const { return std::min(pos_, text_.size()); }
  // The head of the line Next gave last, as counted in that line (its group
  // left out); property false when it starts no property.
  const LineHead& Head() const { return line_head_; }

 private:
  // line is the text or a prefix of the buffer. Out of line: joins are
  // rare, and Next is inlined where it is called for every line.
  [[gnu::noinline]] void Append(std::string_view& line, bool& buffered, std::string_view piece) {
    if (buffered) {
      buffer_.resize(line.size());
    } else {
      buffer_.assign(line);
      buffered = true;
    }
    buffer_.append(piece);
    line = buffer_;
  }

  // The physical line at pos; the one looked at last (to see whether it
  // continued the line before) is not searched for again.
  const PhysicalLine& ReadAt(size_t pos) {
    if (ahead_known_ && ahead_pos_ == pos) return ahead_;
    ahead_ = ReadPhysicalLine(text_, pos, ends_);
    ahead_pos_ = pos;
    ahead_known_ = true;
    return ahead_;
  }

  std::string_view text_;
  LineEnds ends_;
  size_t pos_ = 0;
  bool first_ = true;
  bool done_ = false;
  std::string buffer_;
  PhysicalLine ahead_;
  size_t ahead_pos_ = 0;
  bool ahead_known_ = false;
  LineHead head_;  // of the physical line at head_pos_
  size_t head_pos_ = static_cast<size_t>(-1);
  LineHead line_head_;
};

inline bool LogicalLineReader::Next(std::string_view& out, bool& buffered) {
  if (done_) return false;
  const PhysicalLine head = ReadAt(pos_);
  if (head.last && head.text.empty() && !first_) {
    done_ = true;
    return false;
  }
  // The head was read when this line was the next of the one before.
  // Read when this line was the next of the one before.
  line_head_ = head_pos_ == pos_ ? head_ : ReadHead(head.text);
  first_ = false;
  pos_ = head.next;
  std::string_view line = head.text.substr(line_head_.group);
  buffered = false;
  done_ = head.last;
  bool qp_known = false;
  bool qp = false;
  // A value line (known once asked): a line that is no property may go on it.
  int value_line = -1;
  while (!done_) {
    const PhysicalLine next = ReadAt(pos_);
    if (next.last && next.text.empty()) {
      done_ = true;
      break;
    }
    // RFC 2045 6.7: a soft break is a "=" that ends the line, blanks that
    // transport added after it aside.
    size_t end = line.size();
    const char last = end > 0 ? line[end - 1] : '\0';
    if (last == ' ' || last == '\t') {
      while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    }
    const bool ends_in_equals =
        (last == '=' || last == ' ' || last == '\t') && end > 0 && line[end - 1] == '=' && !IsMarkerLine(next.text);
    if (ends_in_equals && !qp_known) {
      const size_t colon = line.find(':');
      qp = colon != std::string_view::npos && MentionsQuotedPrintable(line.substr(0, colon));
      qp_known = true;
    }
    if (ends_in_equals && qp) {
      // After a soft break the next line goes on as it is, a leading blank
      // included; so this is looked at before a fold.
      line.remove_suffix(line.size() - end + 1);
      Append(line, buffered, next.text);
    } else if (!next.text.empty() && (next.text[0] == ' ' || next.text[0] == '\t')) {
      Append(line, buffered, next.text.substr(1));  // a fold
    } else if (!next.text.empty() && !(head_ = ReadHead(next.text), head_pos_ = pos_, head_).property) {
      // Phones write a value over lines that neither fold nor soft-break (a
      // street in two lines); their importers read those lines as the
      // value's, with the line break in it.
      if (value_line < 0) value_line = line_head_.property && !IsMarkerLine(line) ? 1 : 0;
      if (value_line == 0) break;
      Append(line, buffered, "\n");
      Append(line, buffered, next.text);  // a run of a value
    } else {
      break;
    }
    pos_ = next.next;
    done_ = next.last;
  }
  out = line;
  return true;
}

}  // namespace

std::string Normalise(std::string_view text) {
  // The logical lines the card scanner reads, one LF between them.
  const LineEnds ends = LineEndsOf(text);
  LogicalLineReader reader(text, ends);
  std::string out;
  out.reserve(text.size());
  std::string_view line;
  bool buffered = false;
  bool first = true;
  while (reader.Next(line, buffered)) {
    if (!first) out += '\n';
    out.append(line);
    first = false;
  }
  if (!text.empty() && (text.back() == '\n' || (ends == LineEnds::kAny && text.back() == '\r'))) out += '\n';
  return out;
}

std::vector<std::string> LogicalLines(std::string_view text) {
  LogicalLineReader reader(text, LineEndsOf(text));
  std::vector<std::string> lines;
  std::string_view line;
  bool buffered = false;
  while (reader.Next(line, buffered)) lines.emplace_back(line);
  return lines;
}

namespace {

// The parsed properties of the card being read. Lines joined in the reader's
// buffer and decoded values are kept in one arena reused card after card, so
// a card costs no allocation once the arena has grown. A view into the text
// is made as the line is read; one into the arena only when the card is
// handed out, the arena then having stopped moving.
class CardProperties {
 public:
  void Clear() {
    arena_.clear();
    views_.clear();
    in_arena_.clear();
  }
  // Parses the line as RawVCardProperty::Parse does; a line without name or
  // colon is left out.
  void Add(std::string_view line, bool buffered, const LineHead& head);
  const std::vector<PropertyView>& Views();

 private:
  static constexpr size_t kInText = static_cast<size_t>(-1);
  // A property with bytes in the arena: where its line (kInText when the
  // line is in the text) and its value (kInText: in the line) start there,
  // and the sizes of its name, parameters and value.
  struct InArena {
    size_t index;
    size_t line;
    size_t value;
    size_t name_size, params_size, value_size;
  };

  std::string arena_;
  std::vector<PropertyView> views_;
  std::vector<InArena> in_arena_;
};

// The name's end and the colon that ends the parameters (npos for none):
// the first ";" or ":" from the second byte, then the first ":" outside
// double quotes, which count only after the name (TYPE="a;b:c").
// head: the reader's for the line, whose name end and first colon it has
// found already when it starts a property.
void FindNameAndColon(std::string_view line, const LineHead& head, size_t& name_end, size_t& colon) {
  name_end = colon = std::string_view::npos;
  size_t i = 1;
  if (head.property) {
    i = head.name_end;
  } else {
    while (i < line.size() && line[i] != ';' && line[i] != ':') ++i;
  }
  if (i >= line.size()) return;
  name_end = i;
  if (line[i] == ':') {
    colon = i;
    return;
  }
  const char* begin = line.data();
  const char* end = begin + line.size();
  const auto* first_colon = head.property
                                ? begin + head.first_colon
                                : static_cast<const char*>(std::memchr(begin + i + 1, ':', end - begin - i - 1));
  if (!first_colon) return;
  if (!std::memchr(begin + i + 1, '"', first_colon - begin - i - 1)) {
    colon = static_cast<size_t>(first_colon - begin);
    return;
  }
  bool quoted = false;
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ':' && !quoted) {
      colon = i;
      return;
    }
  }
}

void CardProperties::Add(std::string_view line, bool buffered, const LineHead& head) {
  const char first = line.empty() ? '\0' : line[0];
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return;
  size_t name_end, colon;
  FindNameAndColon(line, head, name_end, colon);
  if (colon == std::string_view::npos) return;
  const std::string_view params = line.substr(name_end, colon - name_end);
  PropertyView view;
  view.decoded = MentionsQuotedPrintable(params);
  if (!buffered && !view.decoded) {
    view.name = line.substr(0, name_end);
    view.params = params;
    view.value = line.substr(colon + 1);
    views_.push_back(view);
    return;
  }
  InArena moved{views_.size(), kInText, kInText, name_end, params.size(), line.size() - colon - 1};
  if (buffered) {
    // The reader's buffer is reused for the next line.
    moved.line = arena_.size();
    arena_.append(line);
  } else {
    view.name = line.substr(0, name_end);
    view.params = params;
  }
  if (view.decoded) {
    // Decoded from the reader's line, not the arena's copy: the arena may
    // move as it grows.
    moved.value = arena_.size();
    AppendQuotedPrintableDecoded(line.substr(colon + 1), arena_);
    moved.value_size = arena_.size() - moved.value;
  }
  views_.push_back(view);
  in_arena_.push_back(moved);
}

const std::vector<PropertyView>& CardProperties::Views() {
  const char* arena = arena_.data();
  for (const InArena& moved : in_arena_) {
    PropertyView& view = views_[moved.index];
    if (moved.line != kInText) {
      const char* line = arena + moved.line;
      view.name = std::string_view(line, moved.name_size);
      view.params = std::string_view(line + moved.name_size, moved.params_size);
      view.value = std::string_view(line + moved.name_size + moved.params_size + 1, moved.value_size);
    }
    if (moved.value != kInText) view.value = std::string_view(arena + moved.value, moved.value_size);
  }
  return views_;
}

}  // namespace

bool ForEachCard(std::string_view text, const CardVisitor& visit, int* end_depth, LineEnds ends) {
  LogicalLineReader reader(text, ends);
  CardProperties card;
  int depth = 0;
  bool after_agent = false;  // the line before was an AGENT without value
  std::string_view line;
  bool buffered = false;
  while (reader.Next(line, buffered)) {
    // Only BEGIN, END and AGENT lines are looked at as markers (a line that
    // starts no property may be one with blanks before it).
    const LineHead& head = reader.Head();
    const bool may_mark = !head.property || (head.name_end == 3 && (line[0] | 0x20) == 'e') ||
                          (head.name_end == 5 && ((line[0] | 0x20) == 'b' || (line[0] | 0x20) == 'a'));
    const std::string_view trimmed = may_mark ? TrimLine(line) : std::string_view();
    if (IsBeginLine(trimmed)) {
      // Only a 2.1 AGENT's value is a card inside a card; any other
      // BEGIN:VCARD means the open card lost its END:VCARD. That card is
      // kept and this one starts.
      if (depth > 0 && !after_agent) {
        if (!visit(card.Views(), reader.Consumed())) return false;
        depth = 0;
      }
      if (depth == 0) card.Clear();
      ++depth;
    } else if (depth > 0 && IsEndLine(trimmed)) {
      // A nested card (a 2.1 AGENT) is skipped whole.
      if (--depth == 0 && !visit(card.Views(), reader.Consumed())) return false;
    } else if (depth == 1) {
      card.Add(line, buffered, head);
    }
    after_agent = depth > 0 && IsAgentWithoutValue(trimmed);
  }
  if (end_depth) *end_depth = depth;
  // A last card the text does not close keeps what was read of it.
  if (depth > 0 && !visit(card.Views(), reader.Consumed())) return false;
  return true;
}

bool ForEachCard(std::string_view text, const CardVisitor& visit, int* end_depth) {
  return ForEachCard(text, visit, end_depth, LineEndsOf(text));
}

size_t NextCardCut(std::string_view text, size_t from, LineEnds ends) {
  size_t pos = std::min(from, text.size());
  if (pos > 0 && text[pos - 1] != '\n') {
    pos = text.find('\n', pos);
    if (pos == std::string_view::npos) return std::string_view::npos;
    ++pos;
  }
  while (pos < text.size()) {
    const PhysicalLine line = ReadPhysicalLine(text, pos, ends);
    if (line.last) break;
    // A line led by a blank or tab continues the one before; an END:VCARD
    // line is never joined to the line before it (a marker ends a soft
    // break), so it is a whole logical line when the next does not fold in.
    const bool folds = !line.text.empty() && (line.text[0] == ' ' || line.text[0] == '\t');
    if (!folds && IsEndLine(TrimLine(line.text)) && line.next < text.size() && text[line.next] != ' ' &&
        text[line.next] != '\t')
      return line.next;
    pos = line.next;
  }
  return std::string_view::npos;
}

std::vector<std::string> SplitParams(std::string_view params) {
  std::vector<std::string> pieces;
  if (params.empty()) return pieces;
  params.remove_prefix(1);
  bool quoted = false;
  size_t cut = 0;
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i] == '"') {
      quoted = !quoted;
    } else if (params[i] == ';' && !quoted) {
      pieces.emplace_back(params.substr(cut, i - cut));
      cut = i + 1;
    }
  }
  pieces.emplace_back(params.substr(cut));
  return pieces;
}

std::vector<RawVCard> SplitCards(std::string_view text) {
  std::vector<RawVCard> cards;
  ForEachCard(text, [&cards](const std::vector<PropertyView>& properties, size_t) {
    RawVCard card;
    for (const PropertyView& view : properties) {
      RawVCardProperty property;
      property.SetName(std::string(view.name));
      property.SetParams(SplitParams(view.params));
      property.SetValue(std::string(view.value));
      card.AddProperty(std::move(property));
    }
    cards.push_back(std::move(card));
    return true;
  });
  return cards;
}

}  // namespace RawVCardParser

std::vector<std::string> SplitByDelimiter(std::string_view text, char delimiter) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t d = text.find(delimiter, start);
    if (d == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      break;
    }
    pieces.emplace_back(text.substr(start, d - start));
    start = d + 1;
  }
  return pieces;
}
