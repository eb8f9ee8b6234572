// One web view: a page target of the browser, attached over the DevTools
// connection. The view exists at once; its page is made and attached on the
// engine's thread once the browser answers, and what the program asked of
// the view until then goes to the page in order. Its pixels come from the
// page's screencast frames; its callbacks run on the thread that created
// it, through a message-only window of that thread. Events arrive on the
// connection's thread and are queued for it.
#pragma once

#include <windows.h>

#include <json/json.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/kit/Bitmap.h"
#include "platform/modules/include/WkeInterfaces.h"
#include "platform/modules/node/PageSession.h"

namespace node {

class WebEngine;

struct ViewCallbacks {
  wkeLoadUrlFailCallback load_fail = nullptr;
  void* load_fail_param = nullptr;
  wkeLoadingFinishCallback loading_finish = nullptr;
  void* loading_finish_param = nullptr;
  wkeCreateViewCallback create_view = nullptr;
  void* create_view_param = nullptr;
  wkePaintUpdatedCallback paint_updated = nullptr;
  void* paint_updated_param = nullptr;
  wkeLoadUrlBeginCallback load_begin = nullptr;
  void* load_begin_param = nullptr;
  wkeLoadUrlEndCallback load_end = nullptr;
  void* load_end_param = nullptr;
  wkeURLChangedCallback url_changed = nullptr;
  void* url_changed_param = nullptr;
  wkeTitleChangedCallback title_changed = nullptr;
  void* title_changed_param = nullptr;
  wkeDocumentReadyCallback document_ready = nullptr;
  void* document_ready_param = nullptr;
};

class WebView : public std::enable_shared_from_this<WebView> {
 public:
  explicit WebView(WebEngine& engine);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  wkeWebView Handle() { return reinterpret_cast<wkeWebView>(this); }
  std::string Session() const { return page_->Session(); }
  std::string Target();

  // On the view's thread: what the view needs of its own; false without it.
  bool Create();
  // On the engine's thread: makes and attaches the page target; false when
  // the browser does not give one.
  bool Attach();
  // Closes the page; no callback runs afterwards.
  void Destroy();
  // The page or the browser is gone: the load asked for fails, once, and so
  // does every later one.
  void Lose();

  ViewCallbacks& Callbacks() { return callbacks_; }
  void SetTransparent(bool transparent);
  void SetBackground(unsigned argb);
  void SetNewWindowEnabled(bool enable) { new_window_enabled_ = enable; }
  void SetHostWindow(HWND wnd) { host_ = wnd; }
  void SetCookieJar(const std::u16string& path);
  void SetLocalStorage(const std::u16string& path);
  void AddBinding(const std::string& name);

  void LoadUrl(const std::u16string& url);
  void StopLoading();
  bool LoadingSucceeded();
  void Resize(int width, int height);
  HDC ViewDC() const { return dc_; }
  int ContentsWidth();
  int ContentsHeight();
  bool MouseEvent(UINT message, int x, int y, UINT flags);
  bool WheelEvent(int x, int y, int delta, UINT flags);
  bool KeyEvent(int kind, UINT code, UINT flags);  // kind: 0 down, 1 up, 2 press
  void SetFocus(bool focused);
  wkeRect Caret();
  int CursorType();
  jsValue RunScript(const std::u16string& script);

  // From the connection's thread.
  void OnEvent(const std::string& method, const Json::Value& params);
  // A page asked for a new window with this address.
  void OnWindowOpen(const std::string& url);
  void OnTitle(const std::string& title);
  // Asks the page for its title (the answer goes to OnTitle).
  void ReadTitle();

  // Runs the queued work on the view's thread.
  void RunQueued();
  // The page is captured again until a capture of the view's size is the
  // last frame painted (its timer on the view's thread).
  void Recapture();

 private:
  struct Navigation {
    int serial = 0;
    std::string request;  // the main document's request id
    std::string url;
    int status = 0;
    bool finished = false;
    bool failed = false;
    bool succeeded = false;
    bool silent = false;  // our own blank page after a failure
  };

  void Queue(std::function<void(WebView&)> work);
  void OnFrame(const Json::Value& params);
  void GiveSize();  // mutex_ held
  void RequestFrame();
  void ScheduleRecapture(UINT delay_ms);
  // A frame of the cast, or of a capture asked for.
  void TakeFrame(const std::string& base64_png, bool captured);
  void PaintFrame();
  void EnsureSurface(int width, int height);
  void Fail(int serial, const std::string& url);
  void Finish(int serial, bool canceled);
  void QueueFinish(const std::string& url, int result);
  // Asks the page for its content size (kept for ContentsWidth/Height),
  // then runs then on the connection's thread.
  void MeasureContent(std::function<void()> then);
  // A bound function called from a script context: run when the context's
  // frame is of a trusted origin, else refused (traced once per view).
  void OnBindingCalled(const Json::Value& params);
  void SaveCookies();
  void SaveLocalStorage();
  // Pages of url's origin are given that origin's saved items from now on,
  // and pages of any other origin nothing.
  void SeedLocalStorage(const std::string& url);
  // The script's value, waited for a short bound at most; null without it.
  Json::Value Evaluate(const std::string& expression);
  double Css(int engine_px) const;

  WebEngine& engine_;
  std::shared_ptr<PageSession> page_;
  HWND notify_ = nullptr;
  HWND host_ = nullptr;
  ViewCallbacks callbacks_;
  bool transparent_ = false;
  unsigned background_ = 0xffffffff;
  bool new_window_enabled_ = true;
  int width_ = 0, height_ = 0;
  int recaptures_ = 0;  // captures asked since the last capture of the view's size
  bool recapturing_ = false;
  bool frame_fits_ = false;  // the last frame painted is of the view's size
  HDC dc_ = nullptr;
  HBITMAP dib_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  std::u16string cookie_jar_, local_storage_;

  std::mutex mutex_;  // below: shared with the connection's and the engine's threads
  std::string target_;
  bool destroyed_ = false;
  bool lost_ = false;
  bool posted_ = false;
  std::deque<std::function<void(WebView&)>> queue_;
  Navigation nav_;
  int next_serial_ = 1;
  std::string main_frame_;
  std::map<int, std::string> context_origins_;  // script context id -> its frame's origin
  bool refusal_traced_ = false;
  std::string seed_origin_;  // the origin whose saved items new pages are given
  std::string seed_script_;  // the browser's id of the script that gives them
  int seed_serial_ = 0;
  std::string title_;
  kit::SBitmapPtr frame_;
  bool frame_captured_ = false;
  int64_t cast_frames_ = 0;
  Json::Value metrics_;  // the last device metrics given
  bool frame_queued_ = false;
  int cursor_ = 0;
  SIZE content_{0, 0};
  UINT buttons_ = 0;
  char16_t high_surrogate_ = 0;
};

}  // namespace node
