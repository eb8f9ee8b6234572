/*
 * Unpacks a zip into memory as relative paths with their bytes, and refuses the whole package at
 * the first unacceptable entry. The caller's files is replaced only once all entries have passed,
 * so on failure it is unchanged and reason says why.
 */
#include "platform/updater/PackageEntries.h"

#include <cstdint>

#include "foundation/files/PathHelpers.h"
#include "foundation/text/StringConvert.h"
#include "platform/xlsx/ZipArchive.h"

namespace {

constexpr uint64_t kPackageBudget = uint64_t(1) << 30;  // all files together

// "a/b/c.dll" -> "a\b\c.dll"; empty when a part is no plain file name.
std::u16string SafeRelativePath(const std::string& name) {
  std::u16string wide = Utf82UnicodeStr(name), out, part;
  // Runs one step past the end so that the last part is checked too.
  for (size_t i = 0; i <= wide.size(); ++i) {
    if (i < wide.size() && wide[i] != u'/' && wide[i] != u'\\') {
      part.push_back(wide[i]);
      continue;
    }
    // An empty part comes from a leading, doubled or trailing separator, so "/a", "a//b" and
    // "a/../b" are all refused.
    if (part.empty() || SafeFileName(part) != part || part == u"." || part == u"..") return {};
    if (!out.empty()) out.push_back(u'\\');
    out += part;
    part.clear();
  }
  return out;
}

}  // namespace

bool ReadPackageEntries(const std::string& zip_bytes, std::vector<PackageFile>& files, std::u16string& reason) {
  xlsx::ZipArchive zip;
  if (!zip.Open(zip_bytes)) {
    reason = u"the package is not a zip archive";
    return false;
  }
  zip.SetTotalBudget(kPackageBudget);
  std::vector<PackageFile> out;
  for (const std::string& name : zip.Names()) {
    if (!name.empty() && name.back() == '/') continue;  // folders come with their files
    PackageFile file;
    file.relative = SafeRelativePath(name);
    if (file.relative.empty()) {
      reason = u"the package names a file outside the program's folder: " + Utf82UnicodeStr(name);
      return false;
    }
    if (zip.Read(name, kPackageBudget, file.bytes) != xlsx::PartStatus::kOk) {
      reason = u"the package entry cannot be read: " + file.relative;
      return false;
    }
    out.push_back(std::move(file));
  }
  // An archive holding only folder entries ends here too.
  if (out.empty()) {
    reason = u"the package holds no files";
    return false;
  }
  files = std::move(out);
  return true;
}
