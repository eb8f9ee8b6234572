#include "platform/xlsx/XlsxParts.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <functional>

#include <pugixml.hpp>

#include "foundation/text/Ascii.h"
#include "foundation/text/Utf8.h"
#include "platform/xlsx/PlainXml.h"

namespace xlsx {
namespace {

// Text and entities are all we need from these parts; whitespace-only text
// is kept where it is an element's only child (a cell of one blank).
constexpr unsigned kParseOptions =
    pugi::parse_minimal | pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata_single;

bool LoadFragment(pugi::xml_document& doc, char* data, size_t size) {
  doc.reset();
  return doc.load_buffer_inplace(data, size, kParseOptions | pugi::parse_fragment, pugi::encoding_utf8);
}

bool Load(pugi::xml_document& doc, std::string& xml) {
  if (xml.empty()) return false;
  return doc.load_buffer_inplace(xml.data(), xml.size(), kParseOptions, pugi::encoding_utf8);
}

// Element and attribute names compared without their namespace prefix:
// some writers spell the main namespace "x:c" instead of "c".
const char* LocalName(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}
bool Is(const pugi::xml_node& n, const char* local) {
  return std::strcmp(LocalName(n.name()), local) == 0;
}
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
// The attribute "id" in the relationships namespace, whatever its prefix.
const char* PrefixedAttribute(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    if (std::strchr(name, ':') && std::strcmp(LocalName(name), local) == 0) return a.value();
  }
  return "";
}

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
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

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

bool HasEscape(std::string_view s) { return s.find("_x") != std::string_view::npos; }

// Cell text may carry characters XML cannot, written "_xHHHH_" (a control
// character, or "_x005F_" for a literal underscore before "x").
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

std::string_view NodeText(const pugi::xml_node& n) {
  const char* t = n.text().get();
  return std::string_view(t, std::strlen(t));
}

// The text of a string item (<si> or <is>): its own <t>, or the <t> of each
// rich-text run; phonetic runs (<rPh>) are guides, not part of the text.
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

}  // namespace

bool NormalisePartName(std::string& name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    std::string piece = name.substr(start, slash - start);
    if (piece == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(std::move(piece));
    }
    start = slash + 1;
  }
  name.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) name += '/';
    name += parts[i];
  }
  return !name.empty();
}

bool ParseRelationships(std::string& xml, const std::string& base_dir,
                        std::vector<Relationship>& out) {
  out.clear();
  pugi::xml_document doc;
  if (!Load(doc, xml)) return false;
  pugi::xml_node root = RootElement(doc, "Relationships");
  if (!root) return false;
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element || !Is(n, "Relationship")) continue;
    if (std::strcmp(n.attribute("TargetMode").value(), "External") == 0) continue;
    std::string target = n.attribute("Target").value();
    if (target.empty()) continue;
    if (target[0] == '/' || target[0] == '\\') {
      target.erase(0, 1);
    } else {
      target = base_dir + target;
    }
    if (!NormalisePartName(target)) continue;
    out.push_back(Relationship{n.attribute("Id").value(), n.attribute("Type").value(),
                               std::move(target)});
  }
  return true;
}

const Relationship* FindRelationshipByKind(const std::vector<Relationship>& rels,
                                           std::string_view kind) {
  for (const Relationship& r : rels) {
    std::string_view type = r.type;
    if (type.size() > kind.size() && type.substr(type.size() - kind.size()) == kind &&
        type[type.size() - kind.size() - 1] == '/')
      return &r;
  }
  return nullptr;
}

const Relationship* FindRelationshipById(const std::vector<Relationship>& rels,
                                         std::string_view id) {
  for (const Relationship& r : rels) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

bool ParseWorkbook(std::string& xml, WorkbookInfo& out) {
  out = WorkbookInfo();
  pugi::xml_document doc;
  if (!Load(doc, xml)) return false;
  pugi::xml_node root = RootElement(doc, "workbook");
  if (!root) return false;
  if (pugi::xml_node pr = Child(root, "workbookPr")) {
    std::string_view v = pr.attribute("date1904").value();
    out.date1904 = v == "1" || v == "true";
  }
  uint64_t active = 0;
  if (pugi::xml_node views = Child(root, "bookViews")) {
    if (pugi::xml_node view = Child(views, "workbookView")) {
      if (!ParseUnsigned(view.attribute("activeTab").value(), active)) active = 0;
    }
  }
  if (pugi::xml_node sheets = Child(root, "sheets")) {
    for (pugi::xml_node n = sheets.first_child(); n; n = n.next_sibling()) {
      if (n.type() == pugi::node_element && Is(n, "sheet"))
        out.sheet_ids.emplace_back(PrefixedAttribute(n, "id"));
    }
  }
  if (out.sheet_ids.empty()) return false;
  out.active_sheet = active < out.sheet_ids.size() ? static_cast<size_t>(active) : 0;
  return true;
}

bool ParseStyles(std::string& xml, CellStyles& out) {
  out = CellStyles();
  pugi::xml_document doc;
  if (!Load(doc, xml)) return false;
  pugi::xml_node root = RootElement(doc, "styleSheet");
  if (!root) return false;
  std::vector<std::pair<uint64_t, bool>> custom;  // numFmtId -> shows a date
  if (pugi::xml_node fmts = Child(root, "numFmts")) {
    for (pugi::xml_node n = fmts.first_child(); n; n = n.next_sibling()) {
      uint64_t id;
      if (n.type() != pugi::node_element || !Is(n, "numFmt") ||
          !ParseUnsigned(n.attribute("numFmtId").value(), id))
        continue;
      custom.emplace_back(id, IsDateFormatCode(n.attribute("formatCode").value()));
    }
  }
  if (pugi::xml_node xfs = Child(root, "cellXfs")) {
    for (pugi::xml_node n = xfs.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element || !Is(n, "xf")) continue;
      uint64_t id = 0;
      ParseUnsigned(n.attribute("numFmtId").value(), id);
      bool is_date = id < 164 && IsBuiltinDateFormat(static_cast<unsigned>(id));
      for (const auto& [fmt_id, fmt_date] : custom) {
        if (fmt_id == id) {
          is_date = fmt_date;
          break;
        }
      }
      out.Add(is_date);
    }
  }
  return true;
}

