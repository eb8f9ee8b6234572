/*
 * Splits a workbook stream into records and turns their strings into text. RecordReader yields
 * views into the stream, so the stream's bytes must outlive each Record and RecordBytes made from
 * them. RecordBytes joins a record with its CONTINUE parts and keeps one position, part_ and pos_,
 * that all its reads move forward. Biff8String gives UTF-8 directly, while Biff5String leaves raw
 * bytes of the kind CodePageText converts.
 */
#include "platform/xls/BiffRecords.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "foundation/text/Utf8.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <iconv.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace xls::internal {

bool RecordReader::Next(Record& out) {
  // A header takes 4 bytes. Ending exactly at the stream's end is clean, but 1 to 3 bytes left
  // over are damage: at position 8 of 10, 12 > 10 and 8 != 10.
  if (pos_ + 4 > stream_.size()) {
    damaged_ = pos_ != stream_.size();
    return false;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(stream_.data() + pos_);
  const size_t length = p[2] | (p[3] << 8);
  if (pos_ + 4 + length > stream_.size()) {
    damaged_ = true;
    return false;
  }
  out.id = static_cast<uint16_t>(p[0] | (p[1] << 8));
  out.data = stream_.substr(pos_ + 4, length);
  pos_ += 4 + length;
  return true;
}

void RecordReader::TakeContinues(std::vector<std::string_view>& out) {
  for (;;) {
    // Reads ahead on a copy, so a record of another type stays unread for the caller's next Next.
    // Damage met by the copy is not lost either: that same Next meets it again.
    RecordReader peek = *this;
    Record next;
    if (!peek.Next(next) || next.id != record::kContinue) return;
    *this = peek;
    out.push_back(next.data);
  }
}

bool RecordBytes::Byte(uint8_t& out) {
  // A loop, not a single test, because a CONTINUE part may be empty. part_ stops at the last part,
  // which keeps Left() valid after a failed read.
  while (Left() == 0) {
    if (part_ + 1 >= parts_.size()) return false;
    ++part_;
    pos_ = 0;
  }
  out = static_cast<uint8_t>(parts_[part_][pos_++]);
  return true;
}

bool RecordBytes::U8(uint8_t& out) { return Byte(out); }

bool RecordBytes::U16(uint16_t& out) {
  uint8_t a, b;
  if (!Byte(a) || !Byte(b)) return false;
  out = static_cast<uint16_t>(a | (b << 8));
  return true;
}

bool RecordBytes::U32(uint32_t& out) {
  uint16_t a, b;
  if (!U16(a) || !U16(b)) return false;
  // The low half comes first: bytes 78 56 34 12 give 0x12345678.
  out = a | (uint32_t{b} << 16);
  return true;
}

// Crosses seams part by part. The count is 64-bit because Biff8String's sum of run and extension
// sizes can exceed 32 bits.
bool RecordBytes::Skip(uint64_t count) {
  while (count > 0) {
    if (Left() == 0) {
      if (part_ + 1 >= parts_.size()) return false;
      ++part_;
      pos_ = 0;
      continue;
    }
    const size_t step = static_cast<size_t>(std::min<uint64_t>(count, Left()));
    pos_ += step;
    count -= step;
  }
  return true;
}

// Empty parts after the current one still count as the end.
bool RecordBytes::AtEnd() const {
  if (Left() != 0) return false;
  for (size_t i = part_ + 1; i < parts_.size(); ++i) {
    if (!parts_[i].empty()) return false;
  }
  return true;
}

bool RecordBytes::Biff8String(unsigned count_bytes, std::string& out) {
  uint16_t count = 0;
  uint8_t count8 = 0, flags = 0;
  if (count_bytes == 1 ? !U8(count8) : !U16(count)) return false;
  if (count_bytes == 1) count = count8;
  if (!U8(flags)) return false;
  uint16_t runs = 0;
  uint32_t ext = 0;
  // Both sizes stand before the characters, the run count first, but the data they measure comes
  // after the text and is skipped at the end.
  if ((flags & 0x08) && !U16(runs)) return false;
  if ((flags & 0x04) && !U32(ext)) return false;
  bool wide = flags & 0x01;
  std::u16string units;
  for (size_t left = count; left > 0;) {
    // The seam is handled here and not by Byte, which would cross it silently and take the new
    // flags byte for a character.
    if (Left() == 0) {
      // Characters go on in the next CONTINUE record, after flags of their own.
      if (part_ + 1 >= parts_.size()) return false;
      ++part_;
      pos_ = 0;
      uint8_t again;
      if (!Byte(again)) return false;
      // The width can change at a seam: a string may begin with one byte per character and go on
      // with two.
      wide = again & 0x01;
      continue;
    }
    const char* p = parts_[part_].data() + pos_;
    if (wide) {
      const size_t n = std::min(left, Left() / 2);
      if (n == 0) return false;  // half a character before a seam
      for (size_t i = 0; i < n; ++i) {
        units += static_cast<char16_t>(static_cast<uint8_t>(p[2 * i]) | (static_cast<uint8_t>(p[2 * i + 1]) << 8));
      }
      pos_ += 2 * n;
      left -= n;
    } else {
      const size_t n = std::min(left, Left());
      // A one-byte character is the low half of a UTF-16 unit whose high byte is zero.
      for (size_t i = 0; i < n; ++i) units += static_cast<char16_t>(static_cast<uint8_t>(p[i]));
      pos_ += n;
      left -= n;
    }
  }
  // Converted only once complete, so a surrogate pair split by a seam is joined first.
  AppendUtf16AsUtf8(units, out);
  // Formatting runs take 4 bytes each: 2 runs and an extension of 10 bytes skip 18. A failure here
  // returns false with the text already appended.
  return Skip(uint64_t{runs} * 4 + ext);
}

bool RecordBytes::Biff5String(unsigned count_bytes, std::string& out) {
  uint16_t count = 0;
  uint8_t count8 = 0;
  if (count_bytes == 1 ? !U8(count8) : !U16(count)) return false;
  if (count_bytes == 1) count = count8;
  // Unlike BIFF8 text, these bytes run on across a seam with no flags byte between. On a false
  // return out keeps those read so far.
  for (size_t i = 0; i < count; ++i) {
    uint8_t c;
    if (!Byte(c)) return false;
    out += static_cast<char>(c);
  }
  return true;
}

namespace {

// Marks that no descriptor is open, so the destructor must not pass it to iconv_close.
void* const kLatin1 = reinterpret_cast<void*>(-1);

const char* IconvName(uint16_t code_page) {
  switch (code_page) {
    case 367: return "ASCII";
    case 437: return "CP437";
    case 850: return "CP850";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1200: return "UTF-16LE";  // BIFF5 as some programs write it: byte counts of UTF-16 text
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 10000:
    case 32768: return "MACINTOSH";
    default: return "CP1252";  // 1252, 32769 and what no spreadsheet program writes
  }
}

}  // namespace

CodePageText::CodePageText(uint16_t code_page) : wide_(code_page == 1200) {
  const iconv_t cd = iconv_open("UTF-8", IconvName(code_page));
  converter_ = cd == reinterpret_cast<iconv_t>(-1) ? kLatin1 : cd;
}

CodePageText::~CodePageText() {
  if (converter_ != kLatin1) iconv_close(static_cast<iconv_t>(converter_));
}

namespace {

// Gnumeric's BIFF5 with code page 1200 has UTF-16 bytes for texts beyond
// ASCII and single bytes for ASCII texts: UTF-16 has an even count and a
// zero high byte, a byte past ASCII or a control byte somewhere.
bool LooksLikeUtf16(std::string_view bytes) {
  // "AB" as UTF-16 is 41 00 42 00, and the zero at index 1 decides. As single bytes it is 41 42,
  // where nothing matches.
  if (bytes.size() % 2 != 0) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((i % 2 == 1 && c == 0) || c >= 0x80 || c < 0x20) return true;
  }
  return false;
}

}  // namespace

