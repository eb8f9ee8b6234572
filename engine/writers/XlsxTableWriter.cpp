#include "engine/writers/XlsxTableWriter.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <string_view>

#include "platform/core/LinuxHeadersBegin.h"
#include <zip.h>
#include "platform/core/LinuxHeadersEnd.h"

#include "engine/writers/ParallelDeflate.h"
#include "engine/writers/XlsxSharedStrings.h"
#include "foundation/base/ParallelTasks.h"
#include "foundation/text/Utf8.h"

namespace {

// Sheet limits of the xlsx format.
constexpr size_t kMaxRows = tablelimits::kSheetMaxRows;
constexpr size_t kMaxColumns = tablelimits::kSheetMaxColumns;
constexpr size_t kMaxCellUnits = tablelimits::kSheetMaxCellUnits;

// The fastest deflate level: a sheet's XML is very repetitive, so level 1
// already packs it to about a seventh, at half the time of the default.
constexpr int kDeflateLevel = 1;
// Bits 1 and 2 of an entry's flags as the zip library sets them for level 1.
constexpr zip_uint16_t kFastestFlags = 0x0004;

// Every part gets this time stamp (1980-01-02, the zip format's first days
// in any time zone), so one table always gives the same bytes.
constexpr time_t kPartTime = 315619200;

// Rows are turned into XML in batches of about this size and deflated as
// they come, so the sheet's text never exists whole.
constexpr size_t kBatchBytes = 256 * 1024;

// Table rows per slice of the sheet deflated on its own: enough that the
// fresh window each slice starts with costs little.
constexpr size_t kSliceRows = 4096;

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

constexpr char kSheetTail[] =
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/></worksheet>";

// "A", "B", ... "XFD" for a zero-based column.
std::string ColumnName(size_t column) {
  std::string name;
  for (size_t n = column + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "_xHHHH_" is how a sheet writes a character XML cannot hold; a cell whose
// text has that shape itself gets its underscore written so.
bool StartsEscapeShape(std::string_view s, size_t i) {
  return i + 7 <= s.size() && s[i + 1] == 'x' && IsHex(s[i + 2]) && IsHex(s[i + 3]) && IsHex(s[i + 4]) &&
         IsHex(s[i + 5]) && s[i + 6] == '_';
}

template <typename Out>
void AppendEscapeCode(Out& out, unsigned code) {
  static const char kDigits[] = "0123456789ABCDEF";
  char text[7] = {'_', 'x', kDigits[(code >> 12) & 15], kDigits[(code >> 8) & 15], kDigits[(code >> 4) & 15],
                  kDigits[code & 15], '_'};
  out.append(text, 7);
}

// Bytes copied as they are: printable ASCII other than the XML specials and
// the underscore (which may start an escape).
struct PlainTable {
  bool plain[256] = {};
  constexpr PlainTable() {
    for (int c = 0x20; c < 0x80; ++c) plain[c] = true;
    plain[static_cast<unsigned char>('&')] = false;
    plain[static_cast<unsigned char>('<')] = false;
    plain[static_cast<unsigned char>('>')] = false;
    plain[static_cast<unsigned char>('_')] = false;
  }
};
constexpr PlainTable kPlain;

// Cell text as XML character data: the three markup characters as entities,
// control characters (CR too, which an XML reader would turn into LF) and
// U+FFFE/U+FFFF as "_xHHHH_", bytes that are not UTF-8 as U+FFFD, so the
// sheet stays well-formed whatever the cell holds.
template <typename Out>
void AppendCellText(Out& out, std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    size_t run = i;
    while (run < n && kPlain.plain[static_cast<unsigned char>(s[run])]) ++run;
    out.append(s.data() + i, run - i);
    i = run;
    if (i == n) break;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '&') {
      out.append("&amp;");
    } else if (c == '<') {
      out.append("&lt;");
    } else if (c == '>') {
      out.append("&gt;");
    } else if (c == '_') {
      if (StartsEscapeShape(s, i))
        AppendEscapeCode(out, '_');
      else
        out += '_';
    } else if (c < 0x20) {
      if (c == '\t' || c == '\n')
        out += static_cast<char>(c);
      else
        AppendEscapeCode(out, c);
    } else {
      char32_t code = 0;
      size_t len = DecodeUtf8At(s, i, code);
      if (len == 0) {
        out.append("\xEF\xBF\xBD");
        len = 1;
      } else if (code == 0xFFFE || code == 0xFFFF) {
        AppendEscapeCode(out, code);
      } else {
        out.append(s.data() + i, len);
      }
      i += len;
      continue;
    }
    ++i;
  }
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// UTF-16 units of UTF-8 text, which is what the cell limit counts: every
// byte that does not continue a sequence is one unit, a 4-byte form two.
size_t Utf16Units(std::string_view s) {
  size_t units = 0;
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    units += (c & 0xC0) != 0x80;
    units += c >= 0xF0;
  }
  return units;
}

bool CellFits(std::string_view cell) { return cell.size() <= kMaxCellUnits || Utf16Units(cell) <= kMaxCellUnits; }

// The sheet's XML, made a batch of rows at a time as the zip library reads
// it. Rows whose cells are all empty leave no gap; the header row, when
// there is one, is row 1 even when all its labels are empty.
class SheetStream {
 public:
  SheetStream(const ExportTable& table, ProgressCell progress, const std::atomic<bool>& cancel)
      : table_(table), progress_(progress), cancel_(cancel),
        total_(table.table.RowCount() + (table.header.empty() ? 0 : 1)) {
    zip_error_init(&error_);
  }
  ~SheetStream() { zip_error_fini(&error_); }

