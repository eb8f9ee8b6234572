/*
 * Reads the parts of a zip package by name, from memory or through a PackageFile. Read, ReadChunks
 * and ReadStream all end in Inflate, which finds the part, checks its declared size and picks a
 * decoder: ISA-L for plain deflate, the zip library for the rest. Both decoders push chunks
 * through a ChunkDelivery, which enforces the limit and notes whether the sink stopped. Bytes
 * reach the sink before the checksum is known, so what it built counts only once kOk is returned.
 * Reads through Read and ReadChunks share one budget, which streams do not touch.
 */
#include "platform/xlsx/ZipArchive.h"

#include <algorithm>
#include <memory>

#include "platform/xlsx/PackageFile.h"
#include "platform/xlsx/ZipInclude.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <isa-l/igzip_lib.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace xlsx {

// Positional reads of the file, as the zip library's seekable source.
struct ZipArchive::FileSource {
  // Held by reference: the PackageFile must outlive the archive, which goes on reading from it
  // after Open.
  const PackageFile& file;
  uint64_t pos = 0;
  zip_error_t error;

  explicit FileSource(const PackageFile& f) : file(f) { zip_error_init(&error); }
  ~FileSource() { zip_error_fini(&error); }

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    return static_cast<FileSource*>(state)->Handle(data, len, cmd);
  }

  zip_int64_t Handle(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        pos = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const uint64_t size = file.Size();
        // Clamped to the end of the file: with 1000 bytes and pos at 900, a request for 256 reads
        // 100, and the next one returns 0 for end of data.
        const uint64_t want = pos >= size ? 0 : std::min<uint64_t>(len, size - pos);
        if (want == 0) return 0;
        const size_t got = file.ReadAt(pos, static_cast<char*>(data), static_cast<size_t>(want));
        // Nothing read before the end of the file has to be an error, since returning 0 would look
        // like a normal end. A short read is fine: pos moves by what came.
        if (got == 0) {
          zip_error_set(&error, ZIP_ER_READ, 0);
          return -1;
        }
        pos += got;
        return static_cast<zip_int64_t>(got);
      }
      case ZIP_SOURCE_CLOSE:
      // Nothing to release: file_source_ owns this object, not the zip library.
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = file.Size();
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
      }
      case ZIP_SOURCE_SEEK: {
        // Turns the library's offset and origin into an absolute position and sets the error
        // itself when that falls outside the file; pos then stays as it was.
        const zip_int64_t to =
            zip_source_seek_compute_offset(pos, file.Size(), data, len, &error);
        if (to < 0) return -1;
        pos = static_cast<uint64_t>(to);
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(pos);
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error, data, len);
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
      default:
        zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive() {
  // Runs before the members are destroyed, so file_source_ is still alive when the library closes
  // and frees its source.
  if (archive_) zip_discard(archive_);
}

bool ZipArchive::Open(const PackageFile& file) {
  // An object opens one archive in its life; after a failed attempt it may try again.
  if (archive_ || file.Size() == 0) return false;
  file_source_ = std::make_unique<FileSource>(file);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(&FileSource::Callback, file_source_.get(), &error);
  if (source) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // A successful open hands the source to the archive, which frees it on discard. After a
    // failure it is still ours to free.
    if (!archive_) zip_source_free(source);
  }
  zip_error_fini(&error);
  return archive_ != nullptr;
}

bool ZipArchive::Open(std::string_view bytes) {
  if (archive_ || bytes.empty()) return false;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells the library not to free the bytes. They are not copied either, so the caller must
  // keep them until the archive is gone.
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
  // Part names are matched without regard to case, here and in each other lookup by name.
  return archive_ && zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::vector<std::string> ZipArchive::Names() const {
  std::vector<std::string> names;
  zip_int64_t count = archive_ ? zip_get_num_entries(archive_, 0) : 0;
  for (zip_int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(archive_, zip_uint64_t(i), 0)) names.push_back(name);
  return names;
}

// Taken from the zip's own records and not checked against the data: a hint for callers, with 0
// for an unknown size as well as for an empty or missing part.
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
  // Inflate fills declared before the first chunk arrives, so the sink can reserve once. By then
  // the size has passed the limit check, which keeps a false one from asking for more than the
  // limit.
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
  // Chunks may have been appended before the failure, so the partial text is dropped and its
  // memory given back.
  if (status != PartStatus::kOk) {
    out.clear();
    out.shrink_to_fit();
  }
  return status;
}

PartStatus ZipArchive::ReadChunks(const std::string& name, uint64_t max_bytes,
                                  const std::function<bool(std::string_view)>& sink, uint64_t* declared_size) {
  // The tighter of the two limits wins: with 30 MB of budget left and a part limit of 50 MB, a 40
  // MB part is kTooLarge.
  return Inflate(name, std::min(max_bytes, budget_), true, sink, declared_size);
}

PartStatus ZipArchive::ReadStream(const std::string& name, const std::function<bool(std::string_view)>& sink) {
  // No limit and no charge: the sink decides how much is too much and returns false to stop.
  return Inflate(name, UINT64_MAX, false, sink, nullptr);
}

