/*
 * Loads XML into pugixml, looks nodes up by local name, parses numbers and turns string items into
 * text. Items are read in two ways: AppendStringItem walks a pugixml tree, ScanStringItem pulls
 * tags from a PlainXmlScan. Both take the same children and pass the text through AppendDecoded,
 * so a change to what counts as text belongs in both.
 */
#include "platform/xlsx/XlsxXml.h"

#include <charconv>
#include <cstring>

#include "foundation/text/Ascii.h"
#include "foundation/text/Utf8.h"

namespace xlsx::internal {
namespace {

// Text and entities are all we need from these parts; whitespace-only text
// is kept where it is an element's only child (a cell of one blank).
constexpr unsigned kParseOptions =
    pugi::parse_minimal | pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata_single;

// Needs seven characters from p on: "_x000A_" gives 10. The caller moves p itself, and code is
// meaningful only when this returns true.
bool ReadEscape(const char* p, const char* end, unsigned& code) {
  if (end - p < 7 || p[0] != '_' || p[1] != 'x' || p[6] != '_') return false;
  code = 0;
  for (int i = 2; i < 6; ++i) {
    const int h = HexDigitValue(p[i]);
    if (h < 0) return false;
    code = code * 16 + h;
  }
  return true;
}

}  // namespace

// pugixml parses in place: it writes into data and its nodes point there, so the buffer must
// outlive their use. The fragment option accepts input without a single root element.
bool LoadFragment(pugi::xml_document& doc, char* data, size_t size) {
  doc.reset();
  return doc.load_buffer_inplace(data, size, kParseOptions | pugi::parse_fragment, pugi::encoding_utf8);
}

// The string is altered by the parse and must stay untouched while doc is in use; it cannot be
// parsed a second time.
bool Load(pugi::xml_document& doc, std::string& xml) {
  if (xml.empty()) return false;
  return doc.load_buffer_inplace(xml.data(), xml.size(), kParseOptions, pugi::encoding_utf8);
}

const char* LocalName(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}
bool Is(const pugi::xml_node& n, const char* local) {
  return std::strcmp(LocalName(n.name()), local) == 0;
}
// Looks at direct children only and gives the first match, or a null node, which pugixml lets
// callers query as if empty.
pugi::xml_node Child(const pugi::xml_node& parent, const char* local) {
  for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element && Is(n, local)) return n;
  }
  return {};
}
pugi::xml_node RootElement(const pugi::xml_document& doc, const char* local) {
  pugi::xml_node root = doc.document_element();
  return root && Is(root, local) ? root : pugi::xml_node();
}
// The prefix is required, so "r:id" matches "id" but a bare "id" does not. An absent attribute and
// an empty one both give "".
const char* PrefixedAttribute(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    if (std::strchr(name, ':') && std::strcmp(LocalName(name), local) == 0) return a.value();
  }
  return "";
}

