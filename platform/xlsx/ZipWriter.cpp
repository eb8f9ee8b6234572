#include "platform/xlsx/ZipWriter.h"

#include <limits>

#include "platform/xlsx/DeflateBlock.h"

namespace xlsx {
namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kDataDescriptor = 0x08074b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint16_t kVersion = 20;  // 2.0: deflate, data descriptors
// Bits 1 and 2 of the flags: deflated at the fastest level; bit 3: the
// sizes and CRC follow the data.
constexpr uint16_t kFlags = 0x0004 | 0x0008;
constexpr uint16_t kDeflated = 8;
// Every entry gets the zip format's first day, 1980-01-01 at midnight in
// MS-DOS form, so one table always gives the same bytes.
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = (1 << 5) | 1;

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xff);
}

bool Fits32(uint64_t v) { return v < std::numeric_limits<uint32_t>::max(); }

// The fields both headers of an entry have, from its flags to the length of
// its extra field (none); the local header has no sizes.
void PutEntryFields(std::string& out, uint32_t crc, uint32_t compressed, uint32_t size, size_t name_size) {
  Put16(out, kFlags);
  Put16(out, kDeflated);
  Put16(out, kDosTime);
  Put16(out, kDosDate);
  Put32(out, crc);
  Put32(out, compressed);
  Put32(out, size);
  Put16(out, static_cast<uint16_t>(name_size));
  Put16(out, 0);
}

}  // namespace

bool ZipWriter::Put(std::string_view bytes) {
  if (!ok_) return false;
  ok_ = sink_(bytes);
  written_ += bytes.size();
  return ok_;
}

bool ZipWriter::AddText(std::string_view name, std::string_view text) {
  DeflateBlock block;
  if (!block.Add(text) || !block.Finish(true) || !BeginStreamed(name)) {
    ok_ = false;
    return false;
  }
  return PutStreamed(block.bytes()) && EndStreamed(block.size(), block.crc());
}

bool ZipWriter::BeginStreamed(std::string_view name) {
  if (!Fits32(written_) || name.size() > 0xffff || entries_.size() >= 0xffff) ok_ = false;
  if (!ok_) return false;
  streamed_ = 0;
  Entry& entry = entries_.emplace_back();
  entry.name = name;
  entry.offset = static_cast<uint32_t>(written_);
  std::string header;
  Put32(header, kLocalHeader);
  Put16(header, kVersion);
  PutEntryFields(header, 0, 0, 0, name.size());
  header += name;
  return Put(header);
}

bool ZipWriter::PutStreamed(std::string_view deflated) {
  streamed_ += deflated.size();
  return Put(deflated);
}

bool ZipWriter::EndStreamed(uint64_t size, uint32_t crc) {
  if (!ok_ || entries_.empty() || !Fits32(size) || !Fits32(streamed_)) ok_ = false;
  if (!ok_) return false;
  Entry& entry = entries_.back();
  entry.crc = crc;
  entry.compressed = static_cast<uint32_t>(streamed_);
  entry.size = static_cast<uint32_t>(size);
  std::string descriptor;
  Put32(descriptor, kDataDescriptor);
  Put32(descriptor, entry.crc);
  Put32(descriptor, entry.compressed);
  Put32(descriptor, entry.size);
  return Put(descriptor);
}

bool ZipWriter::Finish() {
  const uint64_t directory_offset = written_;
  std::string directory;
  for (const Entry& entry : entries_) {
    Put32(directory, kCentralHeader);
    Put16(directory, kVersion);  // made by: MS-DOS, 2.0
    Put16(directory, kVersion);
    PutEntryFields(directory, entry.crc, entry.compressed, entry.size, entry.name.size());
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, entry.offset);
    directory += entry.name;
  }
  const size_t directory_size = directory.size();
  if (!Fits32(directory_offset) || !Fits32(directory_size)) ok_ = false;
  Put32(directory, kEndOfDirectory);
  Put16(directory, 0);  // this disk
  Put16(directory, 0);  // the directory's disk
  Put16(directory, static_cast<uint16_t>(entries_.size()));
  Put16(directory, static_cast<uint16_t>(entries_.size()));
  Put32(directory, static_cast<uint32_t>(directory_size));
  Put32(directory, static_cast<uint32_t>(directory_offset));
  Put16(directory, 0);  // comment
  return Put(directory);
}

}  // namespace xlsx
