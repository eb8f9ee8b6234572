// ShareCode::SingletonCls<T>: a base that remembers the one live instance of
// T in a class-wide pointer while it exists. It makes nothing itself: the
// owner constructs and deletes the instance.
#pragma once

namespace ShareCode {

template <typename T>
class SingletonCls {
 public:
  // The live instance, or null.
  static T* GetInstancePtr() { return instance_; }

 protected:
  SingletonCls() { instance_ = static_cast<T*>(this); }
  virtual ~SingletonCls() {
    if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
  }
  SingletonCls(const SingletonCls&) = delete;
  SingletonCls& operator=(const SingletonCls&) = delete;

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace ShareCode