namespace {

constexpr size_t kChunk = 256 << 10;

// Hands the part's bytes to the sink a chunk at a time, bounded by limit.
class ChunkDelivery {
 public:
  ChunkDelivery(uint64_t limit, const std::function<bool(std::string_view)>& sink) : limit_(limit), sink_(sink) {}
  // False to stop: past the limit (status kTooLarge) or the sink is done.
  bool Deliver(const char* data, size_t n) {
    if (n == 0) return true;
    // A chunk that would cross the limit is refused whole: with a limit of 100 and 90 delivered,
    // the sink sees nothing of the next 20 bytes.
    if (total_ + n > limit_) {
      status = PartStatus::kTooLarge;
      return false;
    }
    total_ += n;
    if (!sink_(std::string_view(data, n))) {
      // Kept apart from status, because a sink that has enough is no error, yet the checks at the
      // end of the part must be skipped.
      stopped = true;
      return false;
    }
    return true;
  }
  uint64_t total() const { return total_; }

  PartStatus status = PartStatus::kOk;
  bool stopped = false;

 private:
  const uint64_t limit_;
  const std::function<bool(std::string_view)>& sink_;
  uint64_t total_ = 0;
};

// A deflated part inflated by ISA-L from its raw bytes (three to four times
// zlib's speed), its CRC-32 checked at the end as the zip library would.
void InflateDeflated(zip_t* archive, zip_int64_t index, const zip_stat_t& st, ChunkDelivery& out) {
  // Asks for the bytes as stored, still deflated; without this flag the library would inflate them
  // itself.
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED);
  if (!file) {
    out.status = PartStatus::kDamaged;
    return;
  }
  auto state = std::make_unique<inflate_state>();
  isal_inflate_init(state.get());
  state->crc_flag = ISAL_GZIP_NO_HDR;  // keeps the CRC-32 of the output
  std::string in(kChunk, '\0');
  std::string chunk(kChunk, '\0');
  bool finished = false;
  bool input_done = false;
  while (!finished) {
    // Refilled only once the decoder has used up the buffer, as next_in points into it. A read
    // error counts as the end of input, and the unfinished stream is then reported as damage
    // below.
    if (state->avail_in == 0 && !input_done) {
      const zip_int64_t n = zip_fread(file, in.data(), in.size());
      input_done = n <= 0;
      state->next_in = reinterpret_cast<uint8_t*>(in.data());
      state->avail_in = n > 0 ? static_cast<uint32_t>(n) : 0;
    }
    state->next_out = reinterpret_cast<uint8_t*>(chunk.data());
    state->avail_out = static_cast<uint32_t>(chunk.size());
    // Leaves finished false, which the check after the loop turns into kDamaged.
    if (isal_inflate(state.get()) < 0) break;
    finished = state->block_state == ISAL_BLOCK_FINISH;
    const size_t produced = chunk.size() - state->avail_out;
    // Delivered before the loop looks at finished, so the last piece is not lost.
    if (!out.Deliver(chunk.data(), produced)) break;
    // The data ended before the deflate stream did.
    if (input_done && produced == 0 && !finished) break;
  }
  zip_fclose(file);
  // After an early stop the CRC and size cover only part of the data and would not match.
  if (out.status != PartStatus::kOk || out.stopped) return;
  // Size and CRC are compared only where the archive records them, but the deflate stream must
  // have reached its end in any case.
  if (!finished || ((st.valid & ZIP_STAT_CRC) && state->crc != st.crc) ||
      ((st.valid & ZIP_STAT_SIZE) && out.total() != st.size))
    out.status = PartStatus::kDamaged;
}

// Any other part (stored, or in another method) through the zip library.
void InflateByLibrary(zip_t* archive, zip_int64_t index, ChunkDelivery& out) {
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    out.status = PartStatus::kDamaged;
    return;
  }
  std::string chunk(kChunk, '\0');
  for (;;) {
    const zip_int64_t n = zip_fread(file, chunk.data(), chunk.size());
    if (n < 0) {
      out.status = PartStatus::kDamaged;
      break;
    }
    if (n == 0 || !out.Deliver(chunk.data(), static_cast<size_t>(n))) break;
  }
  // zip_fclose reports a CRC mismatch found at the end of the data.
  if (zip_fclose(file) != 0 && out.status == PartStatus::kOk && !out.stopped) out.status = PartStatus::kDamaged;
}

}  // namespace

PartStatus ZipArchive::Inflate(const std::string& name, uint64_t limit, bool charge,
                               const std::function<bool(std::string_view)>& sink, uint64_t* declared_size) {
  // Set first, so the caller reads 0 on each early return.
  if (declared_size) *declared_size = 0;
  if (!archive_) return PartStatus::kDamaged;
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return PartStatus::kMissing;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, index, 0, &st) != 0) return PartStatus::kDamaged;
  // Refuses an oversized part before any of it is inflated. ChunkDelivery counts again, for parts
  // that turn out larger than declared.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > limit) return PartStatus::kTooLarge;
  if (declared_size && (st.valid & ZIP_STAT_SIZE)) *declared_size = st.size;
  ChunkDelivery out(limit, sink);
  // Both the method and the lack of encryption must be recorded; if either is unknown, the zip
  // library takes the part.
  const bool plain_deflate = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE &&
                             (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE;
  if (plain_deflate)
    InflateDeflated(archive_, index, st, out);
  else
    InflateByLibrary(archive_, index, out);
  // Charges the bytes actually produced, including those of a part whose sink stopped early.
  // Failed reads cost nothing. Deliver keeps the total within limit, which ReadChunks caps at
  // budget_, so the subtraction does not wrap.
  if (out.status == PartStatus::kOk && charge) budget_ -= out.total();
  return out.status;
}

}  // namespace xlsx
