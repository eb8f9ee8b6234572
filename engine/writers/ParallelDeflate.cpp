#include "engine/writers/ParallelDeflate.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <zlib.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace {

constexpr size_t kOutStep = 64 * 1024;

}  // namespace

DeflateBlock::DeflateBlock(int level) : stream_(new z_stream()) {
  // Raw deflate (no zlib header): the zip entry holds the bare stream.
  ok_ = deflateInit2(stream_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  crc_ = static_cast<uint32_t>(crc32(0, nullptr, 0));
}

DeflateBlock::~DeflateBlock() {
  if (ok_) deflateEnd(stream_);
  delete stream_;
}

bool DeflateBlock::Add(std::string_view text) {
  if (text.empty()) return ok_;
  crc_ = static_cast<uint32_t>(crc32_z(crc_, reinterpret_cast<const Bytef*>(text.data()), text.size()));
  size_ += text.size();
  return Run(text, Z_NO_FLUSH);
}

bool DeflateBlock::Finish(bool last) {
  // A sync flush ends with an empty stored block: byte-aligned and not final.
  const bool done = Run({}, last ? Z_FINISH : Z_SYNC_FLUSH);
  out_.resize(used_);
  return done;
}

bool DeflateBlock::Run(std::string_view text, int flush) {
  if (!ok_) return false;
  stream_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream_->avail_in = static_cast<uInt>(text.size());
  for (;;) {
    if (out_.size() - used_ < kOutStep / 2) out_.resize(out_.size() + kOutStep + out_.size() / 4);
    stream_->next_out = reinterpret_cast<Bytef*>(out_.data() + used_);
    stream_->avail_out = static_cast<uInt>(out_.size() - used_);
    const int rc = deflate(stream_, flush);
    used_ = out_.size() - stream_->avail_out;
    if (rc == Z_STREAM_END) return true;
    if (rc != Z_OK && rc != Z_BUF_ERROR) return ok_ = false;
    // Done when all input is taken and zlib left room unused (all flushed).
    if (stream_->avail_in == 0 && stream_->avail_out != 0 && flush != Z_FINISH) return true;
  }
}

uint32_t CombineCrc(uint32_t a, uint32_t b, uint64_t b_size) {
  return static_cast<uint32_t>(crc32_combine(a, b, static_cast<z_off_t>(b_size)));
}