  // Checks the limits, works out the used range and the sheet's size;
  // false when the table does not fit a sheet (nothing is written then).
  bool Measure() {
    const ExportColumns& t = table_.table;
    size_t rows = table_.header.empty() ? 0 : 1;
    size_t first_col = SIZE_MAX;
    size_t last_col = 0;
    const auto used_column = [&](size_t c) {
      if (c < first_col) first_col = c;
      if (c > last_col) last_col = c;
    };
    bool header_cells = false;
    for (size_t c = 0; c < table_.header.size(); ++c) {
      if (table_.header[c].empty()) continue;
      if (c >= kMaxColumns || !CellFits(table_.header[c])) return false;
      used_column(c);
      header_cells = true;
    }
    for (size_t c = 0; c < t.ColumnCount(); ++c) {
      bool any = false;
      for (std::string_view cell : t.GetConstColumn(c)) {
        if (cell.empty()) continue;
        if (!CellFits(cell)) return false;
        any = true;
      }
      if (!any) continue;
      if (c >= kMaxColumns) return false;
      used_column(c);
    }
    for (size_t r = 0; r < t.RowCount(); ++r) rows += RowHasCells(r);
    if (rows > kMaxRows) return false;
    if (first_col == SIZE_MAX) {
      dimension_ = "A1";
    } else {
      // Empty rows leave no gap, so the cells start on row 1 or, after a
      // header without labels, on row 2.
      const size_t first_row = header_cells || table_.header.empty() ? 1 : 2;
      dimension_ = ColumnName(first_col);
      dimension_ += std::to_string(first_row);
      if (rows != first_row || last_col != first_col) {
        dimension_ += ':';
        dimension_ += ColumnName(last_col);
        dimension_ += std::to_string(rows);
      }
      names_.reserve(last_col + 1);
      for (size_t c = 0; c <= last_col; ++c) names_.push_back(ColumnName(c));
    }
    shared_.Choose(t);
    // Slices of table rows, each deflated on its own; the sheet row each
    // starts on follows from the rows before it that have cells.
    uint64_t sheet_row = table_.header.empty() ? 0 : 1;
    for (size_t r = 0; r < t.RowCount(); r += kSliceRows) {
      slice_rows_.push_back(sheet_row);
      const size_t end = std::min(t.RowCount(), r + kSliceRows);
      for (size_t i = r; i < end; ++i) sheet_row += RowHasCells(i);
    }
    if (slice_rows_.empty()) slice_rows_.push_back(sheet_row);
    return true;
  }

  // Makes and deflates the sheet's slices on all cores; false on a cancel
  // or when zlib fails.
  bool Deflate() {
    const size_t count = slice_rows_.size();
    blocks_.assign(count, {});
    std::vector<uint32_t> crcs(count, 0);
    std::vector<uint64_t> sizes(count, 0);
    std::atomic<bool> failed{false};
    RunParallel(count, ParallelWorkerCount(), [&](size_t k) {
      if (failed.load()) return;
      if (!DeflateSlice(k, crcs[k], sizes[k])) failed = true;
    });
    if (failed.load()) {
      cancelled_ = cancel_.load();
      return false;
    }
    crc_ = crcs[0];
    size_ = sizes[0];
    compressed_ = blocks_[0].size();
    for (size_t k = 1; k < count; ++k) {
      crc_ = CombineCrc(crc_, crcs[k], sizes[k]);
      size_ += sizes[k];
      compressed_ += blocks_[k].size();
    }
    return true;
  }

