// A zip package written front to back into a byte sink: every entry is
// streamed, its sizes and CRC given after its data, so nothing is ever
// sought back to or held whole in memory. No ZIP64: an entry, or the
// package, past 4 GiB fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace xlsx {

// Takes the package's bytes in order; false stops the writing.
using ByteSink = std::function<bool(std::string_view bytes)>;

class ZipWriter {
 public:
  explicit ZipWriter(ByteSink sink) : sink_(std::move(sink)) {}

  // An entry of text, deflated here.
  bool AddText(std::string_view name, std::string_view text);
  // An entry whose deflated data follows in pieces (joined, one deflate
  // stream), then its text's size and CRC-32.
  bool BeginStreamed(std::string_view name);
  bool PutStreamed(std::string_view deflated);
  bool EndStreamed(uint64_t size, uint32_t crc);
  // The central directory; false when any step failed.
  bool Finish();

 private:
  struct Entry {
    std::string name;
    uint32_t crc = 0;
    uint32_t compressed = 0;
    uint32_t size = 0;
    uint32_t offset = 0;
  };

  bool Put(std::string_view bytes);

  ByteSink sink_;
  std::vector<Entry> entries_;
  uint64_t written_ = 0;
  uint64_t streamed_ = 0;  // the open streamed entry's deflated bytes so far
  bool ok_ = true;
};

}  // namespace xlsx
