// SImageWndEx ("imgex"): a picture window that can show a picture from a
// local path, a "file:///" URL or an http(s) URL ("url"), fetched away from
// the user-interface thread. A load that fails keeps the picture shown;
// each finished load raises EVT_IMAGE_LOADED.
#pragma once

#include "controls/widgets/ASyncBitmap.h"
#include "platform/kit/Controls.h"

enum { EVT_IMAGE_LOADED = 15650 };

struct EventImageLoaded : kit::EventArgs {
  EventImageLoaded(kit::SWindow* s, bool ok, const std::u16string& error)
      : EventArgs(s, EVT_IMAGE_LOADED), bOk(ok), strError(error) {}
  bool bOk;
  std::u16string strError;
};

class SImageWndEx : public kit::SImageWnd {
  KIT_CLASS_NAME(SImageWndEx, kit::SImageWnd, u"imgex")
 public:
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  // Starts fetching the picture; a fetch under way is stopped first. False
  // when nothing could be started (no event follows then).
  bool SetImageUrl(const std::u16string& source);
  const std::u16string& GetImageUrl() const { return url_; }
  // Reads and decodes a local file (or "file:///" URL) at once.
  bool LoadFromFile(const std::u16string& path);
  bool LoadFromMemory(const void* data, size_t size);
  // Ends a fetch under way; no event is raised for it.
  void StopLoad() { fetch_.Stop(); }
  bool IsLoading() const { return fetch_.IsRunning(); }
  CASyncBitmap& GetFetcher() { return fetch_; }

 private:
  void Finish(bool ok, kit::SBitmapPtr bitmap, const std::u16string& error);

  CASyncBitmap fetch_;
  std::u16string url_;
};
