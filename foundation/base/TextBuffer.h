// CTextBuffer: a growable, always terminated buffer of UTF-16 characters that
// holds an object's error or information text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/text/FormatString.h"

class CTextBuffer {
 public:
  static constexpr int32_t kDefaultSize = 260;

  explicit CTextBuffer(int32_t size = kDefaultSize);
  CTextBuffer(const CTextBuffer& other);
  CTextBuffer& operator=(const CTextBuffer& other);
  CTextBuffer(CTextBuffer&& other) noexcept;
  CTextBuffer& operator=(CTextBuffer&& other) noexcept;
  ~CTextBuffer() = default;

  char16_t* GetBuffer() { return storage_.get(); }
  const char16_t* GetBuffer() const { return storage_.get(); }
  // Characters the storage is taken to hold, terminator included.
  int32_t GetSize() const { return size_; }

  // Room for count characters plus the terminator, growing by doubling; with
  // zero set, the whole storage is cleared afterwards.
  char16_t* Reserve(int32_t count, bool zero);
  // Makes the buffer exactly count characters (the text is not kept when it
  // has to grow); returns the previous size.
  int32_t Resize(int32_t count);

  // Replaces the text with text taken verbatim.
  void SetText(std::u16string_view text);
  // Without arguments the text is taken verbatim.
  void Format(std::u16string_view text) { SetText(text); }
  // Replaces the text with a printf-style format of the arguments.
  template <typename First, typename... Rest>
  void Format(FormatText<First, Rest...> format, const First& first, const Rest&... rest) {
    SetText(FormatString(format, first, rest...));
  }

 private:
  void Allocate(int32_t capacity);

  std::unique_ptr<char16_t[]> storage_;
  int32_t capacity_ = 0;  // characters really allocated (never below 1)
  int32_t size_ = 0;      // the recorded size
};
