/*
 * Builds an xlsx package of one sheet by joining fixed XML parts with sheet data that is deflated
 * straight into the zip. The sheet is measured first, because that tells whether the table fits
 * and whether there are shared strings. The content types and workbook relationships go out ahead
 * of the sheet and must already name the shared-string part if one will follow. Zip steps are
 * chained with &&, so the first failure skips the rest of its chain.
 */
#include "platform/xlsx/WorkbookWriter.h"

#include <string>
#include <string_view>

#include "platform/xlsx/CellXmlText.h"
#include "platform/xlsx/SheetPart.h"
#include "platform/xlsx/ZipWriter.h"

namespace xlsx {
namespace {

// Each PartName is a zip entry name from WriteWorkbook with a slash in front; renaming an entry
// there means changing it here too. The .rels entries are covered by the Default for their
// extension.
constexpr char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

constexpr char kRootRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

// The sheet's r:id has to match the Id of the worksheet relationship in kWorkbookRels.
constexpr char kWorkbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews>"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";

// Targets are relative to xl/, the folder of the workbook part, unlike the one in kRootRels, which
// starts at the package root.
constexpr char kWorkbookRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// What a package with a shared-string part adds to the two above.
constexpr char kSharedStringsType[] =
    "<Override PartName=\"/xl/sharedStrings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
// Goes into the same list as kWorkbookRels, so its Id must differ from rId1 and rId2 there.
constexpr char kSharedStringsRel[] =
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/>";

// With a single xf in cellXfs, 0 is the only style index a cell can use. The count attributes are
// typed by hand and must follow their children.
constexpr char kStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>"
    "<scheme val=\"minor\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "<dxfs count=\"0\"/><tableStyles count=\"0\"/>"
    "</styleSheet>";

// text with piece put in before its closing tag.
std::string InsertBefore(const char* text, const char* closing, const char* piece) {
  std::string out = text;
  // closing must occur in text: rfind would otherwise give npos, and insert throws on a position
  // past the end.
  out.insert(out.rfind(closing), piece);
  return out;
}

// Cells refer to a shared string by its zero-based place in this list, so the entries keep the
// order of strings(). Two strings used by three cells give count 3 and uniqueCount 2.
std::string SharedStringsXml(const XlsxSharedStrings& shared) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"";
  out += std::to_string(shared.references());
  out += "\" uniqueCount=\"";
  out += std::to_string(shared.strings().size());
  out += "\">";
  for (std::string_view text : shared.strings()) {
    out += "<si>";
    // The opening tag depends on the text but the closing one is fixed, so TextOpenTag has to open
    // a t element.
    out += TextOpenTag(text);
    AppendCellText(out, text);
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}

}  // namespace

WriteStatus WriteWorkbook(const SheetTable& table, const ByteSink& sink, std::atomic<uint32_t>* progress,
                          const std::atomic<bool>& cancel) {
  auto finish = [&](WriteStatus status) {
    if (progress) progress->store(100);
    return status;
  };
  if (cancel.load()) return finish(WriteStatus::kCancelled);
  SheetPart sheet(table, progress, cancel);
  // This stands ahead of the ZipWriter, so a table that is too large leaves the sink untouched.
  if (!sheet.Measure()) return finish(WriteStatus::kTooLarge);  // nothing failed on disk
  const bool shared = !sheet.shared().empty();
  ZipWriter zip(sink);
  // The sheet goes to the package as its slices are deflated; its shared
  // strings, chosen before, after it.
  const bool head =
      zip.AddText("[Content_Types].xml",
                  shared ? InsertBefore(kContentTypes, "</Types>", kSharedStringsType) : kContentTypes) &&
      zip.AddText("_rels/.rels", kRootRels) && zip.AddText("xl/workbook.xml", kWorkbook) &&
      zip.AddText("xl/_rels/workbook.xml.rels",
                  shared ? InsertBefore(kWorkbookRels, "</Relationships>", kSharedStringsRel) : kWorkbookRels) &&
      zip.AddText("xl/styles.xml", kStyles) && zip.BeginStreamed("xl/worksheets/sheet1.xml");
  if (!head) return finish(WriteStatus::kSaveFailed);
  // Deflate returns false both for a cancel and for a failed write; cancelled() tells them apart.
  if (!sheet.Deflate([&zip](std::string_view deflated) { return zip.PutStreamed(deflated); }))
    return finish(sheet.cancelled() ? WriteStatus::kCancelled : WriteStatus::kSaveFailed);
  // BeginStreamed took only a name, so the sheet's size and CRC are handed over here, once Deflate
  // has run. The entry must be ended before the shared strings can open their own.
  const bool written = zip.EndStreamed(sheet.size(), sheet.crc()) &&
                       (!shared || zip.AddText("xl/sharedStrings.xml", SharedStringsXml(sheet.shared()))) &&
                       zip.Finish();
  // A cancel that arrives during the last steps wins over the result, even when all the writes
  // succeeded.
  if (cancel.load()) return finish(WriteStatus::kCancelled);
  return finish(written ? WriteStatus::kWritten : WriteStatus::kSaveFailed);
}

}  // namespace xlsx