  bool cancelled() const { return cancelled_; }
  const XlsxSharedStrings& shared() const { return shared_; }

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* self = static_cast<SheetStream*>(state);
    try {
      return self->Handle(data, len, cmd);
    } catch (const std::exception&) {
      zip_error_set(&self->error_, ZIP_ER_MEMORY, 0);
      return -1;
    }
  }

 private:
  // The table rows of one slice as XML, deflated as they are made, a batch
  // at a time, so a slice's text never exists whole.
  bool DeflateSlice(size_t k, uint32_t& crc, uint64_t& size) {
    DeflateBlock block(kDeflateLevel);
    std::string buffer;
    buffer.reserve(kBatchBytes + 64 * 1024);
    const auto flush = [&] {
      const bool ok = block.Add(buffer);
      buffer.clear();
      return ok;
    };
    uint64_t sheet_row = slice_rows_[k];
    if (k == 0) {
      AppendHead(buffer);
      if (!table_.header.empty()) AppendHeader(buffer, 1);
    }
    const size_t rows = table_.table.RowCount();
    const size_t end = std::min(rows, (k + 1) * kSliceRows);
    for (size_t r = k * kSliceRows; r < end; ++r) {
      if (RowHasCells(r)) AppendRow(buffer, r, ++sheet_row);
      if (buffer.size() >= kBatchBytes) {
        if (cancel_.load() || !flush()) return false;
        AddProgress(0);
      }
    }
    const bool last = k + 1 == slice_rows_.size();
    if (last) buffer.append(kSheetTail);
    if (cancel_.load() || !flush() || !block.Finish(last)) return false;
    AddProgress(end > k * kSliceRows ? end - k * kSliceRows : 0);
    crc = block.crc();
    size = block.size();
    blocks_[k] = block.Take();
    return true;
  }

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
        st->size = size_;
        st->comp_size = compressed_;
        st->crc = crc_;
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
    size_t n = 0;
    while (n < len && block_ < blocks_.size()) {
      const std::string& block = blocks_[block_];
      size_t take = std::min(block.size() - pos_, static_cast<size_t>(len) - n);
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

  bool RowHasCells(size_t r) const {
    const ExportColumns& t = table_.table;
    for (size_t c = 0; c < t.ColumnCount(); ++c)
      if (!t.GetConstColumn(c)[r].empty()) return true;
    return false;
  }

  template <typename Out>
  void AppendHead(Out& out) const {
    out.append(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"");
    out.append(dimension_);
    out.append(
        "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>");
  }

  // Row numbers are 1-based; the text of the current one is kept for the
  // cell references (one per slice: slices are made side by side).
  struct RowText {
    char text[24] = {};
    size_t length = 0;
  };

  template <typename Out>
  static RowText StartRow(Out& out, uint64_t row) {
    RowText r;
    r.length = static_cast<size_t>(std::to_chars(r.text, r.text + sizeof r.text, row).ptr - r.text);
    out.append("<row r=\"");
    out.append(r.text, r.length);
    out.append("\">");
    return r;
  }

  template <typename Out>
  void AppendCell(Out& out, const RowText& row, size_t column, std::string_view text) const {
    out.append("<c r=\"");
    out.append(names_[column]);
    out.append(row.text, row.length);
    if (IsXmlSpace(text.front()) || IsXmlSpace(text.back()))
      out.append("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
    else
      out.append("\" t=\"inlineStr\"><is><t>");
    AppendCellText(out, text);
    out.append("</t></is></c>");
  }

  template <typename Out>
  void AppendSharedCell(Out& out, const RowText& row, size_t column, uint32_t index) const {
    char digits[12];
    out.append("<c r=\"");
    out.append(names_[column]);
    out.append(row.text, row.length);
    out.append("\" t=\"s\"><v>");
    out.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, index).ptr - digits));
    out.append("</v></c>");
  }

  template <typename Out>
  void AppendHeader(Out& out, uint64_t row) {
    const RowText text = StartRow(out, row);
    for (size_t c = 0; c < table_.header.size(); ++c)
      if (!table_.header[c].empty()) AppendCell(out, text, c, table_.header[c]);
    out.append("</row>");
  }

  template <typename Out>
  void AppendRow(Out& out, size_t r, uint64_t row) {
    const ExportColumns& t = table_.table;
    const RowText text = StartRow(out, row);
    for (size_t c = 0; c < t.ColumnCount(); ++c) {
      std::string_view cell = t.GetConstColumn(c)[r];
      if (cell.empty()) continue;
      const uint32_t shared = shared_.IndexOf(c, r);
      if (shared == XlsxSharedStrings::kInline)
        AppendCell(out, text, c, cell);
      else
        AppendSharedCell(out, text, c, shared);
    }
    out.append("</row>");
  }

  // Slices finish in any order: the cell only ever moves forward.
  void AddProgress(size_t rows) {
    if (!progress_ || total_ == 0) return;
    const size_t done = rows_done_.fetch_add(rows) + rows + (table_.header.empty() ? 0 : 1);
    const auto percent = static_cast<uint32_t>(done * 100 / total_);
    uint32_t seen = progress_->load();
    while (seen < percent && !progress_->compare_exchange_weak(seen, percent)) {
    }
  }

  const ExportTable& table_;
  ProgressCell progress_;
  const std::atomic<bool>& cancel_;
  const size_t total_;
  zip_error_t error_;
  std::string dimension_;
  std::vector<std::string> names_;
  XlsxSharedStrings shared_;
  std::vector<uint64_t> slice_rows_;  // the sheet row before each slice's first
  std::vector<std::string> blocks_;   // the slices, deflated
  std::atomic<size_t> rows_done_{0};
  uint64_t size_ = 0;
  uint64_t compressed_ = 0;
  uint32_t crc_ = 0;
  size_t block_ = 0;
  size_t pos_ = 0;
  bool cancelled_ = false;
};

