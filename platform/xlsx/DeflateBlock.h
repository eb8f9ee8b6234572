// Deflate made in pieces on several threads: every block is deflated on its
// own (no window shared with the one before) and ends on a byte boundary, so
// the blocks joined in order are one deflate stream, the last block being
// the final one. The CRC-32s of the blocks combine into the stream's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace xlsx {

class DeflateBlock {
 public:
  // The compressed bytes are written into out's memory (its bytes are
  // dropped): memory already in use costs less than fresh.
  explicit DeflateBlock(std::string out = {});
  ~DeflateBlock();
  DeflateBlock(const DeflateBlock&) = delete;
  DeflateBlock& operator=(const DeflateBlock&) = delete;

  // False when the deflater fails.
  bool Add(std::string_view text);
  // Ends the block: with a sync flush, or as the stream's final block.
  bool Finish(bool last);

  const std::string& bytes() const { return out_; }
  uint32_t crc() const { return crc_; }
  uint64_t size() const { return size_; }
  // Gives the compressed bytes away (after Finish).
  std::string Take() { return std::move(out_); }

 private:
  struct State;

  bool Run(std::string_view text, bool finish, bool last);

  std::unique_ptr<State> state_;
  std::string out_;
  size_t used_ = 0;
  uint32_t crc_ = 0;
  uint64_t size_ = 0;
  bool ok_ = true;
};

// The CRC-32 of a followed by b, from their CRCs and b's length.
uint32_t CombineCrc(uint32_t a, uint32_t b, uint64_t b_size);

}  // namespace xlsx
