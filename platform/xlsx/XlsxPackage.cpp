// The package's small parts, read whole with the DOM parser: relationships,
// the workbook and the cell styles.
#include "platform/xlsx/XlsxParts.h"

#include <cstring>

#include "platform/xlsx/XlsxXml.h"

namespace xlsx {

using namespace internal;

// Rewrites the name in place as a plain path from the package root. Backslashes count as slashes,
// empty and "." pieces are dropped, and ".." removes the piece before it, so
// "xl/worksheets/../media/a.png" becomes "xl/media/a.png". False when ".." would climb above the
// root or when no piece is left.
bool NormalisePartName(std::string& name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // start may equal the size: the last piece is then empty and is dropped, and the next start lies
  // past the end, which stops the loop.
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

// base_dir is joined to a relative target as it stands, so unless empty it must end in a slash. An
// entry that cannot be used is skipped; only a text that does not load or has another root gives
// false.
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
    // A leading slash means the target counts from the package root, so base_dir is left out.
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

// Compares only the last segment of the type: "styles" matches a type ending in "/styles" but not
// one ending in "/tableStyles". The result points into rels and lasts only while that vector is
// unchanged.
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
      // A sheet is added even when it has no such attribute, because activeTab counts positions in
      // this list.
      if (n.type() == pugi::node_element && Is(n, "sheet"))
        out.sheet_ids.emplace_back(PrefixedAttribute(n, "id"));
    }
  }
  if (out.sheet_ids.empty()) return false;
  // An index past the end falls back to the first sheet: 5 with three sheets gives 0.
  out.active_sheet = active < out.sheet_ids.size() ? static_cast<size_t>(active) : 0;
  return true;
}

bool ParseStyles(std::string& xml, CellStyles& out) {
  out = CellStyles();
  pugi::xml_document doc;
  if (!Load(doc, xml)) return false;
  pugi::xml_node root = RootElement(doc, "styleSheet");
  if (!root) return false;
  // Filled before the cellXfs loop, which resolves each style's format id against it.
  FormatCodes custom;  // numFmtId -> what it shows
  if (pugi::xml_node fmts = Child(root, "numFmts")) {
    for (pugi::xml_node n = fmts.first_child(); n; n = n.next_sibling()) {
      uint64_t id;
      if (n.type() != pugi::node_element || !Is(n, "numFmt") ||
          !ParseUnsigned(n.attribute("numFmtId").value(), id))
        continue;
      custom.emplace_back(id, ParseFormatCode(n.attribute("formatCode").value()));
    }
  }
  if (pugi::xml_node xfs = Child(root, "cellXfs")) {
    for (pugi::xml_node n = xfs.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element || !Is(n, "xf")) continue;
      uint64_t id = 0;
      ParseUnsigned(n.attribute("numFmtId").value(), id);
      // Each xf adds one entry, in order, since cells name their style by its position; skipping
      // one would shift all those after it.
      out.Add(ResolveNumberFormat(id, custom));
    }
  }
  return true;
}
}  // namespace xlsx
