#include "platform/xlsx/DeflateBlock.h"

#include <utility>
#include <vector>

#include "platform/core/LinuxHeadersBegin.h"
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace xlsx {
namespace {

constexpr size_t kOutStep = 64 * 1024;

}  // namespace

// ISA-L's fastest hashing level: about four times zlib's level 1 on sheet
// XML, and a little smaller. Its raw deflate (no header) is what a zip
// entry holds.
struct DeflateBlock::State {
  isal_zstream stream;
  std::vector<uint8_t> level_buffer = std::vector<uint8_t>(ISAL_DEF_LVL1_DEFAULT);
};

DeflateBlock::DeflateBlock(std::string out) : state_(std::make_unique<State>()), out_(std::move(out)) {
  out_.clear();
  isal_zstream& s = state_->stream;
  isal_deflate_init(&s);
  s.level = 1;
  s.level_buf = state_->level_buffer.data();
  s.level_buf_size = static_cast<uint32_t>(state_->level_buffer.size());
  s.gzip_flag = IGZIP_DEFLATE;
  s.flush = NO_FLUSH;
}

DeflateBlock::~DeflateBlock() = default;

bool DeflateBlock::Add(std::string_view text) {
  if (text.empty()) return ok_;
  crc_ = crc32_gzip_refl(crc_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  size_ += text.size();
  return Run(text, false, false);
}

bool DeflateBlock::Finish(bool last) {
  // A sync flush ends with an empty stored block: byte-aligned and not final.
  const bool done = Run({}, true, last);
  out_.resize(used_);
  return done;
}

bool DeflateBlock::Run(std::string_view text, bool finish, bool last) {
  if (!ok_) return false;
  isal_zstream& s = state_->stream;
  // The deflater takes at most 4 GiB a call; batches are far smaller.
  s.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
  s.avail_in = static_cast<uint32_t>(text.size());
  s.flush = finish && !last ? SYNC_FLUSH : NO_FLUSH;
  s.end_of_stream = last ? 1 : 0;
  for (;;) {
    if (out_.size() - used_ < kOutStep / 2) out_.resize(out_.size() + kOutStep + out_.size() / 4);
    s.next_out = reinterpret_cast<uint8_t*>(out_.data() + used_);
    s.avail_out = static_cast<uint32_t>(out_.size() - used_);
    if (isal_deflate(&s) != COMP_OK) return ok_ = false;
    used_ = out_.size() - s.avail_out;
    if (last) {
      if (s.internal_state.state == ZSTATE_END) return true;
      continue;
    }
    // Done when all input is taken and room was left (all flushed).
    if (s.avail_in == 0 && s.avail_out != 0) return true;
  }
}

uint32_t CombineCrc(uint32_t a, uint32_t b, uint64_t b_size) {
  return static_cast<uint32_t>(crc32_combine(a, b, static_cast<z_off_t>(b_size)));
}

}  // namespace xlsx