// deflate false: the source's data is deflated already.
bool AddPart(zip_t* archive, const char* name, zip_source_t* source, bool deflate = true) {
  if (!source) return false;
  zip_int64_t index = zip_file_add(archive, name, source, 0);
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
    out += IsXmlSpace(text.front()) || IsXmlSpace(text.back()) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    AppendCellText(out, text);
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}

}  // namespace

int32_t WriteXlsxToUnixPath(const ExportTable& export_table, const std::string& unix_path, ProgressCell progress,
                            const std::atomic<bool>& cancel) {
  auto finish = [&](int32_t code) {
    if (progress) progress->store(100);
    return code;
  };
  if (cancel.load()) return finish(writecode::kCancelled);
  SheetStream sheet(export_table, progress, cancel);
  if (!sheet.Measure()) return finish(writecode::kTooLarge);  // nothing failed on disk
  if (!sheet.Deflate()) return finish(sheet.cancelled() ? writecode::kCancelled : writecode::kSaveFailed);
  int error = 0;
  zip_t* archive = zip_open(unix_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return finish(writecode::kSaveFailed);
  const bool shared = !sheet.shared().empty();
  // The zip library reads these buffers only when it closes the archive.
  const std::string content_types =
      shared ? InsertBefore(kContentTypes, "</Types>", kSharedStringsType) : kContentTypes;
  const std::string workbook_rels =
      shared ? InsertBefore(kWorkbookRels, "</Relationships>", kSharedStringsRel) : kWorkbookRels;
  const std::string strings = shared ? SharedStringsXml(sheet.shared()) : std::string();
  bool added = AddTextPart(archive, "[Content_Types].xml", content_types) &&
               AddFixedPart(archive, "_rels/.rels", kRootRels) &&
               AddFixedPart(archive, "xl/workbook.xml", kWorkbook) &&
               AddTextPart(archive, "xl/_rels/workbook.xml.rels", workbook_rels) &&
               AddFixedPart(archive, "xl/styles.xml", kStyles) &&
               (!shared || AddTextPart(archive, "xl/sharedStrings.xml", strings)) &&
               AddPart(archive, "xl/worksheets/sheet1.xml",
                       zip_source_function(archive, &SheetStream::Callback, &sheet), false);
  // The archive is written only here.
  if (!added || zip_close(archive) != 0) {
    zip_discard(archive);  // nothing is saved
    return finish(sheet.cancelled() || cancel.load() ? writecode::kCancelled : writecode::kSaveFailed);
  }
  return finish(writecode::kWritten);
}
