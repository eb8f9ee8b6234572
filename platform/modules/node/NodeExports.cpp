// The exports of node.dll. Each one checks that the engine runs and that the
// view is a live one; otherwise it does nothing and answers a neutral value,
// so a program without the engine never calls into nothing.
#include "platform/modules/common/ModuleCommon.h"
#include "platform/modules/include/WkeInterfaces.h"
#include "platform/modules/node/JsValues.h"
#include "platform/modules/node/WebEngine.h"
#include "platform/modules/node/WebView.h"

#include <algorithm>
#include <string>
#include <vector>

using node::WebEngine;
using node::WebView;

namespace {

// The handle is looked up in the engine's table and never dereferenced, so one that was destroyed
// or never made gives null. The shared_ptr keeps the view object in memory until the export
// returns, even if a callback destroys the view meanwhile.
std::shared_ptr<WebView> Live(wkeWebView view) {
  WebEngine* engine = WebEngine::Get();
  return engine && view ? engine->Find(view) : nullptr;
}

// The handle a native function is given is the address of its JsCall record. The cast checks
// nothing, so callers test for null first.
const node::JsCall* CallOf(jsExecState es) { return reinterpret_cast<const node::JsCall*>(es); }

}  // namespace

// Runs the statements with v bound to the live view, or not at all. It is variadic so that commas
// in the statements pass through, and it adds the last semicolon itself.
#define WITH_VIEW(view, ...) \
  if (auto v = Live(view)) { __VA_ARGS__; }

