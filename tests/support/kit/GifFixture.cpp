/*
 * Builds a GIF in memory as a byte string: header, palette, optional loop block, then a control
 * block and an image for each frame. EncodePixels turns a frame's indices into five-bit codes,
 * which BitWriter packs into bytes, and cuts the result into blocks. MakeSolidGif only fills the
 * frames and leaves the rest to MakeGif.
 */
#include "tests/support/kit/GifFixture.h"

namespace kittest {

namespace {

constexpr int kCodeBits = 4;  // 16 colours; literal codes are 5 bits wide

void Put16(std::string& out, int v) {
  out += char(v & 0xff);
  out += char((v >> 8) & 0xff);
}

class BitWriter {
 public:
  void Write(int code, int bits) {
    // Codes go in lowest bit first: 16 and then 1, five bits each, make 48, so the byte 0x30 goes
    // out and two bits wait for the next code.
    acc_ |= uint32_t(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes_ += char(acc_ & 0xff);
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  std::string Finish() {
    if (count_ > 0) bytes_ += char(acc_ & 0xff);
    return bytes_;
  }

 private:
  std::string bytes_;
  uint32_t acc_ = 0;
  int count_ = 0;
};

std::string EncodePixels(const std::vector<uint8_t>& pixels) {
  const int clear = 1 << kCodeBits, end = clear + 1, width = kCodeBits + 1;
  // Each literal after the first adds a table entry; clearing well before
  // the table fills keeps every code 5 bits wide.
  const size_t run = (1 << kCodeBits) - 4;
  BitWriter bits;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (i % run == 0) bits.Write(clear, width);
    bits.Write(pixels[i] & (clear - 1), width);
  }
  bits.Write(end, width);
  std::string data = bits.Finish(), blocks;
  // A block's length is a single byte, hence 255 at most; the zero length after the loop ends the
  // data.
  for (size_t at = 0; at < data.size(); at += 255) {
    std::string part = data.substr(at, 255);
    blocks += char(part.size());
    blocks += part;
  }
  return blocks + char(0);
}

}  // namespace

std::string MakeGif(int width, int height, const std::vector<uint32_t>& palette, const std::vector<GifFrame>& frames,
                    int loops) {
  std::string out = "GIF89a";
  Put16(out, width);
  Put16(out, height);
  out += char(0x80 | ((kCodeBits - 1) << 4) | (kCodeBits - 1));  // global table of 16
  out += char(0);                                                 // background index
  out += char(0);                                                 // aspect
  // The header promises 16 colours, so a shorter palette is filled up with black and further
  // colours are ignored.
  for (int i = 0; i < (1 << kCodeBits); ++i) {
    uint32_t c = i < int(palette.size()) ? palette[size_t(i)] : 0;
    out += char((c >> 16) & 0xff);
    out += char((c >> 8) & 0xff);
    out += char(c & 0xff);
  }
  if (loops >= 0) {
    out += "\x21\xff\x0bNETSCAPE2.0\x03\x01";
    // Zero bytes are added apart from the literals, since appending a C string stops at the first
    // zero.
    Put16(out, loops);
    out += char(0);
  }
  for (const GifFrame& f : frames) {
    out += "\x21\xf9\x04";
    out += char(1 << 2);  // disposal: leave in place
    Put16(out, f.delayCs);
    out += char(0);  // transparent index (unused)
    out += char(0);
    out += char(0x2c);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out += char(0);  // no local table, not interlaced
    out += char(kCodeBits);
    out += EncodePixels(f.pixels);
  }
  out += char(0x3b);
  return out;
}

std::string MakeSolidGif(int width, int height, const std::vector<uint32_t>& palette, const std::vector<int>& delaysCs,
                         int loops) {
  std::vector<GifFrame> frames;
  // Only the low four bits of an index are written, so frame 16 would show colour 0 again.
  for (size_t i = 0; i < delaysCs.size(); ++i)
    frames.push_back(GifFrame{std::vector<uint8_t>(size_t(width) * height, uint8_t(i)), delaysCs[i]});
  return MakeGif(width, height, palette, frames, loops);
}

}  // namespace kittest
