/*
 * Paints a window's skin and, over it, a picture that a background task loads from a URL. LoadUrl
 * gives the task the shared bitmap, the host window and the settings in force at that moment; the
 * task stores the picture and posts a message, which ends here as a repaint. OnPaint reads the
 * bitmap under its lock, as a worker may be storing into it at the same time. The message carries
 * a raw window pointer, so FromCompletion looks it up in the set of live windows.
 */
#include "controls/widgets/SImageWndEx.h"

#include <atomic>
#include <cstdlib>
#include <set>

#include "controls/widgets/LoadFile.h"

using namespace kit;

namespace {

// Live image windows, for completion messages that arrive after their
// window went. Made on first use and never destroyed.
std::set<const SImageWndEx*>& Live() {
  static auto* live = new std::set<const SImageWndEx*>();
  return *live;
}

std::atomic<int> g_loadCounter{0};

// Decimal or "0x" hexadecimal, with an optional sign.
bool ParseNumber(const std::u16string& v, int& out) {
  std::string narrow = ToUtf8(Trim(v));
  if (narrow.empty()) return false;
  char* end = nullptr;
  long n = std::strtol(narrow.c_str(), &end, 0);
  // Text left over after the number, as in "12px", refuses the value and leaves out unchanged.
  if (*end != '\0') return false;
  out = int(n);
  return true;
}

}  // namespace

SImageWndEx::SImageWndEx()
    : bitmap_(std::make_shared<CASyncBitmap>()), tasks_(std::make_unique<CMgrThreadTask>(1)) {
  Live().insert(this);
}

SImageWndEx::~SImageWndEx() {
  // Leaving the set first means FromCompletion already gives null for messages posted while the
  // loads wind down.
  Live().erase(this);
  // Stops every load and joins the worker; the bitmap lives on in a task.
  tasks_.reset();
}

SImageWndEx* SImageWndEx::FromCompletion(LPARAM lp) {
  auto* w = reinterpret_cast<SImageWndEx*>(lp);
  // Only the pointer's value is compared, so a window that is gone is not touched.
  return Live().count(w) ? w : nullptr;
}

const AttrTable<SImageWndEx>& SImageWndEx::Attributes() {
  using I = SImageWndEx;
  using V = const std::u16string&;
  // The url entry starts its load at once, so timeouts, retries or a shape set after it count from
  // the next load.
  static const auto kTable = new AttrTable<SImageWndEx>({
      {u"url", [](I& w, V v, bool) { return w.LoadUrl(v), true; }},
      {u"url_toconn", [](I& w, V v, bool) { return ParseNumber(v, w.toConn_); }},
      {u"url_tosend", [](I& w, V v, bool) { return ParseNumber(v, w.toSend_); }},
      {u"url_torecv", [](I& w, V v, bool) { return ParseNumber(v, w.toRecv_); }},
      {u"url_retries", [](I& w, V v, bool) { return ParseNumber(v, w.retries_); }},
      {u"url_changeload",
       [](I& w, V v, bool) {
         int n = 0;
         if (!ParseNumber(v, n)) return false;
         w.changeLoad_ = n != 0;
         return true;
       }},
      {u"keepskinratio", [](I& w, V v, bool) { return w.keepSkinRatio_ = ParseSwitch(v), true; }},
      {u"wndshapechange", [](I& w, V v, bool) { return w.wndShapeChange_ = ParseSwitch(v), true; }},
      {u"filter",
       [](I& w, V v, bool) {
         // Lower case only.
         static const char16_t* const kLevels[] = {u"none", u"low", u"medium", u"high"};
         // filter_ holds the index of the level, but OnPaint tells only 0 (nearest) from the rest
         // (linear).
         for (int i = 0; i < 4; ++i)
           if (v == kLevels[i]) return w.filter_ = i, true;
         return false;
       }},
      {u"shape",
       [](I& w, V v, bool) {
         if (v == u"none") w.noShape_ = CASyncBitmap::kShapeNone;
         else if (v == u"circle") w.noShape_ = CASyncBitmap::kShapeCircle;
         else return false;
         return true;
       }},
  });
  return *kTable;
}

