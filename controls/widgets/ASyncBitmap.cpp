/*
 * Holds one decoded picture that load tasks replace and a window reads. Both loaders turn bytes
 * into a bitmap and pass it to Store, which cuts it when the shape asks for that and then swaps it
 * in under the lock. Decoding and cutting happen before that lock is taken, so slow work does not
 * hold up a reader. The shape must be set before a load, since a later change does not cut the
 * picture again.
 */
#include "controls/widgets/ASyncBitmap.h"

#include "controls/helpers/GdiplusImage.h"
#include "controls/widgets/LoadFile.h"

namespace {

// The circle cut, once at decode time.
kit::SBitmapPtr CutToCircle(const kit::SBitmapPtr& bitmap) {
  Gdiplus::GpBitmap* gp = GdiplusFromBitmap(*bitmap);
  if (!gp) return nullptr;
  Gdiplus::GpBitmap* round = RoundCrop(gp);
  // The source is released before the result is tested, so the early return leaves nothing behind.
  Gdiplus::DllExports::GdipDisposeImage(gp);
  if (!round) return nullptr;
  kit::SBitmapPtr out = BitmapFromGdiplus(round);
  Gdiplus::DllExports::GdipDisposeImage(round);
  return out && !out->IsEmpty() ? out : nullptr;
}

}  // namespace

void CASyncBitmap::SetEnabled(bool enabled) {
  // The flag falls before the lock is taken. A Store running at the same time either sees it under
  // the lock or has its picture reset just below.
  enabled_ = enabled;
  if (!enabled) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    picture_.reset();
  }
}

void CASyncBitmap::SetShape(int shape, const RECT& target) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  shape_ = shape;
  target_ = target;
}

int CASyncBitmap::GetShape() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return shape_;
}

kit::SBitmapPtr CASyncBitmap::GetBitmap() const {
  if (!enabled_) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return picture_;
}

bool CASyncBitmap::Store(kit::SBitmapPtr decoded) {
  if (!decoded || decoded->IsEmpty()) return false;
  if (GetShape() == kShapeCircle) decoded = CutToCircle(decoded);
  if (!decoded) return false;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Tested again because the holder may have been disabled during the decode.
  if (!enabled_) return false;
  picture_ = std::move(decoded);
  return true;
}

bool CASyncBitmap::LoadFromMemory(const void* data, size_t size) {
  if (!enabled_) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    picture_.reset();
    return false;
  }
  // A failed decode keeps the picture shown.
  if (!data || size == 0) return false;
  return Store(BitmapFromMemory(data, size));
}

bool CASyncBitmap::LoadFromFile(const std::u16string& path) {
  if (!enabled_) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    picture_.reset();
    return false;
  }
  std::string bytes;
  std::u16string error;
  if (!ReadLocalFile(path, kMaxFileBytes, bytes, error)) return false;
  return Store(BitmapFromMemory(bytes.data(), bytes.size()));
}

void CASyncBitmap::MarkLoaded() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  Add(kLoaded);
}

bool CASyncBitmap::IsLoaded() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return Has(kLoaded);
}
