// SImageWndEx ("imgex"): an image window that shows a picture loaded in the
// background from a URL (`url`: http, https or "file:///") over its skin,
// optionally cut to a circle (`shape`) and drawn with a filter level
// (`filter`). Each load is a CLoadFile task on the window's own task
// manager (one worker, so loads run in the order they were started); a
// finished load posts 11025 to the host window (wParam 0, lParam the image
// window), and the host hands it back with SSendMessage, which repaints.
// A failed load keeps what was shown; an empty `url` clears the picture.
#pragma once

#include <memory>
#include <string>

#include "controls/widgets/ASyncBitmap.h"
#include "foundation/tasks/MgrThreadTask.h"
#include "platform/kit/AttrTable.h"
#include "platform/kit/Controls.h"

class SImageWndEx : public kit::SImageWnd {
  KIT_CLASS_NAME(SImageWndEx, kit::SImageWnd, u"imgex")
 public:
  static constexpr UINT kMsgLoaded = 11025;

  SImageWndEx();
  ~SImageWndEx() override;
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  // The load step: starts one more load task for url.
  void LoadUrl(const std::u16string& url);
  const std::u16string& GetUrl() const { return url_; }
  // The picture shown over the skin; none before a load or after an empty url.
  kit::SBitmapPtr GetPicture() const { return bitmap_->GetBitmap(); }
  const std::shared_ptr<CASyncBitmap>& GetAsyncBitmap() const { return bitmap_; }
  CMgrThreadTask& GetTaskManager() { return *tasks_; }
  int GetFilterLevel() const { return filter_; }
  bool IsCircle() const { return noShape_ == CASyncBitmap::kShapeCircle; }
  // The HTTP client's proxy for later loads ("host:port"; empty: none).
  void SetHttpProxy(const std::string& proxy) { proxy_ = proxy; }
  // The image window a completion message names, while it exists; null for
  // one destroyed after its load was posted.
  static SImageWndEx* FromCompletion(LPARAM lp);

  void OnPaint(kit::IRenderTarget* rt) override;
  void OnScaleChanged(int scale) override;

 protected:
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  static const kit::AttrTable<SImageWndEx>& Attributes();
  void PaintSkinKeepingRatio(kit::IRenderTarget* rt);

  int filter_ = 0;
  bool keepSkinRatio_ = false;
  bool wndShapeChange_ = false;
  std::shared_ptr<CASyncBitmap> bitmap_;
  std::unique_ptr<CMgrThreadTask> tasks_;
  std::u16string url_;
  int noShape_ = CASyncBitmap::kShapeNone;
  bool changeLoad_ = false;
  int toConn_ = 30000, toSend_ = 30000, toRecv_ = 30000;
  int retries_ = 3;
  std::string proxy_;
};