bool SImageWndEx::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  bool found = false;
  bool took = ApplyAttribute(Attributes(), *this, rawName, value, loading, found);
  return found ? took : SImageWnd::SetAttribute(rawName, value, loading);
}

void SImageWndEx::LoadUrl(const std::u16string& url) {
  if (changeLoad_ && url == url_) return;
  bitmap_->SetEnabled(!url.empty());
  SIZE desired = GetDesiredSize(0, 0);
  // The shape's rectangle is measured now and stays as it is until LoadUrl next gets this far.
  bitmap_->SetShape(noShape_, RECT{0, 0, desired.cx, desired.cy});
  auto task = std::make_shared<CLoadFile>();
  task->url = url;
  url_ = url;
  ISwndContainer* c = GetContainer();
  task->hostWnd = c ? c->GetHostHwnd() : nullptr;
  task->bitmap = bitmap_;
  task->imageWnd = this;
  task->connectMs = toConn_;
  task->sendMs = toSend_;
  task->recvMs = toRecv_;
  task->retries = retries_;
  task->proxy = proxy_;
  // The process-wide counter gives each load a task name of its own.
  tasks_->AddTask(FromUtf8(std::to_string(++g_loadCounter)), std::move(task));
  if (url.empty()) Invalidate();  // the skin shows again
}

void SImageWndEx::OnScaleChanged(int scale) {
  SImageWnd::OnScaleChanged(scale);
  LoadUrl(url_);
}

BOOL SImageWndEx::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == kMsgLoaded) {
    Invalidate();
    result = 0;
    return TRUE;
  }
  return SImageWnd::ProcessSwndMessage(msg, wp, lp, result);
}

// A 200 x 100 skin (ratio 2) in a 100 x 80 window first takes the full width, 100 x 50, and is
// centred with 15 pixels above it. In a 100 x 30 window that height is too much, so the height
// leads instead: 60 x 30 with 20 pixels to its left.
void SImageWndEx::PaintSkinKeepingRatio(IRenderTarget* rt) {
  const SSkinPtr& skin = GetSkin();
  CRect win = GetWindowRect();
  SIZE ss = skin->GetSkinSize();
  if (ss.cx <= 0 || ss.cy <= 0) return;
  double r = double(ss.cx) / ss.cy;
  int w = 0, h = 0;
  // Only a window smaller than the skin scales it; a larger one draws nothing.
  if (win.Width() < ss.cx || win.Height() < ss.cy) {
    w = win.Width(), h = int(win.Width() / r);
    if (h > win.Height()) w = int(win.Height() * r), h = win.Height();
  }
  int left = win.left + (win.Width() - w) / 2, top = win.top + (win.Height() - h) / 2;
  skin->Draw(rt, CRect(left, top, left + w, top + h), 0);
}

void SImageWndEx::OnPaint(IRenderTarget* rt) {
  CRect client = GetClientRect();
  bool clip = wndShapeChange_ && IsCircle();
  if (clip) rt->PushClipEllipse(client);
  if (keepSkinRatio_ && GetSkin()) {
    PaintBackground(rt);
    PaintSkinKeepingRatio(rt);
  } else {
    SImageWnd::OnPaint(rt);
  }
  bitmap_->Lock();
  if (SBitmapPtr picture = bitmap_->GetBitmap()) {
    SIZE size{picture->Width(), picture->Height()};
    CRect src(0, 0, size.cx, size.cy);
    BitmapFilter filter = filter_ == 0 ? BitmapFilter::kNearest : BitmapFilter::kLinear;
    // The fitted rectangle may be larger than the client, so the picture is clipped to it. The
    // pops mirror the pushes: this clip ends before the ellipse pushed at the start.
    rt->PushClipRect(client);
    if (GetFit() == ImageFit::kTile) rt->DrawBitmap(client, *picture, src, BitmapMode::kTile, filter, 255);
    else rt->DrawBitmap(ImageFitRect(GetFit(), client, size), *picture, src, BitmapMode::kStretch, filter, 255);
    rt->PopClip();
  }
  bitmap_->Unlock();
  if (clip) rt->PopClip();
}
