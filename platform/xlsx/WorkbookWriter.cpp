#include "platform/xlsx/WorkbookWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <string_view>

#include "platform/xlsx/CellXmlText.h"
#include "platform/xlsx/SheetPart.h"
#include "platform/xlsx/ZipInclude.h"

namespace xlsx {
namespace {

// The fastest deflate level for the small parts.
constexpr int kDeflateLevel = 1;
// Bits 1 and 2 of an entry's flags as the zip library sets them for level 1.
constexpr zip_uint16_t kFastestFlags = 0x0004;

// Every part gets this time stamp (1980-01-02, the zip format's first days
// in any time zone), so one table always gives the same bytes.
constexpr time_t kPartTime = 315619200;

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

constexpr char kWorkbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews>"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";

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
constexpr char kSharedStringsRel[] =
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/>";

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

// The deflated sheet as a zip source the zip library copies as it is.
class SheetSource {
 public:
  explicit SheetSource(const SheetPart& part) : part_(part) { zip_error_init(&error_); }
  ~SheetSource() { zip_error_fini(&error_); }
  SheetSource(const SheetSource&) = delete;
  SheetSource& operator=(const SheetSource&) = delete;

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* self = static_cast<SheetSource*>(state);
    try {
      return self->Handle(data, len, cmd);
    } catch (const std::exception&) {
      zip_error_set(&self->error_, ZIP_ER_MEMORY, 0);
      return -1;
    }
  }

 private:
  zip_int64_t Handle(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        block_ = 0;
        pos_ = 0;
        return 0;
      case ZIP_SOURCE_READ:
        return Read(static_cast<char*>(data), len);
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        // Already deflated, with its sizes and CRC known: the zip library
        // copies it as it is, and needs no ZIP64 fields.
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = part_.size();
        st->comp_size = part_.compressed();
        st->crc = part_.crc();
        st->comp_method = ZIP_CM_DEFLATE;
        st->mtime = kPartTime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
        return sizeof(*st);
      }
      case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        // The deflate flags of the fastest level, as the zip library writes
        // them for the parts it deflates itself.
        auto* attributes = static_cast<zip_file_attributes_t*>(data);
        attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        attributes->general_purpose_bit_flags = kFastestFlags;
        attributes->general_purpose_bit_mask = kFastestFlags;
        return 0;
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, len);
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  zip_int64_t Read(char* data, zip_uint64_t len) {
    const std::vector<std::string>& blocks = part_.blocks();
    size_t n = 0;
    while (n < len && block_ < blocks.size()) {
      const std::string& block = blocks[block_];
      const size_t take = std::min(block.size() - pos_, static_cast<size_t>(len) - n);
      std::memcpy(data + n, block.data() + pos_, take);
      n += take;
      pos_ += take;
      if (pos_ == block.size()) {
        ++block_;
        pos_ = 0;
      }
    }
    return static_cast<zip_int64_t>(n);
  }

  const SheetPart& part_;
  zip_error_t error_;
  size_t block_ = 0;
  size_t pos_ = 0;
};

// deflate false: the source's data is deflated already.
bool AddPart(zip_t* archive, const char* name, zip_source_t* source, bool deflate = true) {
  if (!source) return false;
  const zip_int64_t index = zip_file_add(archive, name, source, 0);
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  const auto i = static_cast<zip_uint64_t>(index);
  return (!deflate || zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, kDeflateLevel) == 0) &&
         zip_file_set_mtime(archive, i, kPartTime, 0) == 0;
}

bool AddFixedPart(zip_t* archive, const char* name, const char* text) {
  return AddPart(archive, name, zip_source_buffer(archive, text, std::strlen(text), 0));
}

bool AddTextPart(zip_t* archive, const char* name, const std::string& text) {
  return AddPart(archive, name, zip_source_buffer(archive, text.data(), text.size(), 0));
}

// text with piece put in before its closing tag.
std::string InsertBefore(const char* text, const char* closing, const char* piece) {
  std::string out = text;
  out.insert(out.rfind(closing), piece);
  return out;
}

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
    out += TextOpenTag(text);
    AppendCellText(out, text);
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}

