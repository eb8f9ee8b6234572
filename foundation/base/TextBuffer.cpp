/*
 * Keeps UTF-16 text in one heap array with two lengths: the characters allocated, and a recorded
 * size that may be smaller. Reserve grows the array and keeps its contents, while Resize and
 * SetText may replace it without copying, so a pointer into the buffer holds only until the
 * storage is next replaced.
 */
#include "foundation/base/TextBuffer.h"

#include <algorithm>
#include <cstring>

void CTextBuffer::Allocate(int32_t capacity) {
  capacity_ = std::max<int32_t>(capacity, 1);
  storage_ = std::make_unique<char16_t[]>(capacity_);
  storage_[0] = 0;
}

CTextBuffer::CTextBuffer(int32_t size) {
  Allocate(size);
  size_ = std::max<int32_t>(size, 0);
}

// The whole allocation is copied, not just the recorded size, since characters may lie beyond it.
CTextBuffer::CTextBuffer(const CTextBuffer& other) {
  Allocate(other.capacity_);
  std::memcpy(storage_.get(), other.storage_.get(), sizeof(char16_t) * other.capacity_);
  size_ = other.size_;
}

CTextBuffer& CTextBuffer::operator=(const CTextBuffer& other) {
  if (this != &other) {
    CTextBuffer copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CTextBuffer::CTextBuffer(CTextBuffer&& other) noexcept
    : storage_(std::move(other.storage_)), capacity_(other.capacity_), size_(other.size_) {
  // A moved-from buffer still holds the empty text.
  other.Allocate(1);
  other.size_ = 1;
}

CTextBuffer& CTextBuffer::operator=(CTextBuffer&& other) noexcept {
  if (this != &other) {
    storage_ = std::move(other.storage_);
    capacity_ = other.capacity_;
    size_ = other.size_;
    other.Allocate(1);
    other.size_ = 1;
  }
  return *this;
}

char16_t* CTextBuffer::Reserve(int32_t count, bool zero) {
  if (count < 0) count = 0;
  // One place is kept for the terminator: with size 260, count 259 fits, and count 260 doubles the
  // size to 520.
  if (count > size_ - 1) {
    // A zero size would never grow by doubling: start from one character.
    int64_t grown = std::max<int32_t>(size_, 1);
    while (grown <= count) grown *= 2;
    // Doubling past the int32 range falls back to the exact need.
    if (grown > INT32_MAX) grown = static_cast<int64_t>(count) + 1;
    if (grown > capacity_) {
      auto fresh = std::make_unique<char16_t[]>(grown);
      std::memcpy(fresh.get(), storage_.get(), sizeof(char16_t) * capacity_);
      storage_ = std::move(fresh);
      capacity_ = static_cast<int32_t>(grown);
    }
    size_ = static_cast<int32_t>(grown);
  }
  if (zero) std::memset(storage_.get(), 0, sizeof(char16_t) * capacity_);
  return storage_.get();
}

int32_t CTextBuffer::Resize(int32_t count) {
  if (count < 0) count = 0;
  const int32_t previous = size_;
  // Measured against the allocation, so shrinking and growing back within it keeps storage and
  // text.
  if (count > capacity_) Allocate(count);
  size_ = count;
  return previous;
}

void CTextBuffer::SetText(std::u16string_view text) {
  const int32_t needed = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX - 1)) + 1;
  Resize(needed);
  std::memcpy(storage_.get(), text.data(), sizeof(char16_t) * (needed - 1));
  storage_[needed - 1] = 0;
}
