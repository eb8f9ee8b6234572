// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks) of byte
// buffers, wide texts (as UTF-8) and files. Decoding accepts only the
// alphabet, CR/LF between characters and the final padding; anything else
// fails with an error text rather than being read as zero bits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/base/TextBuffer.h"

class CBase64Ex {
 public:
  CBase64Ex();
  virtual ~CBase64Ex();

  // The reason of the last failure.
  const char16_t* GetErrorText() const { return error_.GetBuffer(); }

  std::string Encode(const void* bytes, size_t length);
  std::string Encode(std::string_view bytes) { return Encode(bytes.data(), bytes.size()); }
  std::u16string EncodeBytes(const void* bytes, size_t length);
  // The Base64 text of the text's UTF-8 bytes.
  std::u16string EncodeString(std::u16string_view text);

  // The decoded bytes; false (out untouched) and an error text on bad input.
  bool Decode(std::string_view text, std::string& out);
  // Decode's bytes, or the empty text when it fails.
  std::string Decode(std::string_view text);
  // Decodes and reads the bytes as UTF-8; the empty text on failure.
  std::u16string DecodeString(std::u16string_view text);

  // The Base64 text of a file's bytes; the empty text and an error text
  // ("Err:FileGetSize,%s" or "Err:FileRead,%s") when it cannot be read.
  std::u16string EncodeFile(const std::u16string& path);
  // Writes the decoded bytes, unchanged, to path (written beside it, then
  // renamed into place). False when the text does not decode, decodes to
  // nothing, or the file cannot be written ("Err:FileUpdate,%s").
  bool DecodeToFile(std::u16string_view text, const std::u16string& path);

 private:
  CTextBuffer error_;
};
