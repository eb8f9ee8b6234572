#include "platform/xlsx/ZipArchive.h"

#include <algorithm>

#include "platform/xlsx/ZipInclude.h"

namespace xlsx {

ZipArchive::~ZipArchive() {
  if (archive_) zip_discard(archive_);
}

bool ZipArchive::Open(std::string_view bytes) {
  if (archive_ || bytes.empty()) return false;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return false;
  }
  archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive_) zip_source_free(source);
  zip_error_fini(&error);
  return archive_ != nullptr;
}

bool ZipArchive::Has(const std::string& name) const {
  return archive_ && zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

PartStatus ZipArchive::Read(const std::string& name, uint64_t max_bytes, std::string& out) {
  out.clear();
  if (!archive_) return PartStatus::kDamaged;
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return PartStatus::kMissing;
  const uint64_t limit = std::min(max_bytes, budget_);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, index, 0, &st) != 0) return PartStatus::kDamaged;
  // The declared size may lie; it only sizes the first allocation, and the
  // reading below stops at the limit whatever it says.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > limit) return PartStatus::kTooLarge;
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (!file) return PartStatus::kDamaged;
  if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(st.size));
  PartStatus status = PartStatus::kOk;
  char chunk[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
    if (n < 0) {
      status = PartStatus::kDamaged;
      break;
    }
    if (n == 0) break;
    if (out.size() + static_cast<uint64_t>(n) > limit) {
      status = PartStatus::kTooLarge;
      break;
    }
    out.append(chunk, static_cast<size_t>(n));
  }
  // zip_fclose reports a CRC mismatch found at the end of the data.
  if (zip_fclose(file) != 0 && status == PartStatus::kOk) status = PartStatus::kDamaged;
  if (status != PartStatus::kOk) {
    out.clear();
    out.shrink_to_fit();
    return status;
  }
  budget_ -= out.size();
  return status;
}

}  // namespace xlsx
