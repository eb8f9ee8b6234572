// Any bytes as an update package, read as the updater reads one. A package
// read must name only files inside the program's folder, and each entry's
// bytes must be those the zip library itself inflates (ours are inflated by
// ISA-L), wherever the library reads the entry whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <zip.h>

#include "platform/updater/PackageEntries.h"

namespace {

// A relative path that cannot leave the folder it is put under.
bool StaysInside(const std::u16string& relative) {
  if (relative.empty() || relative.find(u'/') != std::u16string::npos || relative.find(u':') != std::u16string::npos)
    return false;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(relative.find(u'\\', start), relative.size());
    const std::u16string_view part = std::u16string_view(relative).substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    if (end == relative.size()) return true;
    start = end + 1;
  }
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The entry's bytes as the zip library inflates them, at most limit of them;
// false when it cannot read them to their end or its CRC check fails.
bool LibraryBytes(zip_t* archive, zip_uint64_t index, size_t limit, std::string& out) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (!file) return false;
  char chunk[4096];
  bool whole = true;
  for (;;) {
    const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
    if (n < 0) whole = false;
    if (n <= 0) break;
    out.append(chunk, static_cast<size_t>(n));
    if (out.size() > limit) break;
  }
  return zip_fclose(file) == 0 && whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<PackageFile> files;
  std::u16string reason;
  if (!ReadPackageEntries(bytes, files, reason)) {
    if (reason.empty() || !files.empty()) __builtin_trap();
    return 0;
  }
  if (files.empty()) __builtin_trap();
  for (const PackageFile& f : files)
    if (!StaysInside(f.relative)) __builtin_trap();

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (!archive) __builtin_trap();  // ours opened it
  // The files come in the directory's order, folders left out; entries are
  // found by name without regard to case, so only names that are one
  // entry's alone are compared.
  std::vector<std::pair<zip_uint64_t, std::string>> entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0))
      entries.emplace_back(static_cast<zip_uint64_t>(i), name);
  }
  size_t file = 0;
  for (const auto& [index, name] : entries) {
    if (!name.empty() && name.back() == '/') continue;
    if (file == files.size()) __builtin_trap();
    size_t same = 0;
    for (const auto& other : entries) same += AsciiLower(other.second) == AsciiLower(name);
    std::string library;
    if (same == 1 && LibraryBytes(archive, index, files[file].bytes.size(), library) && library != files[file].bytes)
      __builtin_trap();
    ++file;
  }
  if (file != files.size()) __builtin_trap();
  zip_discard(archive);
  return 0;
}