// The whole text must be digits once blanks are trimmed: " 12 " gives 12, while a sign or an
// overflow fails. "12x" fails too but has already stored 12, so out counts only on true.
bool ParseUnsigned(std::string_view text, uint64_t& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return false;
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

bool ParseDouble(std::string_view text, double& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
    text.remove_suffix(1);
  // from_chars takes no leading plus sign, so it is dropped here; one in the exponent is fine, and
  // "+1.5E+3" gives 1500.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// A quick filter: false proves there is no escape, but true may be plain text such as "_xyz".
bool HasEscape(std::string_view s) { return s.find("_x") != std::string_view::npos; }

// Appends to out in one pass and never rescans what it decoded. "_x005F_x000D_" gives "_x000D_":
// the first seven characters become "_", and the rest no longer starts with an underscore.
void AppendDecoded(std::string& out, std::string_view s) {
  if (!HasEscape(s)) {
    out.append(s);
    return;
  }
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    unsigned code;
    if (*p == '_' && ReadEscape(p, end, code)) {
      p += 7;
      unsigned low;
      // Characters above U+FFFF come as two escapes. "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10)
      // + 0x200 = 0x1F600. Half a pair has no UTF-8 form and becomes U+FFFD.
      if (code >= 0xD800 && code <= 0xDBFF && ReadEscape(p, end, low) && low >= 0xDC00 &&
          low <= 0xDFFF) {
        p += 7;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else if (code >= 0xD800 && code <= 0xDFFF) {
        code = 0xFFFD;
      }
      AppendUtf8(out, code);
    } else {
      out += *p++;
    }
  }
}

// A view into the document's buffer, empty when the node has no text.
std::string_view NodeText(const pugi::xml_node& n) {
  const char* t = n.text().get();
  return std::string_view(t, std::strlen(t));
}

void AppendStringItem(std::string& out, const pugi::xml_node& item) {
  for (pugi::xml_node n = item.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    if (Is(n, "t")) {
      AppendDecoded(out, NodeText(n));
    } else if (Is(n, "r")) {
      if (pugi::xml_node t = Child(n, "t")) AppendDecoded(out, NodeText(t));
    }
  }
}
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

// On false, out is empty, the scan is left inside the item and scratch slots may be taken. On
// true, out may point into scratch, so it lasts only until that slot is reused.
bool ScanStringItem(PlainXmlScan& scan, const PlainXmlScan::Tag& item, ScratchTexts& scratch,
                    std::string_view& out) {
  out = {};
  if (item.kind == PlainXmlScan::Kind::kEmpty) return true;
  std::string* joined = nullptr;
  std::string* entities = nullptr;
  size_t parts = 0;
  std::string_view first;
  // The first part stays a view if it needs no decoding; a second part forces a joined copy. For
  // "ab" then "c&amp;d", first holds "ab", then joined starts as "ab" and grows to "abc&d".
  auto add = [&](std::string_view raw) {
    if (parts++ == 0 && raw.find('&') == std::string_view::npos && !HasEscape(raw)) {
      first = raw;
      return true;
    }
    if (!joined) {
      joined = &scratch.Next();
      if (parts == 2) AppendDecoded(*joined, first);
    }
    if (raw.find('&') == std::string_view::npos) {
      AppendDecoded(*joined, raw);
      return true;
    }
    // Entities are resolved into their own buffer before escapes are decoded, the order the DOM
    // path has, so an escape spelled partly with entities is still found.
    if (!entities) entities = &scratch.Next();
    entities->clear();
    if (!AppendXmlText(*entities, raw)) return false;
    AppendDecoded(*joined, *entities);
    return true;
  };
  std::string_view text;
  PlainXmlScan::Tag tag;
  for (;;) {
    if (!scan.Next(text, tag)) return false;
    if (tag.kind == PlainXmlScan::Kind::kClose) {
      if (tag.name != item.name) return false;
      break;
    }
    std::string_view raw;
    if (tag.local == "t") {
      if (!scan.ReadText(tag, raw) || !add(raw)) return false;
    } else if (tag.local == "r" && tag.kind == PlainXmlScan::Kind::kOpen) {
      // A copy, since the inner loop overwrites tag and the run's name is needed to match its
      // close.
      const PlainXmlScan::Tag run = tag;
      bool have_t = false;
      for (;;) {
        if (!scan.Next(text, tag)) return false;
        if (tag.kind == PlainXmlScan::Kind::kClose) {
          if (tag.name != run.name) return false;
          break;
        }
        // Later <t> elements in a run are skipped, as Child gives AppendStringItem only the first.
        if (!have_t && tag.local == "t") {
          have_t = true;
          if (!scan.ReadText(tag, raw) || !add(raw)) return false;
        } else if (!scan.SkipElement(tag)) {
          return false;
        }
      }
    } else if (!scan.SkipElement(tag)) {
      return false;
    }
  }
  out = joined ? std::string_view(*joined) : first;
  return true;
}

bool PlainReadable(const char* data, size_t size) {
  return !std::memchr(data, '\r', size) && !std::memchr(data, '\0', size);
}

}  // namespace xlsx::internal