bool ParseCellReference(std::string_view ref, uint32_t& column, uint32_t& row) {
  size_t i = 0;
  uint32_t col = 0;
  while (i < ref.size() && i < 4) {
    char c = ref[i];
    c = AsciiUpper(c);
    if (c < 'A' || c > 'Z') break;
    col = col * 26 + static_cast<uint32_t>(c - 'A' + 1);
    ++i;
  }
  if (i == 0 || col > 16384) return false;
  uint64_t r;
  if (i >= ref.size() || ref[i] < '1' || ref[i] > '9') return false;
  auto res = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
  if (res.ec != std::errc() || res.ptr != ref.data() + ref.size() || r < 1 || r > 1048576)
    return false;
  column = col - 1;
  row = static_cast<uint32_t>(r - 1);
  return true;
}

namespace {

// Decoded texts that cells point into until their row has been visited. A
// deque keeps each text in place while more are added.
class ScratchTexts {
 public:
  std::string& Next() {
    if (used_ == texts_.size()) texts_.emplace_back();
    std::string& s = texts_[used_++];
    s.clear();
    return s;
  }
  void Reset() { used_ = 0; }
  size_t used() const { return used_; }
  void Rewind(size_t used) { used_ = used; }

 private:
  std::deque<std::string> texts_;
  size_t used_ = 0;
};

// The text of a string item (<si> or <is>) read by the plain reader, from
// just after its open tag: its own <t>, or the first <t> of each rich-text
// run; other children (phonetic runs) are skipped. One plain <t> is given
// as a view of the part's text, anything else is decoded into scratch.
bool ScanStringItem(PlainXmlScan& scan, const PlainXmlScan::Tag& item, ScratchTexts& scratch,
                    std::string_view& out) {
  out = {};
  if (item.kind == PlainXmlScan::Kind::kEmpty) return true;
  std::string* joined = nullptr;
  std::string* entities = nullptr;
  size_t parts = 0;
  std::string_view first;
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
      const PlainXmlScan::Tag run = tag;
      bool have_t = false;
      for (;;) {
        if (!scan.Next(text, tag)) return false;
        if (tag.kind == PlainXmlScan::Kind::kClose) {
          if (tag.name != run.name) return false;
          break;
        }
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

// Text the DOM parser would read differently (line ends it normalises, a NUL
// that ends its text) or markup the plain reader leaves to it anyway.
bool PlainReadable(const char* data, size_t size) {
  return !std::memchr(data, '\r', size) && !std::memchr(data, '\0', size);
}

// What one <c> element says, before it is checked and converted.
struct RawCell {
  std::string_view ref, type, style;
  bool has_is = false;  // an inline string (only looked for when type is "inlineStr")
  std::string_view is;
  bool has_v = false;
  std::string_view v;
};

// The ISO 8601 text of a "d" cell: its date part.
bool ReadIsoDate(std::string_view text, CivilDate& out) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  int y = 0, m = 0, d = 0;
  if (std::from_chars(text.data(), text.data() + 4, y).ptr != text.data() + 4 ||
      std::from_chars(text.data() + 5, text.data() + 7, m).ptr != text.data() + 7 ||
      std::from_chars(text.data() + 8, text.data() + 10, d).ptr != text.data() + 10)
    return false;
  out = CivilDate{y, m, d};
  return true;
}

// The value of a cell by its type; has_value false for a cell without one.
XlsxStatus ConvertCell(const SheetContext& context, const RawCell& raw, XlsxCell& cell, bool& has_value) {
  const std::string_view type = raw.type;
  if (type == "inlineStr") {
    if (!raw.has_is) return XlsxStatus::kOk;
    has_value = true;
    cell.view = raw.is;
    return XlsxStatus::kOk;
  }
  if (!raw.has_v) return XlsxStatus::kOk;
  const std::string_view text = raw.v;
  if (type == "s") {
    uint64_t i;
    if (!ParseUnsigned(text, i) || !context.strings || i >= context.strings->size()) return XlsxStatus::kDamaged;
    has_value = true;
    cell.view = context.strings->at(static_cast<size_t>(i));
  } else if (type == "str" || type == "e") {
    has_value = true;
    cell.view = text;
  } else if (type == "b") {
    has_value = true;
    uint64_t b = 0;
    cell.view = ParseUnsigned(text, b) && b != 0 ? std::string_view("TRUE") : std::string_view("FALSE");
  } else if (type == "d") {
    has_value = true;
    if (!ReadIsoDate(text, cell.date)) {
      cell.view = text;
    } else {
      cell.is_date = true;
    }
  } else if (type.empty() || type == "n") {
    if (text.empty()) return XlsxStatus::kOk;
    double value;
    if (!ParseDouble(text, value)) return XlsxStatus::kDamaged;
    has_value = true;
    uint64_t xf = 0;
    if (!raw.style.empty() && !ParseUnsigned(raw.style, xf)) xf = 0;
    if (context.styles && xf <= UINT32_MAX && context.styles->IsDate(static_cast<uint32_t>(xf)) &&
        SerialToDate(value, context.date1904, cell.date)) {
      cell.is_date = true;
    } else {
      cell.number_len = static_cast<uint8_t>(FormatGeneralNumber(value, cell.number));
    }
  } else {
    return XlsxStatus::kDamaged;
  }
  return XlsxStatus::kOk;
}

constexpr uint32_t kNoRow = UINT32_MAX;

// A row as the plain reader found it; what depends on the rows before it
// (its number when it has no r, its order, the running cell count) is
// checked when it is visited.
struct ScannedRow {
  uint32_t index = kNoRow;    // from r; kNoRow without one
  uint32_t ref_row = kNoRow;  // the row its cells' references name; kNoRow when none does
  uint32_t c_count = 0;  // <c> elements read, a bad one included
  XlsxStatus status = XlsxStatus::kOk;  // kDamaged: the row (or its c_count-th cell) is bad
  std::vector<XlsxCell> cells;  // those with values, handed to the visitor as they are
};

// One slice of rows read by the plain reader, to be visited in order. The
// cells point into the slice's text, its scratch texts and the shared
// strings.
struct ScannedSlice {
  char* data = nullptr;
  size_t size = 0;
  uint32_t done = 0, total = 0;
  // rows[0, row_count); the rows after keep their room for the next slice.
  std::vector<ScannedRow> rows;
  size_t row_count = 0;
  ScratchTexts scratch;
  // Where the plain reader gave up (the rows from there on are the DOM
  // parser's); null when it read the whole slice.
  const char* rest = nullptr;
};

// The first <is> (inline strings) or <v> (the rest) of a cell, up to its
// close tag.
bool ScanCellChildren(PlainXmlScan& scan, const PlainXmlScan::Tag& cell, ScratchTexts& scratch, RawCell& raw) {
  const bool inline_string = raw.type == "inlineStr";
  std::string_view text;
  PlainXmlScan::Tag tag;
  for (;;) {
    if (!scan.Next(text, tag)) return false;
    if (tag.kind == PlainXmlScan::Kind::kClose) return tag.name == cell.name;
    if (inline_string && !raw.has_is && tag.local == "is") {
      raw.has_is = true;
      if (!ScanStringItem(scan, tag, scratch, raw.is)) return false;
    } else if (!inline_string && !raw.has_v && tag.local == "v") {
      raw.has_v = true;
      if (!scan.ReadText(tag, raw.v)) return false;
      if (raw.v.find('&') != std::string_view::npos) {
        std::string& decoded = scratch.Next();
        if (!AppendXmlText(decoded, raw.v)) return false;
        raw.v = decoded;
      }
    } else if (!scan.SkipElement(tag)) {
      return false;
    }
  }
}

// Reads the rows of a slice with the plain reader. Needs nothing but the
// slice and the parsed parts, so slices can be read side by side. Stops
// after the first bad row.
void ScanSlice(const SheetContext& context, ScannedSlice& slice) {
  slice.row_count = 0;
  slice.scratch.Reset();
  slice.rest = nullptr;
  const char* const end = slice.data + slice.size;
  if (!PlainReadable(slice.data, slice.size)) {
    slice.rest = slice.data;
    return;
  }
  PlainXmlScan scan(slice.data, end);
  std::string_view text;
  PlainXmlScan::Tag tag, cell;
  for (;;) {
    const char* row_start = scan.pos();
    if (!scan.Next(text, tag)) {
      if (!scan.ended()) slice.rest = row_start;
      return;
    }
    if (tag.kind == PlainXmlScan::Kind::kClose) {
      slice.rest = row_start;
      return;
    }
    if (tag.local != "row") {
      if (!scan.SkipElement(tag)) {
        slice.rest = row_start;
        return;
      }
      continue;
    }
    const size_t scratch_before = slice.scratch.used();
    if (slice.row_count == slice.rows.size()) slice.rows.emplace_back();
    ScannedRow& row = slice.rows[slice.row_count++];
    row.index = row.ref_row = kNoRow;
    row.c_count = 0;
    row.status = XlsxStatus::kOk;
    row.cells.clear();
    auto give_up = [&] {
      --slice.row_count;
      slice.scratch.Rewind(scratch_before);
      slice.rest = row_start;
    };
    auto finish = [&](XlsxStatus status) { row.status = status; };
    if (!tag.r.empty()) {
      uint64_t v;
      if (!ParseUnsigned(tag.r, v) || v < 1 || v > 1048576) return finish(XlsxStatus::kDamaged);
      row.index = static_cast<uint32_t>(v - 1);
    }
    int64_t last_col = -1;
    bool closed = tag.kind == PlainXmlScan::Kind::kEmpty;
    while (!closed) {
      if (!scan.Next(text, cell)) return give_up();
      if (cell.kind == PlainXmlScan::Kind::kClose) {
        if (cell.name != tag.name) return give_up();
        closed = true;
        continue;
      }
      if (cell.local != "c") {
        if (!scan.SkipElement(cell)) return give_up();
        continue;
      }
      RawCell raw;
      raw.ref = cell.r;
      raw.type = cell.t;
      raw.style = cell.s;
      if (cell.kind == PlainXmlScan::Kind::kOpen && !ScanCellChildren(scan, cell, slice.scratch, raw))
        return give_up();
      ++row.c_count;
      uint32_t col = static_cast<uint32_t>(last_col + 1);
      if (!raw.ref.empty()) {
        uint32_t ref_row;
        if (!ParseCellReference(raw.ref, col, ref_row)) return finish(XlsxStatus::kDamaged);
        const uint32_t expected = row.index != kNoRow ? row.index : row.ref_row;
        if (expected != kNoRow && ref_row != expected) return finish(XlsxStatus::kDamaged);
        row.ref_row = ref_row;
      }
      if (static_cast<int64_t>(col) <= last_col || col >= 16384) return finish(XlsxStatus::kDamaged);
      last_col = col;
      XlsxCell value;
      value.column = col;
      bool has_value = false;
      const XlsxStatus status = ConvertCell(context, raw, value, has_value);
      if (status != XlsxStatus::kOk) return finish(status);
      if (has_value) row.cells.push_back(value);
    }
    finish(XlsxStatus::kOk);
  }
}

class SheetWalker {
 public:
  SheetWalker(const SheetContext& context, XlsxSheetVisitor& visitor)
      : context_(context), visitor_(visitor) {}

  // The rows among the children of parent; done of total says how far
  // through the sheet they are.
  XlsxStatus WalkRows(const pugi::xml_node& parent, uint32_t done, uint32_t total) {
    for (pugi::xml_node rn = parent.first_child(); rn; rn = rn.next_sibling()) {
      if (rn.type() != pugi::node_element || !Is(rn, "row")) continue;
      uint32_t index;
      XlsxStatus status = BeginRow(rn.attribute("r").value(), index);
      if (status != XlsxStatus::kOk) return status;
      int64_t last_col = -1;
      for (pugi::xml_node cn = rn.first_child(); cn; cn = cn.next_sibling()) {
        if (cn.type() != pugi::node_element || !Is(cn, "c")) continue;
        RawCell raw;
        raw.ref = cn.attribute("r").value();
        raw.type = cn.attribute("t").value();
        raw.style = cn.attribute("s").value();
        if (raw.type == "inlineStr") {
          if (pugi::xml_node is = Child(cn, "is")) {
            raw.has_is = true;
            raw.is = ItemText(is);
          }
        } else if (pugi::xml_node v = Child(cn, "v")) {
          raw.has_v = true;
          raw.v = NodeText(v);
        }
        status = AddCell(raw, index, last_col);
        if (status != XlsxStatus::kOk) return status;
      }
      status = EndRow(index, done, total, cells_);
      if (status != XlsxStatus::kOk) return status;
    }
    return XlsxStatus::kOk;
  }

  // Visits the rows of a slice read by the plain reader, then has the DOM
  // parser read what it left.
  XlsxStatus Visit(ScannedSlice& slice, pugi::xml_document& doc) {
    for (size_t i = 0; i < slice.row_count; ++i) {
      const ScannedRow& row = slice.rows[i];
      uint32_t index = row.index;
      if (index == kNoRow) {
        index = static_cast<uint32_t>(last_row_ + 1);
        if (row.status == XlsxStatus::kOk && row.ref_row != kNoRow && row.ref_row != index)
          return XlsxStatus::kDamaged;
      }
      if (static_cast<int64_t>(index) <= last_row_ || index >= 1048576) return XlsxStatus::kDamaged;
      last_row_ = index;
      cell_count_ += row.c_count;
      if (cell_count_ > context_.max_cells) return XlsxStatus::kTooLarge;
      if (row.status != XlsxStatus::kOk) return row.status;
      const XlsxStatus status = EndRow(index, slice.done, slice.total, row.cells);
      if (status != XlsxStatus::kOk) return status;
    }
    if (!slice.rest) return XlsxStatus::kOk;
    char* const rest = slice.data + (slice.rest - slice.data);
    if (!LoadFragment(doc, rest, slice.size - static_cast<size_t>(rest - slice.data))) return XlsxStatus::kDamaged;
    return WalkRows(doc, slice.done, slice.total);
  }

 private:
  XlsxStatus BeginRow(std::string_view r, uint32_t& index) {
    index = static_cast<uint32_t>(last_row_ + 1);
    if (!r.empty()) {
      uint64_t v;
      if (!ParseUnsigned(r, v) || v < 1 || v > 1048576) return XlsxStatus::kDamaged;
      index = static_cast<uint32_t>(v - 1);
    }
    if (static_cast<int64_t>(index) <= last_row_ || index >= 1048576) return XlsxStatus::kDamaged;
    last_row_ = index;
    cells_.clear();
    scratch_.Reset();
    return XlsxStatus::kOk;
  }

  XlsxStatus EndRow(uint32_t index, uint32_t done, uint32_t total, const std::vector<XlsxCell>& cells) {
    XlsxRow row{index, done, total, &cells};
    if (!cells.empty() ? !visitor_.OnRow(row) : !visitor_.KeepGoing()) return XlsxStatus::kCancelled;
    return XlsxStatus::kOk;
  }

  XlsxStatus AddCell(const RawCell& raw, uint32_t row_index, int64_t& last_col) {
    if (++cell_count_ > context_.max_cells) return XlsxStatus::kTooLarge;
    uint32_t col = static_cast<uint32_t>(last_col + 1);
    if (!raw.ref.empty()) {
      uint32_t ref_row;
      if (!ParseCellReference(raw.ref, col, ref_row) || ref_row != row_index) return XlsxStatus::kDamaged;
    }
    if (static_cast<int64_t>(col) <= last_col || col >= 16384) return XlsxStatus::kDamaged;
    last_col = col;
    XlsxCell cell;
    cell.column = col;
    bool has_value = false;
    const XlsxStatus status = ConvertCell(context_, raw, cell, has_value);
    if (status != XlsxStatus::kOk) return status;
    if (has_value) cells_.push_back(cell);
    return XlsxStatus::kOk;
  }

  std::string_view ItemText(const pugi::xml_node& is) {
    pugi::xml_node only = is.first_child();
    if (only && !only.next_sibling() && Is(only, "t") && !HasEscape(NodeText(only))) return NodeText(only);
    std::string& s = scratch_.Next();
    AppendStringItem(s, is);
    return s;
  }

  const SheetContext& context_;
  XlsxSheetVisitor& visitor_;
  std::vector<XlsxCell> cells_;
  ScratchTexts scratch_;
  uint64_t cell_count_ = 0;
  int64_t last_row_ = -1;
};

}  // namespace

namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

// The local name of the document's root element.
std::string_view RootName(std::string_view xml) {
  size_t i = 0;
  for (;;) {
    i = xml.find('<', i);
    if (i == std::string_view::npos || i + 1 >= xml.size()) return {};
    if (xml[i + 1] != '?' && xml[i + 1] != '!') break;
    ++i;
  }
  size_t end = i + 1;
  while (end < xml.size() && IsNameChar(xml[end])) ++end;
  std::string_view name = xml.substr(i + 1, end - i - 1);
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Where "<[prefix:]local" opens (the "<"), from pos on.
size_t FindOpenTag(std::string_view xml, std::string_view local, size_t pos) {
  for (;;) {
    const size_t k = xml.find(local, pos);
    if (k == std::string_view::npos) return k;
    pos = k + 1;
    const size_t after = k + local.size();
    if (after < xml.size() && IsNameChar(xml[after])) continue;
    size_t b = k;
    if (b > 0 && xml[b - 1] == ':') {
      --b;
      while (b > 0 && IsNameChar(xml[b - 1])) --b;
    }
    if (b > 0 && xml[b - 1] == '<') return b - 1;
  }
}

// Whether "local>" at k closes an element ("</local>" or "</prefix:local>").
bool IsCloseTag(std::string_view xml, size_t k) {
  size_t b = k;
  if (b > 0 && xml[b - 1] == ':') {
    --b;
    while (b > 0 && IsNameChar(xml[b - 1])) --b;
  }
  return b >= 2 && xml[b - 1] == '/' && xml[b - 2] == '<';
}

// Rows are parsed a slice at a time, each slice ending after a "</row>", so
// the document tree of a large sheet never has to exist whole and its
// memory is reused from slice to slice.
constexpr size_t kSliceBytes = 1 << 20;

// Parses the children of one element (container, found by its local name)
// from a part's text as it arrives, a slice at a time, each slice ending
// after a closing "</item>", and hands each slice's text to
// visit(doc, data, size, done, total), done being the bytes of the part
// read so far and total its expected size; doc is there to parse the text
// in place with LoadFragment, its memory reused from slice to slice. Only the text not yet parsed is kept, so a
// large part never exists whole. Without the container the whole text is
// kept for Finish's caller to look at.
class SliceStream {
 public:
  using Visit = std::function<XlsxStatus(pugi::xml_document& doc, char* data, size_t size, uint32_t done,
                                         uint32_t total)>;

  SliceStream(std::string_view container, std::string_view item, uint64_t expected_total, Visit visit,
              size_t slice_bytes = kSliceBytes)
      : slice_bytes_(slice_bytes),
        container_(container),
        container_close_(std::string(container) + ">"),
        item_close_(std::string(item) + ">"),
        total_(static_cast<uint32_t>(std::min<uint64_t>(expected_total, UINT32_MAX))),
        visit_(std::move(visit)) {}

  XlsxStatus Feed(std::string_view chunk) {
    if (phase_ == Phase::kAfter) return XlsxStatus::kOk;  // the rest is not looked at
    buf_.append(chunk);
    if (phase_ == Phase::kBefore) {
      const XlsxStatus status = FindContainer();
      if (status != XlsxStatus::kOk || phase_ != Phase::kInside) return status;
    }
    return ParseAvailable(false);
  }

  // kOk when the container was closed, or never opened (found() tells).
  XlsxStatus Finish() {
    if (phase_ == Phase::kInside) return ParseAvailable(true);
    return XlsxStatus::kOk;
  }

  bool found() const { return phase_ != Phase::kBefore; }
  // The text held so far while the container is not found: all of it.
  std::string& held() { return buf_; }

 private:
  enum class Phase { kBefore, kInside, kAfter };

  XlsxStatus FindContainer() {
    const std::string_view text(buf_);
    const size_t open = FindOpenTag(text, container_, 0);
    if (open == std::string_view::npos) return XlsxStatus::kOk;
    const size_t tag_end = text.find('>', open);
    if (tag_end == std::string_view::npos) return XlsxStatus::kOk;  // wait for the rest of the tag
    if (text[tag_end - 1] == '/') {  // <container/>
      Release(Phase::kAfter);
      return XlsxStatus::kOk;
    }
    phase_ = Phase::kInside;
    pos_ = tag_end + 1;
    scanned_ = pos_;
    return XlsxStatus::kOk;
  }

  // Parses the complete items held; at the end (or once the container's
  // closing tag is in) everything up to that tag.
  XlsxStatus ParseAvailable(bool at_end) {
    const std::string_view text(buf_);
    // The closing tag may straddle two chunks: look again a little before
    // where the last look ended.
    const size_t overlap = container_close_.size() + 64;
    size_t from = scanned_ > pos_ + overlap ? scanned_ - overlap : pos_;
    size_t close = std::string_view::npos;
    for (size_t k = text.find(container_close_, from); k != std::string_view::npos;
         k = text.find(container_close_, k + 1)) {
      if (IsCloseTag(text, k)) {
        close = k;
        break;
      }
    }
    scanned_ = text.size();
    if (close != std::string_view::npos) {
      while (close > 0 && text[close - 1] != '<') --close;  // back to the "</"
      --close;
      const XlsxStatus status = ParseSlices(close);
      Release(Phase::kAfter);
      return status;
    }
    if (at_end) return XlsxStatus::kDamaged;  // never closed
    if (text.size() - pos_ < slice_bytes_) return XlsxStatus::kOk;
    // Up to the last complete item held; the rest waits for more text.
    size_t end = std::string_view::npos;
    for (size_t k = text.rfind(item_close_); k != std::string_view::npos && k > pos_;
         k = k == 0 ? std::string_view::npos : text.rfind(item_close_, k - 1)) {
      if (IsCloseTag(text, k)) {
        end = k + item_close_.size();
        break;
      }
    }
    if (end == std::string_view::npos) return XlsxStatus::kOk;
    const XlsxStatus status = ParseSlices(end);
    if (status != XlsxStatus::kOk) return status;
    // Keep only what is not parsed yet.
    base_ += pos_;
    buf_.erase(0, pos_);
    scanned_ -= pos_;
    pos_ = 0;
    return XlsxStatus::kOk;
  }

  // [pos_, stop) in slices of about slice_bytes_ that end after an item.
  XlsxStatus ParseSlices(size_t stop) {
    const std::string_view text(buf_);
    while (pos_ < stop) {
      size_t end = pos_ + slice_bytes_;
      if (end >= stop) {
        end = stop;
      } else {
        for (;;) {
          const size_t k = text.find(item_close_, end);
          if (k == std::string_view::npos || k + item_close_.size() > stop) {
            end = stop;
            break;
          }
          end = k + item_close_.size();
          if (IsCloseTag(text, k)) break;
        }
      }
      const uint64_t done = base_ + pos_;
      const XlsxStatus status = visit_(doc_, buf_.data() + pos_, end - pos_,
                                       static_cast<uint32_t>(std::min<uint64_t>(done, total_)), total_);
      if (status != XlsxStatus::kOk) return status;
      pos_ = end;
    }
    return XlsxStatus::kOk;
  }

  void Release(Phase phase) {
    phase_ = phase;
    doc_.reset();
    buf_.clear();
    buf_.shrink_to_fit();
    pos_ = scanned_ = 0;
  }

  size_t slice_bytes_;
  std::string_view container_;
  std::string container_close_;
  std::string item_close_;
  uint32_t total_;
  Visit visit_;
  Phase phase_ = Phase::kBefore;
  std::string buf_;
  size_t pos_ = 0;      // start of the text not parsed yet
  size_t scanned_ = 0;  // how far the search for the closing tag got
  uint64_t base_ = 0;   // bytes of the part dropped from the front of buf_
  pugi::xml_document doc_;
};

// The root element's local name once the text holds enough of the part to
// tell; empty while it does not.
class RootCheck {
 public:
  explicit RootCheck(std::string_view root) : root_(root) {}
  // False as soon as the root is known to be another element.
  bool Feed(std::string_view chunk) {
    if (known_) return true;
    head_.append(chunk.substr(0, std::min(chunk.size(), kHead)));
    const std::string_view name = RootName(head_);
    // Wait until the name is whole (something follows it).
    const bool whole = !name.empty() && name.data() + name.size() < head_.data() + head_.size();
    if (!whole && head_.size() < kHead) return true;
    known_ = true;
    ok_ = name == root_;
    head_ = {};
    return ok_;
  }
  bool Ok() { return known_ ? ok_ : RootName(head_) == root_; }

 private:
  static constexpr size_t kHead = 4096;
  std::string_view root_;
  std::string head_;
  bool known_ = false;
  bool ok_ = false;
};

// Reads the whole part through the root check and the stream; the first
// failure stops the reading.
XlsxStatus FeedAll(const PartFeed& feed, RootCheck& root, SliceStream& stream) {
  XlsxStatus status = XlsxStatus::kOk;
  const XlsxStatus read = feed([&](std::string_view chunk) {
    if (!root.Feed(chunk)) status = XlsxStatus::kDamaged;
    if (status == XlsxStatus::kOk) status = stream.Feed(chunk);
    return status == XlsxStatus::kOk;
  });
  if (status == XlsxStatus::kOk) status = read;
  if (status == XlsxStatus::kOk && !root.Ok()) status = XlsxStatus::kDamaged;
  return status;
}

PartFeed WholeText(std::string& xml) {
  return [&xml](const std::function<bool(std::string_view)>& sink) {
    if (!xml.empty()) sink(xml);
    return XlsxStatus::kOk;
  };
}

}  // namespace

XlsxStatus ParseSharedStrings(const PartFeed& feed, uint64_t expected_bytes, SharedStrings& out,
                              bool plain_reader) {
  out.clear();
  // Decoded text is never longer than the part itself.
  out.arena().reserve(static_cast<size_t>(std::min<uint64_t>(expected_bytes / 2, 64u << 20)));
  RootCheck root("sst");
  ScratchTexts scratch;
  auto add = [&out](std::string_view text) {
    const size_t off = out.arena().size();
    out.arena().append(text);
    if (out.arena().size() > UINT32_MAX) return false;
    out.AddSpan(off, text.size());
    return true;
  };
  SliceStream stream("sst", "si", expected_bytes,
                     [&](pugi::xml_document& doc, char* data, size_t size, uint32_t, uint32_t) {
    char* const end = data + size;
    if (plain_reader && PlainReadable(data, size)) {
      PlainXmlScan scan(data, end);
      std::string_view text, item;
      PlainXmlScan::Tag tag;
      for (;;) {
        const char* start = scan.pos();
        if (!scan.Next(text, tag)) {
          if (scan.ended()) return XlsxStatus::kOk;
          data += start - data;
          break;
        }
        scratch.Reset();
        const bool read = tag.kind != PlainXmlScan::Kind::kClose &&
                          (tag.local == "si" ? ScanStringItem(scan, tag, scratch, item) : scan.SkipElement(tag));
        if (!read) {
          data += start - data;  // the rest goes to the DOM parser
          break;
        }
        if (tag.local == "si" && !add(item)) return XlsxStatus::kTooLarge;
      }
    }
    if (!LoadFragment(doc, data, static_cast<size_t>(end - data))) return XlsxStatus::kDamaged;
    for (pugi::xml_node si = doc.first_child(); si; si = si.next_sibling()) {
      if (si.type() != pugi::node_element || !Is(si, "si")) continue;
      const size_t off = out.arena().size();
      AppendStringItem(out.arena(), si);
      if (out.arena().size() > UINT32_MAX) return XlsxStatus::kTooLarge;
      out.AddSpan(off, out.arena().size() - off);
    }
    return XlsxStatus::kOk;
  });
  XlsxStatus status = FeedAll(feed, root, stream);
  if (status == XlsxStatus::kOk) status = stream.Finish();
  if (status != XlsxStatus::kOk) out.clear();
  return status;
}

bool ParseSharedStrings(std::string& xml, SharedStrings& out) {
  return ParseSharedStrings(WholeText(xml), xml.size(), out) == XlsxStatus::kOk;
}

namespace {

// Slices read side by side are smaller, so a batch of them stays small.
constexpr size_t kParallelSliceBytes = 64 << 10;
// Fewer bytes than most sheets spend on a row.
constexpr size_t kBytesPerRow = 64;

// Walks the sheet on this thread, a slice at a time.
XlsxStatus WalkSheetHere(const PartFeed& feed, uint64_t expected_bytes, const SheetContext& context,
                         XlsxSheetVisitor& visitor) {
  RootCheck root("worksheet");
  SheetWalker walker(context, visitor);
  ScannedSlice slice;
  SliceStream stream("sheetData", "row", expected_bytes,
                     [&](pugi::xml_document& doc, char* data, size_t size, uint32_t done, uint32_t total) {
                       if (!context.plain_reader) {
                         if (!LoadFragment(doc, data, size)) return XlsxStatus::kDamaged;
                         return walker.WalkRows(doc, done, total);
                       }
                       slice.data = data;
                       slice.size = size;
                       slice.done = done;
                       slice.total = total;
                       ScanSlice(context, slice);
                       return walker.Visit(slice, doc);
                     });
  XlsxStatus status = FeedAll(feed, root, stream);
  if (status != XlsxStatus::kOk) return status;
  if (!stream.found()) {
    // No rows at all: the part must still be a well-formed worksheet.
    pugi::xml_document doc;
    return Load(doc, stream.held()) && RootElement(doc, "worksheet") ? XlsxStatus::kOk : XlsxStatus::kDamaged;
  }
  return stream.Finish();
}

// The walk on several threads: a helper inflates the sheet and cuts it into
// batches of slices, every thread reads slices of the batches in turn, and
// the walking thread visits the batches in order. Without helpers the
// walking thread inflates itself and visits a batch whenever it needs one
// free; it reads every slice no helper has taken.
class SheetPipeline {
 public:
  SheetPipeline(const PartFeed& feed, uint64_t expected_bytes, const SheetContext& context,
                XlsxSheetVisitor& visitor, size_t batch_slices)
      : feed_(feed), expected_bytes_(expected_bytes), context_(context), walker_(context, visitor) {
    // The batches' room is made here, on the walking thread: memory that
    // a helper allocates goes back to that helper's heap when freed, where
    // the stages after the load cannot reuse it.
    for (auto& batch : batches_) {
      batch.slices.resize(batch_slices);
      batch.texts.resize(batch_slices);
      for (std::string& text : batch.texts) text.reserve(kParallelSliceBytes + kParallelSliceBytes / 4);
      for (ScannedSlice& slice : batch.slices) slice.rows.reserve(kParallelSliceBytes / kBytesPerRow);
      free_.push_back(&batch);
    }
  }

