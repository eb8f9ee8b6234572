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

std::vector<std::string> ZipArchive::Names() const {
  std::vector<std::string> names;
  zip_int64_t count = archive_ ? zip_get_num_entries(archive_, 0) : 0;
  for (zip_int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(archive_, zip_uint64_t(i), 0)) names.push_back(name);
  return names;
}

uint64_t ZipArchive::DeclaredSize(const std::string& name) const {
  if (!archive_) return 0;
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  zip_stat_t st;
  zip_stat_init(&st);
  if (index < 0 || zip_stat_index(archive_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
  return st.size;
}

PartStatus ZipArchive::Read(const std::string& name, uint64_t max_bytes, std::string& out) {
  out.clear();
  bool reserved = false;
  uint64_t declared = 0;
  const PartStatus status = ReadChunks(
      name, max_bytes,
      [&](std::string_view chunk) {
        if (!reserved) {
          // The declared size may lie; it only sizes the first allocation.
          if (declared) out.reserve(static_cast<size_t>(declared));
          reserved = true;
        }
        out.append(chunk);
        return true;
      },
      &declared);
  if (status != PartStatus::kOk) {
    out.clear();
    out.shrink_to_fit();
  }
  return status;
}

PartStatus ZipArchive::ReadChunks(const std::string& name, uint64_t max_bytes,
                                  const std::function<bool(std::string_view)>& sink, uint64_t* declared_size) {
  return Inflate(name, std::min(max_bytes, budget_), true, sink, declared_size);
}

PartStatus ZipArchive::ReadStream(const std::string& name, const std::function<bool(std::string_view)>& sink) {
  return Inflate(name, UINT64_MAX, false, sink, nullptr);
}

PartStatus ZipArchive::Inflate(const std::string& name, uint64_t limit, bool charge,
                               const std::function<bool(std::string_view)>& sink, uint64_t* declared_size) {
  if (declared_size) *declared_size = 0;
  if (!archive_) return PartStatus::kDamaged;
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return PartStatus::kMissing;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, index, 0, &st) != 0) return PartStatus::kDamaged;
  if ((st.valid & ZIP_STAT_SIZE) && st.size > limit) return PartStatus::kTooLarge;
  if (declared_size && (st.valid & ZIP_STAT_SIZE)) *declared_size = st.size;
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (!file) return PartStatus::kDamaged;
  PartStatus status = PartStatus::kOk;
  bool stopped = false;
  uint64_t total = 0;
  std::string chunk(256 << 10, '\0');
  for (;;) {
    const zip_int64_t n = zip_fread(file, chunk.data(), chunk.size());
    if (n < 0) {
      status = PartStatus::kDamaged;
      break;
    }
    if (n == 0) break;
    if (total + static_cast<uint64_t>(n) > limit) {
      status = PartStatus::kTooLarge;
      break;
    }
    total += static_cast<uint64_t>(n);
    if (!sink(std::string_view(chunk.data(), static_cast<size_t>(n)))) {
      stopped = true;
      break;
    }
  }
  // zip_fclose reports a CRC mismatch found at the end of the data.
  if (zip_fclose(file) != 0 && status == PartStatus::kOk && !stopped) status = PartStatus::kDamaged;
  if (status == PartStatus::kOk && charge) budget_ -= total;
  return status;
}

}  // namespace xlsx
