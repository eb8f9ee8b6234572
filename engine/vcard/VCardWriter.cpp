#include "engine/vcard/VCardWriter.h"

namespace vcardtext {

namespace {

constexpr std::string_view kEncoding = "ENCODING";
constexpr std::string_view kQuotedPrintable = "QUOTED-PRINTABLE";

bool IsQuotedPrintable(std::string_view value) {
  if (value.size() != kQuotedPrintable.size()) return false;
  return VCardParams::NormaliseKey(value) == kQuotedPrintable;
}

// Appends one character of a component; i may step over the LF of a CR LF.
void AppendEscapedChar(std::string& out, std::string_view text, size_t& i, int32_t version, bool quoted_printable) {
  const char c = text[i];
  if (c == '\r' || c == '\n') {
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (version == kVCard21) {
      out += quoted_printable ? "=0D=0A" : " ";  // a 2.1 head always asks for QP when a break is present
    } else {
      out += "\\n";
    }
    return;
  }
  if (version == kVCard21) {
    if (c == ';') {
      out += "\\;";
    } else if (c == '=' && quoted_printable) {
      out += "=3D";
    } else {
      out += c;
    }
    return;
  }
  if (c == '\\' || c == ';' || c == ',') out += '\\';
  out += c;
}

// 2.1 escapes only the semicolon, so a backslash is written as it is, but
// one that ends a component or stands before a semicolon or a backslash
// would join what follows ("x\" then ";" reads as "x;"): that one is
// doubled, as our reader and the phones' 2.1 readers read "\\" as one
// backslash. text[i] is the backslash; what follows it is text[i + 1] (in a
// structured cell a separator, or the escape of the next character).
void AppendBackslash21(std::string& out, std::string_view text, size_t i) {
  const bool ambiguous = i + 1 == text.size() || text[i + 1] == ';' || text[i + 1] == '\\';
  out += ambiguous ? "\\\\" : "\\";
}

// The bytes that need more than a copy, by version and form, found sixteen
// at a time; everything between them is copied in runs.
template <char... Special>
void AppendEscapedRuns(std::string& out, std::string_view text, int32_t version, bool quoted_printable,
                       bool structured) {
  const size_t n = text.size();
  size_t run = 0;
  for (size_t i = bytescan::FindAnyOf(text, 0, Special...); i != std::string_view::npos;
       i = bytescan::FindAnyOf(text, i, Special...)) {
    out.append(text.data() + run, i - run);
    const char c = text[i];
    if (structured && c == '\\' && i + 1 < n && (text[i + 1] == ';' || text[i + 1] == '\\')) {
      ++i;  // an escaped character inside a component
      if (text[i] == '\\' && version == kVCard21) {
        AppendBackslash21(out, text, i);
      } else {
        AppendEscapedChar(out, text, i, version, quoted_printable);
      }
    } else if (c == '\\' && version == kVCard21) {
      AppendBackslash21(out, text, i);
    } else {
      AppendEscapedChar(out, text, i, version, quoted_printable);
    }
    run = ++i;
  }
  out.append(text.data() + run, n - run);
}

void AppendEscaped(std::string& out, std::string_view text, int32_t version, bool quoted_printable, bool structured) {
  // In a structured cell a semicolon is a separator, written as it is, so it
  // needs no stop of its own (an escaped one is taken with its backslash).
  if (structured) {
    if (version != kVCard21) {
      AppendEscapedRuns<'\\', ',', '\r', '\n'>(out, text, version, quoted_printable, true);
    } else if (quoted_printable) {
      AppendEscapedRuns<'\\', '=', '\r', '\n'>(out, text, version, quoted_printable, true);
    } else {
      AppendEscapedRuns<'\\', '\r', '\n'>(out, text, version, quoted_printable, true);
    }
  } else if (version != kVCard21) {
    AppendEscapedRuns<'\\', ';', ',', '\r', '\n'>(out, text, version, quoted_printable, false);
  } else if (quoted_printable) {
    AppendEscapedRuns<'\\', ';', '=', '\r', '\n'>(out, text, version, quoted_printable, false);
  } else {
    AppendEscapedRuns<'\\', ';', '\r', '\n'>(out, text, version, quoted_printable, false);
  }
}

}  // namespace

void AppendParamValue(std::string& out, std::string_view value) {
  const bool quote = value.find_first_of(":;,") != std::string_view::npos;
  if (quote) out += '"';
  for (char c : value) {
    if (c != '"' && c != '\r' && c != '\n') out += c;
  }
  if (quote) out += '"';
}

void AppendPropertyHead(std::string& out, std::string_view group, std::string_view name, const VCardParams& params,
                        int32_t version, bool quoted_printable) {
  if (!group.empty()) {
    out += group;
    out += '.';
  }
  out += name;
  const bool add_qp = version == kVCard21 && quoted_printable;
  bool qp_written = false;
  for (const auto& [key, value] : params) {
    if (key == kEncoding && IsQuotedPrintable(value)) {
      // Written once, in its sorted place, and only where the value needs it.
      if (!add_qp || qp_written) continue;
      out += ";ENCODING=QUOTED-PRINTABLE";
      qp_written = true;
      continue;
    }
    if (add_qp && !qp_written && key > kEncoding) {
      out += ";ENCODING=QUOTED-PRINTABLE";
      qp_written = true;
    }
    out += ';';
    out += key;
    out += '=';
    AppendParamValue(out, value);
  }
  if (add_qp && !qp_written) out += ";ENCODING=QUOTED-PRINTABLE";
  out += ':';
}

void AppendComponent(std::string& out, std::string_view component, int32_t version, bool quoted_printable) {
  AppendEscaped(out, component, version, quoted_printable, false);
}

void AppendStructuredCell(std::string& out, std::string_view cell, int32_t version, bool quoted_printable) {
  AppendEscaped(out, cell, version, quoted_printable, true);
}

}  // namespace vcardtext

VCardWriter& VCardWriter::WriteCards(const std::vector<VCard>& cards) {
  for (const VCard& card : cards) WriteCard(card);
  return *this;
}

VCardWriter& VCardWriter::WriteCard(const VCard& card) {
  out_ += "BEGIN:VCARD\r\nVERSION:";
  out_ += card.VersionText();
  out_ += "\r\n";
  for (const VCardProperty& property : card.Properties()) WriteProperty(property, card.Version());
  out_ += "END:VCARD\r\n";
  return *this;
}

VCardWriter& VCardWriter::WriteProperty(const VCardProperty& property, int32_t version) {
  bool quoted_printable = false;
  if (version == kVCard21) {
    for (const std::string& value : property.Values()) quoted_printable = quoted_printable || vcardtext::HasLineBreak(value);
    const std::string* encoding = property.Params().Find("ENCODING");
    quoted_printable = quoted_printable || (encoding && vcardtext::IsQuotedPrintable(*encoding));
  }
  vcardtext::AppendPropertyHead(out_, property.Group(), property.Name(), property.Params(), version, quoted_printable);
  const std::vector<std::string>& values = property.Values();
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out_ += ';';
    vcardtext::AppendComponent(out_, values[i], version, quoted_printable);
  }
  out_ += "\r\n";
  return *this;
}

VCardWriter& VCardWriter::WriteParams(const VCardParams& params) {
  bool first = true;
  for (const auto& [key, value] : params) {
    if (!first) out_ += ';';
    first = false;
    out_ += key;
    out_ += '=';
    vcardtext::AppendParamValue(out_, value);
  }
  return *this;
}