  // Task 0, on the walking thread; together: the helpers run meanwhile.
  XlsxStatus Walk(bool together) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (together) changed_.wait(lock, [&] { return inflater_claimed_; });
    const bool inflate_here = !inflater_claimed_;
    inflater_claimed_ = true;
    inflating_here_ = inflate_here;
    lock.unlock();
    if (inflate_here) Inflate();
    lock.lock();
    for (;;) {
      if (!queue_.empty()) {
        VisitOldest(lock);
      } else if (feed_done_) {
        break;
      } else {
        changed_.wait(lock);
      }
    }
    if (feed_error_) std::rethrow_exception(feed_error_);
    return visit_status_ != XlsxStatus::kOk ? visit_status_ : feed_status_;
  }

  // The other tasks: inflate when no one does yet, then read slices.
  void Help() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!inflater_claimed_) {
      inflater_claimed_ = true;
      lock.unlock();
      Inflate();
      lock.lock();
    }
    for (;;) {
      Batch* batch = nullptr;
      for (Batch* b : queue_) {
        if (b->next < b->count) {
          batch = b;
          break;
        }
      }
      if (batch) {
        ReadOne(*batch, lock);
      } else if (closed_) {
        return;
      } else {
        changed_.wait(lock);
      }
    }
  }

  // Ends the helpers' loops and any inflating that waits for room.
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = stopped_ = true;
    changed_.notify_all();
  }

 private:
  struct Batch {
    std::vector<ScannedSlice> slices;
    std::vector<std::string> texts;
    size_t count = 0;    // slices filled
    size_t next = 0;     // the next one to read
    size_t pending = 0;  // not read yet
  };

  void ReadOne(Batch& batch, std::unique_lock<std::mutex>& lock) {
    ScannedSlice& slice = batch.slices[batch.next++];
    lock.unlock();
    try {
      ScanSlice(context_, slice);
    } catch (...) {
      // Out of memory: the DOM parser reads the slice (and reports it).
      slice.row_count = 0;
      slice.rest = slice.data;
    }
    lock.lock();
    if (--batch.pending == 0) changed_.notify_all();
  }

  // Walking thread only: reads what is left of the oldest batch, waits for
  // the rest, visits it and gives it back for filling.
  void VisitOldest(std::unique_lock<std::mutex>& lock) {
    Batch* batch = queue_.front();
    while (batch->next < batch->count) ReadOne(*batch, lock);
    changed_.wait(lock, [&] { return batch->pending == 0; });
    queue_.pop_front();
    lock.unlock();
    for (size_t i = 0; i < batch->count && visit_status_ == XlsxStatus::kOk; ++i)
      visit_status_ = walker_.Visit(batch->slices[i], doc_);
    lock.lock();
    batch->count = 0;
    free_.push_back(batch);
    if (visit_status_ != XlsxStatus::kOk) stopped_ = true;
    changed_.notify_all();
  }

  void Enqueue(Batch* batch) {
    std::lock_guard<std::mutex> lock(mutex_);
    batch->next = 0;
    batch->pending = batch->count;
    queue_.push_back(batch);
    changed_.notify_all();
  }

  // A batch to fill, or null once the walk stops.
  Batch* Acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (stopped_) return nullptr;
      if (!free_.empty()) {
        Batch* batch = free_.back();
        free_.pop_back();
        return batch;
      }
      if (inflating_here_) {
        VisitOldest(lock);  // every batch is queued: there is an oldest
      } else {
        changed_.wait(lock);
      }
    }
  }

  void Inflate() {
    XlsxStatus status = XlsxStatus::kOk;
    Batch* filling = nullptr;
    try {
      RootCheck root("worksheet");
      SliceStream stream(
          "sheetData", "row", expected_bytes_,
          [&](pugi::xml_document&, char* data, size_t size, uint32_t done, uint32_t total) {
            if (!filling && !(filling = Acquire())) return XlsxStatus::kCancelled;  // the walk has stopped
            // The stream reuses its text once this returns: the batch keeps
            // a copy.
            std::string& text = filling->texts[filling->count];
            text.assign(data, size);
            ScannedSlice& slice = filling->slices[filling->count++];
            slice.data = text.data();
            slice.size = size;
            slice.done = done;
            slice.total = total;
            if (filling->count == filling->slices.size()) {
              Enqueue(filling);
              filling = nullptr;
            }
            return XlsxStatus::kOk;
          },
          kParallelSliceBytes);
      status = FeedAll(feed_, root, stream);
      if (status == XlsxStatus::kOk) {
        if (!stream.found()) {
          // No rows at all: the part must still be a well-formed worksheet.
          pugi::xml_document doc;
          status = Load(doc, stream.held()) && RootElement(doc, "worksheet") ? XlsxStatus::kOk : XlsxStatus::kDamaged;
        } else {
          status = stream.Finish();
        }
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      feed_error_ = std::current_exception();
    }
    // The slices before a failure are visited first: a bad row among them
    // is what the walk reports.
    if (filling && filling->count) Enqueue(filling);
    std::lock_guard<std::mutex> lock(mutex_);
    feed_status_ = status;
    feed_done_ = true;
    changed_.notify_all();
  }

  const PartFeed& feed_;
  const uint64_t expected_bytes_;
  const SheetContext& context_;
  SheetWalker walker_;     // the walking thread's
  pugi::xml_document doc_;  // the walking thread's
  Batch batches_[3];        // filled, read and visited in turn

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch*> queue_;  // filled, in sheet order
  std::vector<Batch*> free_;
  bool inflater_claimed_ = false;
  bool inflating_here_ = false;
  bool feed_done_ = false;
  XlsxStatus feed_status_ = XlsxStatus::kOk;
  std::exception_ptr feed_error_;
  XlsxStatus visit_status_ = XlsxStatus::kOk;
  bool stopped_ = false;
  bool closed_ = false;
};

}  // namespace

XlsxStatus WalkSheet(const PartFeed& feed, uint64_t expected_bytes, const SheetContext& context,
                     XlsxSheetVisitor& visitor) {
  if (!context.run_parallel || context.workers < 2 || !context.plain_reader)
    return WalkSheetHere(feed, expected_bytes, context, visitor);
  SheetPipeline pipeline(feed, expected_bytes, context, visitor, 2 * context.workers);
  XlsxStatus status = XlsxStatus::kDamaged;
  std::exception_ptr error;
  context.run_parallel(context.workers, [&](size_t task, bool together) {
    if (task != 0) {
      pipeline.Help();
      return;
    }
    try {
      status = pipeline.Walk(together);
    } catch (...) {
      error = std::current_exception();
    }
    pipeline.Close();
  });
  if (error) std::rethrow_exception(error);
  return status;
}

XlsxStatus WalkSheet(std::string& xml, const SheetContext& context, XlsxSheetVisitor& visitor) {
  return WalkSheet(WholeText(xml), xml.size(), context, visitor);
}

}  // namespace xlsx