extern "C" {

// The settings argument is ignored. A second call while the engine runs answers true and changes
// nothing.
BOOL WINAPI wkeInitializeEx(const void*) { return WebEngine::Start(); }

// The scale belongs to the engine, not to a view: a screen of 144 dpi gives 144 / 96 = 1.5. A call
// before wkeInitializeEx has no engine to set and is lost.
void WINAPI wkeEnableHighDPISupport() {
  if (WebEngine* engine = WebEngine::Get()) engine->EnableHighDpi();
}

// Destroys the views that are still there, so their handles find nothing afterwards, even if a new
// engine is started.
void WINAPI wkeShutdown() { WebEngine::Stop(); }

// The handle comes back before the page exists: attaching is posted to the engine's thread, and
// what the view sends until then is kept in its session. Null means no engine, a lost browser or a
// view that could not be made.
wkeWebView WINAPI wkeCreateWebView() {
  WebEngine* engine = WebEngine::Get();
  auto view = engine ? engine->CreateView() : nullptr;
  return view ? view->Handle() : nullptr;
}

void WINAPI wkeDestroyWebView(wkeWebView view) {
  // Goes past Live because DestroyView does its own lookup under the engine's lock; an unknown or
  // null handle ends there.
  if (WebEngine* engine = WebEngine::Get()) engine->DestroyView(view);
}

void WINAPI wkeSetTransparent(wkeWebView view, bool transparent) { WITH_VIEW(view, v->SetTransparent(transparent)) }
void WINAPI wkeSetNavigationToNewWindowEnable(wkeWebView view, bool enable) {
  WITH_VIEW(view, v->SetNewWindowEnabled(enable))
}
void WINAPI wkeSetHandle(wkeWebView view, HWND wnd) { WITH_VIEW(view, v->SetHostWindow(wnd)) }
void WINAPI wkeSetCookieJarFullPath(wkeWebView view, const WCHAR* path) {
  WITH_VIEW(view, v->SetCookieJar(path ? path : u""))
}
void WINAPI wkeSetLocalStorageFullPath(wkeWebView view, const WCHAR* path) {
  WITH_VIEW(view, v->SetLocalStorage(path ? path : u""))
}
void WINAPI wkeSetViewSettings(wkeWebView view, const wkeViewSettings* settings) {
  // Of the settings only the background colour is used.
  WITH_VIEW(view, if (settings) v->SetBackground(settings->bgColor))
}

// Stores a callback with its param, the field's name giving both places: wkeOnTitleChanged fills
// title_changed and title_changed_param. Each event has one slot per view, so a later call
// replaces the earlier pair.
#define ZAVRO_CALLBACK_SETTER(Name, Type, field)                                \
  void WINAPI Name(wkeWebView view, Type callback, void* param) {             \
    WITH_VIEW(view, v->Callbacks().field = callback; v->Callbacks().field##_param = param) \
  }
ZAVRO_CALLBACK_SETTER(wkeOnLoadUrlFail, wkeLoadUrlFailCallback, load_fail)
ZAVRO_CALLBACK_SETTER(wkeOnLoadingFinish, wkeLoadingFinishCallback, loading_finish)
ZAVRO_CALLBACK_SETTER(wkeOnCreateView, wkeCreateViewCallback, create_view)
ZAVRO_CALLBACK_SETTER(wkeOnPaintUpdated, wkePaintUpdatedCallback, paint_updated)
ZAVRO_CALLBACK_SETTER(wkeOnLoadUrlBegin, wkeLoadUrlBeginCallback, load_begin)
ZAVRO_CALLBACK_SETTER(wkeOnLoadUrlEnd, wkeLoadUrlEndCallback, load_end)
ZAVRO_CALLBACK_SETTER(wkeOnURLChanged, wkeURLChangedCallback, url_changed)
ZAVRO_CALLBACK_SETTER(wkeOnTitleChanged, wkeTitleChangedCallback, title_changed)
ZAVRO_CALLBACK_SETTER(wkeOnDocumentReady, wkeDocumentReadyCallback, document_ready)
#undef ZAVRO_CALLBACK_SETTER

void WINAPI wkeLoadURLW(wkeWebView view, const WCHAR* url) { WITH_VIEW(view, v->LoadUrl(url ? url : u"")) }
void WINAPI wkeStopLoading(wkeWebView view) { WITH_VIEW(view, v->StopLoading()) }
bool WINAPI wkeIsLoadingSucceeded(wkeWebView view) {
  auto v = Live(view);
  return v && v->LoadingSucceeded();
}
void WINAPI wkeResize(wkeWebView view, int width, int height) { WITH_VIEW(view, v->Resize(width, height)) }
HDC WINAPI wkeGetViewDC(wkeWebView view) {
  auto v = Live(view);
  return v ? v->ViewDC() : nullptr;
}
int WINAPI wkeContentsWidth(wkeWebView view) {
  auto v = Live(view);
  return v ? v->ContentsWidth() : 0;
}
int WINAPI wkeContentsHeight(wkeWebView view) {
  auto v = Live(view);
  return v ? v->ContentsHeight() : 0;
}
bool WINAPI wkeFireMouseEvent(wkeWebView view, UINT message, int x, int y, UINT flags) {
  auto v = Live(view);
  return v && v->MouseEvent(message, x, y, flags);
}
bool WINAPI wkeMouseEvent(wkeWebView view, UINT message, int x, int y, UINT flags) {
  return wkeFireMouseEvent(view, message, x, y, flags);
}
bool WINAPI wkeFireMouseWheelEvent(wkeWebView view, int x, int y, int delta, UINT flags) {
  auto v = Live(view);
  return v && v->WheelEvent(x, y, delta, flags);
}
bool WINAPI wkeFireKeyDownEvent(wkeWebView view, UINT code, UINT flags, bool) {
  auto v = Live(view);
  // The first argument of KeyEvent tells the kind of event: 0 for down, 1 for up, 2 for a
  // character. The trailing bool of the three key exports is ignored.
  return v && v->KeyEvent(0, code, flags);
}
bool WINAPI wkeFireKeyUpEvent(wkeWebView view, UINT code, UINT flags, bool) {
  auto v = Live(view);
  return v && v->KeyEvent(1, code, flags);
}
bool WINAPI wkeFireKeyPressEvent(wkeWebView view, UINT code, UINT flags, bool) {
  auto v = Live(view);
  return v && v->KeyEvent(2, code, flags);
}
void WINAPI wkeSetFocus(wkeWebView view) { WITH_VIEW(view, v->SetFocus(true)) }
void WINAPI wkeKillFocus(wkeWebView view) { WITH_VIEW(view, v->SetFocus(false)) }
wkeRect WINAPI wkeGetCaret(wkeWebView view) {
  auto v = Live(view);
  return v ? v->Caret() : wkeRect{0, 0, 0, 0};
}
int WINAPI wkeGetCursorInfoType(wkeWebView view) {
  auto v = Live(view);
  return v ? v->CursorType() : 0;
}
const WCHAR* WINAPI wkeToStringW(wkeString text) {
  // A wkeString is a text the module holds for the length of a callback.
  return text ? reinterpret_cast<const std::u16string*>(text)->c_str() : u"";
}
void WINAPI wkeSetDebugConfig(wkeWebView view, const char* name, const char* value) {
  // The engine's developer tools are not offered in this program.
  modules::RecordCall(u"wkeSetDebugConfig", {modules::FromUtf8(name ? name : ""), modules::FromUtf8(value ? value : "")});
}
jsValue WINAPI wkeRunJSW(wkeWebView view, const WCHAR* script) {
  auto v = Live(view);
  // A missing view and a null script both answer undefined, which a caller can't tell from a
  // script that itself answers undefined.
  return v && script ? v->RunScript(script) : node::JsUndefinedValue();
}

void WINAPI wkeSetTrustedOrigins(const WCHAR* origins) {
  WebEngine* engine = WebEngine::Get();
  if (!engine) return;
  std::vector<std::string> list;
  std::string all = modules::ToUtf8(origins ? origins : u"");
  // Splits at line feeds and skips empty lines: in "a\n\nb" the first pass takes "a" and moves to
  // 2, the second finds end equal to at and adds nothing, the third takes "b". Entries are not
  // trimmed, and they are later compared whole with an origin.
  for (size_t at = 0; at < all.size();) {
    // Without a further line feed find gives npos, the largest size_t, so min turns it into the
    // end of the text. The next start is then past the end and the loop stops.
    size_t end = std::min(all.find('\n', at), all.size());
    if (end > at) list.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  // The new list replaces the old one, so a null or empty text leaves no origin on it.
  engine->SetTrustedOrigins(std::move(list));
}

void WINAPI jsBindFunction(const char* name, jsNativeFunction fn, unsigned arg_count) {
  WebEngine* engine = WebEngine::Get();
  if (!engine || !name || !*name || !fn) return;
  // A Binding has one slot for each of the two function types; the other stays null and tells
  // which kind to call. Binding a known name replaces its function for the views that already have
  // it, and views made later get it too.
  engine->Bind(node::Binding{name, fn, nullptr, nullptr, arg_count});
}
void WINAPI wkeJsBindFunction(const char* name, wkeJsNativeFunction fn, void* param, unsigned arg_count) {
  WebEngine* engine = WebEngine::Get();
  if (!engine || !name || !*name || !fn) return;
  engine->Bind(node::Binding{name, nullptr, fn, param, arg_count});
}
wkeWebView WINAPI jsGetWebView(jsExecState es) { return es ? CallOf(es)->view : nullptr; }
jsValue WINAPI jsArg(jsExecState es, int index) {
  // The sign is tested before the cast, since -1 as unsigned would be a huge index. With three
  // arguments passed, index 3 answers undefined, so a function may ask for arguments the page left
  // out.
  if (!es || index < 0 || unsigned(index) >= CallOf(es)->args.size()) return node::JsUndefinedValue();
  return node::JsFromJson(CallOf(es)->args[unsigned(index)]);
}
// Both text exports go through JsToText and ignore the exec state, so their pointers stay good
// equally long.
const WCHAR* WINAPI jsToStringW(jsExecState, jsValue value) { return node::JsToText(value); }
const WCHAR* WINAPI jsToTempStringW(jsExecState, jsValue value) { return node::JsToText(value); }
int WINAPI jsToInt(jsExecState, jsValue value) { return node::JsToInteger(value); }
jsValue WINAPI jsInt(int value) { return node::JsIntValue(value); }
jsValue WINAPI jsUndefined() { return node::JsUndefinedValue(); }

}  // extern "C"
