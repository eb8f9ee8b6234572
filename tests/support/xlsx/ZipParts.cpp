/*
 * Builds a zip archive in a libzip memory buffer and hands its bytes back as a string.
 * MinimalWorkbook wraps a sheet's XML in the fixed relationship and workbook parts, then passes
 * the list to ZipParts.
 */
#include "tests/support/xlsx/ZipParts.h"

#include "platform/xlsx/ZipInclude.h"

namespace testsupport {

std::string ZipParts(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!out) return {};
  // zip_open_from_source takes over one reference, which closing or discarding drops; this extra
  // one keeps the buffer readable afterwards.
  zip_source_keep(out);
  zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  bool ok = z != nullptr;
  for (const auto& [name, data] : parts) {
    if (!ok) break;
    // With the last argument 0 libzip borrows the text, and reads it only in zip_close, so parts
    // must stay unchanged until then.
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    // A repeated name replaces the earlier entry.
    ok = s && zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE) >= 0;
  }
  // A failed zip_close leaves the archive open, so it still needs discarding.
  if (z && (!ok || zip_close(z) != 0)) {
    zip_discard(z);
    ok = false;
  }
  std::string bytes;
  zip_stat_t st;
  if (ok && zip_source_open(out) == 0) {
    if (zip_source_stat(out, &st) == 0) {
      bytes.resize(st.size);
      // A short read yields an empty string, not a truncated zip.
      if (zip_source_read(out, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(st.size)) bytes.clear();
    }
    zip_source_close(out);
  }
  zip_source_free(out);
  return bytes;
}

std::string MinimalWorkbook(const std::string& sheet_xml, const std::string& sst_xml) {
  std::vector<std::pair<std::string, std::string>> parts = {
      {"_rels/.rels",
       R"(<Relationships><Relationship Id="r" Type="x/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
      {"xl/workbook.xml", R"(<workbook><sheets><sheet r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
       R"(<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
      {"xl/worksheets/sheet1.xml", sheet_xml},
  };
  // Without this part the rId2 relationship still names sharedStrings.xml.
  if (!sst_xml.empty()) parts.emplace_back("xl/sharedStrings.xml", sst_xml);
  return ZipParts(parts);
}

}  // namespace testsupport
