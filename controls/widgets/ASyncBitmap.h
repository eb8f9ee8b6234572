// CASyncBitmap: the picture an image window shows, shared by the window and
// the load tasks it starts. A task decodes bytes into it on a worker thread;
// the window draws it on the UI thread; the picture is read and written under
// the holder's lock. A disabled holder drops its picture and takes no new
// one. With shape 0 (circle) a picture is cut to the ellipse that fills it
// when it is decoded. The state gets bit 1 after a successful load.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#include "foundation/base/StateUtil.h"
#include "platform/kit/Bitmap.h"

class CASyncBitmap : public CStateUtil {
 public:
  static constexpr int kShapeCircle = 0;
  static constexpr int kShapeNone = 1;
  static constexpr int32_t kLoaded = 1;
  // The largest file read.
  static constexpr size_t kMaxFileBytes = size_t(32) << 20;

  void SetEnabled(bool enabled);
  bool IsEnabled() const { return enabled_; }
  // The shape (kShapeCircle or kShapeNone) and the window's desired rectangle.
  void SetShape(int shape, const RECT& target);
  int GetShape() const;
  // The picture; none while disabled.
  kit::SBitmapPtr GetBitmap() const;
  // Decodes into the picture; false when disabled (the picture is dropped),
  // for no bytes or bytes that are no picture (the picture is kept).
  bool LoadFromMemory(const void* data, size_t size);
  // The same from a local file of at most kMaxFileBytes.
  bool LoadFromFile(const std::u16string& path);
  void MarkLoaded();
  bool IsLoaded() const;
  void Lock() const { lock_.lock(); }
  void Unlock() const { lock_.unlock(); }

 private:
  bool Store(kit::SBitmapPtr decoded);

  mutable std::recursive_mutex lock_;
  std::atomic<bool> enabled_{true};
  RECT target_{0, 0, 0, 0};
  kit::SBitmapPtr picture_;
  int shape_ = kShapeNone;
};
