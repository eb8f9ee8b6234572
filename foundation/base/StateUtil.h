// CStateUtil: one 32-bit set of flag bits.
#pragma once

#include <cstdint>

class CStateUtil {
 public:
  CStateUtil() = default;

  virtual CStateUtil& Set(int32_t bits) {
    state_ = bits;
    return *this;
  }
  virtual CStateUtil& Add(int32_t bits) {
    state_ |= bits;
    return *this;
  }
  // Returns the new state.
  virtual int32_t Remove(int32_t bits) {
    state_ &= ~bits;
    return state_;
  }
  // True when every bit of bits is set (no bits: true).
  virtual bool Has(int32_t bits) const { return (state_ & bits) == bits; }

  virtual ~CStateUtil() = default;

  int32_t Get() const { return state_; }

 private:
  int32_t state_ = 0;
};
