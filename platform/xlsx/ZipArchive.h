// Read-only access to the parts of a zip package held in memory or read from
// a file as its parts are (libzip over a buffer or over PackageFile), with a budget on the bytes that decompression may produce so a
// small hostile file cannot make us allocate gigabytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace xlsx {

class PackageFile;

enum class PartStatus { kOk, kMissing, kDamaged, kTooLarge };

class ZipArchive {
 public:
  ZipArchive();
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The bytes must outlive the archive. False when they are not a zip.
  bool Open(std::string_view bytes);
  // The same over a file read as the parts are (it must outlive the
  // archive); false when it is not a zip or cannot be read.
  bool Open(const PackageFile& file);
  bool Has(const std::string& name) const;
  // The names of every entry, in the directory's order.
  std::vector<std::string> Names() const;
  // The uncompressed size the directory gives for a part; 0 when unknown.
  uint64_t DeclaredSize(const std::string& name) const;
  // Reads one part whole (names are matched without regard to case, as
  // package part names are). A part larger than max_bytes, or one that would
  // take the archive past its total budget, gives kTooLarge.
  PartStatus Read(const std::string& name, uint64_t max_bytes, std::string& out);
  // Inflates one part a chunk at a time into sink, with the same bounds as
  // Read, so a large part never has to be held whole. sink returning false
  // stops the read (kOk). declared_size gets the size the directory gives
  // (0 when it gives none); it is a hint, not a bound.
  PartStatus ReadChunks(const std::string& name, uint64_t max_bytes,
                        const std::function<bool(std::string_view)>& sink, uint64_t* declared_size = nullptr);
  // The same with no bound on the part's size and nothing taken from the
  // budget: for a part whose reader bounds what it keeps of it.
  PartStatus ReadStream(const std::string& name, const std::function<bool(std::string_view)>& sink);
  void SetTotalBudget(uint64_t bytes) { budget_ = bytes; }

 private:
  PartStatus Inflate(const std::string& name, uint64_t limit, bool charge,
                     const std::function<bool(std::string_view)>& sink, uint64_t* declared_size);

  struct FileSource;

  std::unique_ptr<FileSource> file_source_;  // the state of Open(file)'s source
  struct zip* archive_ = nullptr;
  uint64_t budget_ = UINT64_MAX;
};

}  // namespace xlsx
