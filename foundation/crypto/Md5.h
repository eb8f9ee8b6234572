// MD5 digests (RFC 1321) of byte buffers and files, and their hex text.
// MD5 serves only as a checksum and for the web service's signed queries,
// never for anything that needs collision resistance. The digest itself is
// OpenSSL's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using Md5Bytes = std::array<uint8_t, 16>;

// An incremental digest: Update any number of times, then Final once.
class Md5Context {
 public:
  Md5Context();
  ~Md5Context();
  Md5Context(const Md5Context&) = delete;
  Md5Context& operator=(const Md5Context&) = delete;

  void Update(const void* data, size_t length);
  // The digest of everything given so far; the context starts afresh.
  Md5Bytes Final();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Md5Bytes Md5Digest(const void* data, size_t length);
inline Md5Bytes Md5Digest(std::string_view bytes) { return Md5Digest(bytes.data(), bytes.size()); }

// Blocks in which a file is read for its digest.
constexpr size_t kMd5FileBlock = 64 * 1024;

// The digest of a file's bytes; false (digest untouched) when the file cannot
// be opened or read to its end.
bool Md5FileDigest(const std::u16string& path, Md5Bytes& digest);

// The 16 bytes as 32 hexadecimal digits, lower or upper case.
std::string Md5DigestToHex(const Md5Bytes& digest, bool lower_case);
