/*
 * Finds the active sheet of an xlsx package and feeds it to a visitor. Both ReadActiveSheet
 * overloads first tell an encrypted OLE container from a zip, then open a ZipArchive and hand it
 * to ReadOpened. That follows the relationships from the package root to the workbook, and from
 * there to the sheet, shared strings and styles. Strings and styles are loaded before the sheet is
 * walked, since the walk gets pointers to them. Small parts go whole through one reused buffer,
 * while shared strings and the sheet are streamed through ZipFeed.
 */
#include "platform/xlsx/XlsxWorkbook.h"

#include <cstring>
#include <vector>

#include "platform/xlsx/PackageFile.h"
#include "platform/xlsx/ZipArchive.h"

namespace xlsx {
namespace {

constexpr unsigned char kOleSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// For failures only: kOk would come out as kDamaged, so callers test for it first. kMissing also
// becomes kDamaged; where a part is optional the caller must catch that before coming here.
XlsxStatus FromPart(PartStatus s) {
  return s == PartStatus::kTooLarge ? XlsxStatus::kTooLarge : XlsxStatus::kDamaged;
}

// A sink that stops the stream early still yields kOk here, so a parser that stops has to remember
// its own reason.
XlsxStatus FromRead(PartStatus s) { return s == PartStatus::kOk ? XlsxStatus::kOk : FromPart(s); }

// A part inflated chunk by chunk, for the parsers that take it as it comes
// and bound what they keep of it.
PartFeed ZipFeed(ZipArchive& zip, const std::string& part) {
  // The part name is copied but the archive is held by reference: the feed may outlive the name,
  // never the archive.
  return [&zip, part](const std::function<bool(std::string_view)>& sink) {
    return FromRead(zip.ReadStream(part, sink));
  };
}

// Keeps the slash, so a file name can be appended directly: "xl/workbook.xml" gives "xl/", and a
// part at the root gives "".
std::string FolderOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
std::string RelsOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  if (slash == std::string::npos) return "_rels/" + part + ".rels";
  return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

}  // namespace

// Tries each 128-byte slot after the header instead of following the sector chain, so it need not
// know where the directory lies.
bool IsEncryptedPackage(std::string_view bytes) {
  if (bytes.size() < 512 || std::memcmp(bytes.data(), kOleSignature, 8) != 0) return false;
  // Directory entries are 128 bytes, aligned to that size inside sectors
  // (512 or 4096 bytes) that follow the header; an entry holds its UTF-16LE
  // name, the name's byte length with the terminator and its object type
  // (2 = stream).
  static const char16_t kName[] = u"EncryptionInfo";
  constexpr size_t kNameBytes = sizeof(kName);  // 30, with the terminator
  for (size_t off = 512; off + 128 <= bytes.size(); off += 128) {
    const unsigned char* e = reinterpret_cast<const unsigned char*>(bytes.data()) + off;
    // Three bytes rule out nearly every slot before the name is compared: 14 letters and the
    // terminator make 15 units, so the length is 30 with a zero high byte.
    if (e[64] != kNameBytes || e[65] != 0 || e[66] != 2) continue;
    bool same = true;
    for (size_t i = 0; i < kNameBytes / 2 && same; ++i) {
      const char16_t c = static_cast<char16_t>(e[2 * i] | (e[2 * i + 1] << 8));
      same = c == kName[i];
    }
    if (same) return true;
  }
  return false;
}

namespace {

XlsxStatus ReadOpened(ZipArchive& zip, XlsxSheetVisitor& visitor, const XlsxLimits& limits,
                      const ParallelRunner& run_parallel, size_t workers, const std::atomic<bool>* cancel) {
  // Only parts taken with Read are charged to this budget; the two streamed parts are bounded by
  // their parsers.
  zip.SetTotalBudget(limits.max_total_bytes);

  std::string xml;
  std::vector<Relationship> rels;
  std::string workbook_part = "xl/workbook.xml";
  // The root relationships are optional: if they are missing or do not parse, the usual workbook
  // path stands. Only a part over the limit ends the reading.
  PartStatus ps = zip.Read("_rels/.rels", limits.max_part_bytes, xml);
  if (ps == PartStatus::kOk && ParseRelationships(xml, "", rels)) {
    if (const Relationship* r = FindRelationshipByKind(rels, "officeDocument"))
      workbook_part = r->target;
  } else if (ps == PartStatus::kTooLarge) {
    return XlsxStatus::kTooLarge;
  }

  WorkbookInfo info;
  ps = zip.Read(workbook_part, limits.max_part_bytes, xml);
  if (ps != PartStatus::kOk) return FromPart(ps);
  if (!ParseWorkbook(xml, info)) return XlsxStatus::kDamaged;

  const std::string base = FolderOf(workbook_part);
  // Relationship ids are unique only within one rels part, so the root's entries must not stay for
  // the lookups below.
  rels.clear();
  ps = zip.Read(RelsOf(workbook_part), limits.max_part_bytes, xml);
  if (ps == PartStatus::kOk) {
    if (!ParseRelationships(xml, base, rels)) return XlsxStatus::kDamaged;
  } else if (ps != PartStatus::kMissing) {
    return FromPart(ps);
  }
  // The workbook names its sheets by relationship id, so the path comes from there and has no
  // fallback name, unlike strings and styles.
  const Relationship* sheet_rel = FindRelationshipById(rels, info.sheet_ids[info.active_sheet]);
  if (!sheet_rel) return XlsxStatus::kDamaged;
  const std::string sheet_part = sheet_rel->target;

  // Shared strings and the sheet are inflated as they are parsed: only
  // their decoded cells stay.
  SharedStrings strings;
  const Relationship* strings_rel = FindRelationshipByKind(rels, "sharedStrings");
  const std::string strings_part = strings_rel ? strings_rel->target : base + "sharedStrings.xml";
  if (zip.Has(strings_part)) {
    StreamBounds bounds;
    bounds.max_held = limits.max_part_bytes;
    bounds.max_kept = limits.max_total_bytes;
    bounds.cancel = cancel;
    const XlsxStatus status =
        ParseSharedStrings(ZipFeed(zip, strings_part), zip.DeclaredSize(strings_part), strings, true, bounds,
                           run_parallel, workers);
    if (status != XlsxStatus::kOk) return status;
  }

  CellStyles styles;
  const Relationship* styles_rel = FindRelationshipByKind(rels, "styles");
  ps = zip.Read(styles_rel ? styles_rel->target : base + "styles.xml", limits.max_part_bytes, xml);
  if (ps == PartStatus::kOk) {
    if (!ParseStyles(xml, styles)) return XlsxStatus::kDamaged;
  } else if (ps != PartStatus::kMissing) {
    return FromPart(ps);
  }

  xml = {};
  if (!zip.Has(sheet_part)) return XlsxStatus::kDamaged;
  // Holds pointers to the local strings and styles, so it is good only until this function
  // returns.
  SheetContext context;
  context.strings = &strings;
  context.styles = &styles;
  context.date1904 = info.date1904;
  context.max_cells = limits.max_cells;
  context.max_text_bytes = limits.max_text_bytes;
  context.max_held_bytes = limits.max_part_bytes;
  context.cancel = cancel;
  context.run_parallel = run_parallel;
  context.workers = workers;
  visitor.OnSharedText(strings.shared_arena());
  return WalkSheet(ZipFeed(zip, sheet_part),
                   zip.DeclaredSize(sheet_part), context, visitor);
}

}  // namespace

XlsxStatus ReadActiveSheet(std::string_view bytes, XlsxSheetVisitor& visitor, const XlsxLimits& limits,
                           const ParallelRunner& run_parallel, size_t workers,
                           const std::atomic<bool>* cancel) {
  // Must come before Open: an encrypted workbook is not a zip and would be reported as kDamaged.
  if (IsEncryptedPackage(bytes)) return XlsxStatus::kEncrypted;
  ZipArchive zip;
  if (!zip.Open(bytes)) return XlsxStatus::kDamaged;
  return ReadOpened(zip, visitor, limits, run_parallel, workers, cancel);
}

XlsxStatus ReadActiveSheet(const PackageFile& file, XlsxSheetVisitor& visitor, const XlsxLimits& limits,
                           const ParallelRunner& run_parallel, size_t workers,
                           const std::atomic<bool>* cancel) {
  char head[sizeof kOleSignature] = {};
  // A file shorter than the signature fails the first test and goes on to the zip path.
  if (file.ReadAt(0, head, sizeof head) == sizeof head && std::memcmp(head, kOleSignature, sizeof head) == 0) {
    // An OLE container is no package: read whole only to tell why.
    std::string bytes(static_cast<size_t>(file.Size()), '\0');
    if (file.ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) return XlsxStatus::kDamaged;
    return IsEncryptedPackage(bytes) ? XlsxStatus::kEncrypted : XlsxStatus::kDamaged;
  }
  ZipArchive zip;
  if (!zip.Open(file)) return XlsxStatus::kDamaged;
  return ReadOpened(zip, visitor, limits, run_parallel, workers, cancel);
}

}  // namespace xlsx