void CodePageText::Append(std::string_view bytes, std::string& out) {
  if (!wide_ || !LooksLikeUtf16(bytes)) {
    size_t ascii = 0;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    // Only the leading ASCII run is copied as it is. Further on, a byte below 0x80 may be the
    // second half of a double-byte character, as in code page 936.
    out.append(bytes.data(), ascii);
    bytes.remove_prefix(ascii);
  }
  if (bytes.empty()) return;
  if (converter_ == kLatin1 || (wide_ && !LooksLikeUtf16(bytes))) {
    // Each byte becomes the code point of the same value: 0xE9 gives U+00E9.
    for (const char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
    return;
  }
  const iconv_t cd = static_cast<iconv_t>(converter_);
  // Clears any conversion state an earlier call left in the shared descriptor.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char buf[256];
  while (in_left > 0) {
    char* o = buf;
    size_t o_left = sizeof buf;
    const size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    out.append(buf, static_cast<size_t>(o - buf));
    // E2BIG only means buf is full: what it held is already in out, and the loop goes on with the
    // rest of the input.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // A byte the code page does not decode (or a cut sequence at the end).
      AppendUtf8(out, 0xFFFD);
      // Stepping over one byte guarantees progress; without it the same byte would fail forever.
      ++in;
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

}  // namespace xls::internal