// The package made in memory and written with large writes: the zip
// library writes a file 4 KiB at a time, a system call each.
class PackageBuffer {
 public:
  PackageBuffer() { zip_error_init(&error_); }
  ~PackageBuffer() {
    if (buffer_) zip_source_free(buffer_);
    zip_error_fini(&error_);
  }
  PackageBuffer(const PackageBuffer&) = delete;
  PackageBuffer& operator=(const PackageBuffer&) = delete;

  // An empty archive over the buffer; null when it cannot be made.
  zip_t* Open() {
    buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error_);
    if (!buffer_) return nullptr;
    zip_source_keep(buffer_);  // kept past zip_close, which would free it
    return zip_open_from_source(buffer_, ZIP_TRUNCATE, &error_);
  }

  // After zip_close: the bytes into a new file at the path; false (and no
  // file left there) when they cannot be written.
  bool WriteTo(const std::string& unix_path) {
    if (zip_source_open(buffer_) != 0) return false;
    FILE* file = std::fopen(unix_path.c_str(), "wb");
    bool ok = file != nullptr;
    std::string chunk(kWriteBytes, '\0');
    while (ok) {
      const zip_int64_t n = zip_source_read(buffer_, chunk.data(), chunk.size());
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      ok = std::fwrite(chunk.data(), 1, static_cast<size_t>(n), file) == static_cast<size_t>(n);
    }
    zip_source_close(buffer_);
    if (file && std::fclose(file) != 0) ok = false;
    if (!ok && file) std::remove(unix_path.c_str());
    return ok;
  }

 private:
  static constexpr size_t kWriteBytes = 1 << 20;

  zip_error_t error_;
  zip_source_t* buffer_ = nullptr;
};

}  // namespace

WriteStatus WriteWorkbook(const SheetTable& table, const std::string& unix_path, std::atomic<uint32_t>* progress,
                          const std::atomic<bool>& cancel) {
  auto finish = [&](WriteStatus status) {
    if (progress) progress->store(100);
    return status;
  };
  if (cancel.load()) return finish(WriteStatus::kCancelled);
  SheetPart sheet(table, progress, cancel);
  if (!sheet.Measure()) return finish(WriteStatus::kTooLarge);  // nothing failed on disk
  if (!sheet.Deflate()) return finish(sheet.cancelled() ? WriteStatus::kCancelled : WriteStatus::kSaveFailed);
  const bool shared = !sheet.shared().empty();
  // The zip library reads these buffers only when it closes the archive.
  const std::string content_types =
      shared ? InsertBefore(kContentTypes, "</Types>", kSharedStringsType) : kContentTypes;
  const std::string workbook_rels =
      shared ? InsertBefore(kWorkbookRels, "</Relationships>", kSharedStringsRel) : kWorkbookRels;
  const std::string strings = shared ? SharedStringsXml(sheet.shared()) : std::string();
  SheetSource source(sheet);
  PackageBuffer package;
  zip_t* archive = package.Open();
  if (!archive) return finish(WriteStatus::kSaveFailed);
  const bool added = AddTextPart(archive, "[Content_Types].xml", content_types) &&
                     AddFixedPart(archive, "_rels/.rels", kRootRels) &&
                     AddFixedPart(archive, "xl/workbook.xml", kWorkbook) &&
                     AddTextPart(archive, "xl/_rels/workbook.xml.rels", workbook_rels) &&
                     AddFixedPart(archive, "xl/styles.xml", kStyles) &&
                     (!shared || AddTextPart(archive, "xl/sharedStrings.xml", strings)) &&
                     AddPart(archive, "xl/worksheets/sheet1.xml",
                             zip_source_function(archive, &SheetSource::Callback, &source), false);
  // The package is made only here.
  if (!added || zip_close(archive) != 0) {
    zip_discard(archive);
    return finish(cancel.load() ? WriteStatus::kCancelled : WriteStatus::kSaveFailed);
  }
  if (cancel.load()) return finish(WriteStatus::kCancelled);
  return finish(package.WriteTo(unix_path) ? WriteStatus::kWritten : WriteStatus::kSaveFailed);
}

}  // namespace xlsx
