// The records of a BIFF5 or BIFF8 workbook stream: each a 16-bit type and
// length before its data, a record longer than 8224 bytes carried on in
// CONTINUE records. Read from the stream's bytes; nothing is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xls::internal {

namespace record {
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kDateMode = 0x0022;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kRString = 0x00D6;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kBof = 0x0809;  // BIFF5 and BIFF8; BIFF2 to BIFF4 have 0x0009, 0x0209, 0x0409
}  // namespace record

struct Record {
  uint16_t id = 0;
  std::string_view data;
};

class RecordReader {
 public:
  RecordReader(std::string_view stream, size_t at) : stream_(stream), pos_(at) {}
  // The next record, or false at the end of the stream or at a record that
  // runs past it (damaged() then holds).
  bool Next(Record& out);
  // The data of the CONTINUE records that follow, taken from the stream.
  void TakeContinues(std::vector<std::string_view>& out);
  bool damaged() const { return damaged_; }

 private:
  std::string_view stream_;
  size_t pos_;
  bool damaged_ = false;
};

// A record's data and that of its CONTINUE records, read across their
// seams. Each read is false when the data runs out.
class RecordBytes {
 public:
  explicit RecordBytes(std::string_view data) : parts_{data} {}
  explicit RecordBytes(std::vector<std::string_view> parts) : parts_(std::move(parts)) {}

  bool U8(uint8_t& out);
  bool U16(uint16_t& out);
  bool U32(uint32_t& out);
  bool Skip(uint64_t count);
  bool AtEnd() const;

  // A BIFF8 string (XLUnicodeString) with a 1- or 2-byte character count,
  // appended to out as UTF-8. Characters carried on in a CONTINUE record
  // start there with a flags byte of their own.
  bool Biff8String(unsigned count_bytes, std::string& out);
  // A BIFF5 string: a 1- or 2-byte byte count and the bytes, kept as they
  // are (they are in the workbook's code page).
  bool Biff5String(unsigned count_bytes, std::string& out);

 private:
  bool Byte(uint8_t& out);
  // Bytes left in the current part.
  size_t Left() const { return parts_[part_].size() - pos_; }

  std::vector<std::string_view> parts_;
  size_t part_ = 0;
  size_t pos_ = 0;
};

// Text in a workbook's code page (a CODEPAGE record's value: 1252, 936,
// 1200 for UTF-16) appended to out as UTF-8; bytes it cannot decode become
// U+FFFD.
class CodePageText {
 public:
  explicit CodePageText(uint16_t code_page);
  ~CodePageText();
  CodePageText(const CodePageText&) = delete;
  CodePageText& operator=(const CodePageText&) = delete;
  void Append(std::string_view bytes, std::string& out);

 private:
  bool wide_;        // UTF-16: no byte is a character of its own
  void* converter_;  // an iconv descriptor, or (void*)-1 for Windows-1252 bytes as Latin-1
};

}  // namespace xls::internal
