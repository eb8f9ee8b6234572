// The web engine module's interface (node.dll): the wke and js functions the
// program looks up by name, their types and callbacks. Both sides are built
// here with the same compiler, so the module and the program share this
// header.
#pragma once

#include <windows.h>

#include <cstdint>

// Pointers to structs this header leaves undefined: callers can store, compare and pass them but
// not look inside. As they are distinct types, a string handle given where a view is wanted does
// not compile. wkeCreateWebView returns a view and wkeDestroyWebView takes one.
typedef struct _tagWkeWebView* wkeWebView;
// Texts reach several callbacks in this form; wkeToStringW gives the wide characters behind one.
typedef struct _tagWkeString* wkeString;
// Stands for one call of a bound function: JsValues.h has it point to a JsCall, and jsArg and
// jsGetWebView take it to know which call they are asked about.
typedef struct _tagJsExecState* jsExecState;
// A number, not a pointer. JsValues.cpp keeps a kind tag in the top byte and the payload in the 56
// bits below, so the type has to stay 64 bits wide, and a value is read through jsToInt or
// jsToStringW, not by a cast.
typedef int64_t jsValue;

// wkeGetCaret returns this by value, so the caller has nothing to free, and the field order is
// part of the contract between module and program.
struct wkeRect {
  int x, y, w, h;
};

// size: the byte size of the record (0 is taken as the current one);
// bgColor: ARGB.
struct wkeViewSettings {
  // The two four-byte fields make sizeof(wkeViewSettings) 8. It stays the first field so that it
  // can be found whatever length the record has.
  int size;
  // Alpha is the top byte: 0xFFFF0000 is opaque red, 0x00FF0000 the same red with zero alpha. A
  // GDI COLORREF keeps red in its low byte, so it cannot be passed here unchanged.
  unsigned int bgColor;
};

// Mouse flags (the key state bits of the mouse messages).
enum wkeMouseFlags {
  // The values equal MK_LBUTTON to MK_MBUTTON, so the low word of a mouse message's wParam fits as
  // it is: left button with Shift is 0x01 | 0x04 = 0x05. For WM_MOUSEWHEEL the high word holds the
  // delta and has to be cut off first.
  WKE_LBUTTON = 0x01,
  WKE_RBUTTON = 0x02,
  WKE_SHIFT = 0x04,
  WKE_CONTROL = 0x08,
  WKE_MBUTTON = 0x10,
};

// Key flags.
enum wkeKeyFlags {
  // Both flags are bits of a key message's lParam moved down by 16: bit 24 becomes 0x0100 and bit
  // 30 becomes 0x4000. An lParam of 0x41000000 thus gives 0x4100, both flags set.
  WKE_EXTENDED = 0x0100,
  WKE_REPEAT = 0x4000,
};

// How a main-frame load ended (the loading-finished callback's result).
enum wkeLoadingResult {
  // Success is zero, so a result must be compared with these names and not tested as true or
  // false.
  WKE_LOADING_SUCCEEDED = 0,
  WKE_LOADING_FAILED = 1,
  WKE_LOADING_CANCELED = 2,
};

// Callbacks run on the thread that created the view.
typedef void(WINAPI* wkeLoadUrlFailCallback)(wkeWebView view, void* param, const char* url, void* job);
// result is a plain int that carries a wkeLoadingResult value. Both texts are handles, unlike the
// char pointer of the load-fail callback.
typedef void(WINAPI* wkeLoadingFinishCallback)(wkeWebView view, void* param, wkeString url, int result,
                                               wkeString failedReason);
// Unlike most of the callbacks it returns a handle, of the same type that wkeCreateWebView gives.
typedef wkeWebView(WINAPI* wkeCreateViewCallback)(wkeWebView view, void* param, int navigationType, wkeString url,
                                                  const void* windowFeatures);
typedef void(WINAPI* wkePaintUpdatedCallback)(wkeWebView view, void* param, HDC hdc, int x, int y, int cx, int cy);
// Answers true to stop the load.
typedef bool(WINAPI* wkeLoadUrlBeginCallback)(wkeWebView view, void* param, const char* url, void* job);
// The data is a bare pointer with its length in len; nothing in the type promises a closing NUL,
// so read no more than len bytes.
typedef void(WINAPI* wkeLoadUrlEndCallback)(wkeWebView view, void* param, const char* url, void* job, void* buf,
                                            int len);
typedef void(WINAPI* wkeURLChangedCallback)(wkeWebView view, void* param, wkeString url);
typedef void(WINAPI* wkeTitleChangedCallback)(wkeWebView view, void* param, wkeString title);
// Carries no data of its own: param, the pointer given to wkeOnDocumentReady, is how a plain
// function finds its object again.
typedef void(WINAPI* wkeDocumentReadyCallback)(wkeWebView view, void* param);

// The script's arguments are not in the signature: the function fetches them by index with
// jsArg(es, index). It has to return a jsValue even with nothing to say, which is what jsUndefined
// is for.
typedef jsValue(WINAPI* jsNativeFunction)(jsExecState es);
// The form for wkeJsBindFunction, whose param comes back on the call, so one function can serve
// several objects. jsBindFunction takes the form without it.
typedef jsValue(WINAPI* wkeJsNativeFunction)(jsExecState es, void* param);

// The functions, as the program's loader looks them up.
#define ZAVRO_WKE_FUNCTIONS(X)                                                                         \
  X(wkeInitializeEx, BOOL, (const void* settings))                                                      \
  X(wkeEnableHighDPISupport, void, ())                                                                  \
  X(wkeShutdown, void, ())                                                                              \
  X(wkeCreateWebView, wkeWebView, ())                                                                   \
  X(wkeDestroyWebView, void, (wkeWebView view))                                                         \
  X(wkeSetTransparent, void, (wkeWebView view, bool transparent))                                       \
  X(wkeSetNavigationToNewWindowEnable, void, (wkeWebView view, bool enable))                            \
  X(wkeSetHandle, void, (wkeWebView view, HWND wnd))                                                    \
  X(wkeSetCookieJarFullPath, void, (wkeWebView view, const WCHAR* path))                                \
  X(wkeSetLocalStorageFullPath, void, (wkeWebView view, const WCHAR* path))                             \
  X(wkeSetViewSettings, void, (wkeWebView view, const wkeViewSettings* settings))                       \
  X(wkeOnLoadUrlFail, void, (wkeWebView view, wkeLoadUrlFailCallback callback, void* param))            \
  X(wkeOnLoadingFinish, void, (wkeWebView view, wkeLoadingFinishCallback callback, void* param))        \
  X(wkeOnCreateView, void, (wkeWebView view, wkeCreateViewCallback callback, void* param))              \
  X(wkeOnPaintUpdated, void, (wkeWebView view, wkePaintUpdatedCallback callback, void* param))          \
  X(wkeOnLoadUrlBegin, void, (wkeWebView view, wkeLoadUrlBeginCallback callback, void* param))          \
  X(wkeOnLoadUrlEnd, void, (wkeWebView view, wkeLoadUrlEndCallback callback, void* param))              \
  X(wkeOnURLChanged, void, (wkeWebView view, wkeURLChangedCallback callback, void* param))              \
  X(wkeOnTitleChanged, void, (wkeWebView view, wkeTitleChangedCallback callback, void* param))          \
  X(wkeOnDocumentReady, void, (wkeWebView view, wkeDocumentReadyCallback callback, void* param))        \
  X(wkeLoadURLW, void, (wkeWebView view, const WCHAR* url))                                             \
  X(wkeStopLoading, void, (wkeWebView view))                                                            \
  X(wkeIsLoadingSucceeded, bool, (wkeWebView view))                                                     \
  X(wkeResize, void, (wkeWebView view, int width, int height))                                          \
  X(wkeGetViewDC, HDC, (wkeWebView view))                                                               \
  X(wkeContentsWidth, int, (wkeWebView view))                                                           \
  X(wkeContentsHeight, int, (wkeWebView view))                                                          \
  X(wkeFireMouseEvent, bool, (wkeWebView view, UINT message, int x, int y, UINT flags))                 \
  X(wkeMouseEvent, bool, (wkeWebView view, UINT message, int x, int y, UINT flags))                     \
  X(wkeFireMouseWheelEvent, bool, (wkeWebView view, int x, int y, int delta, UINT flags))               \
  X(wkeFireKeyDownEvent, bool, (wkeWebView view, UINT code, UINT flags, bool systemKey))                \
  X(wkeFireKeyUpEvent, bool, (wkeWebView view, UINT code, UINT flags, bool systemKey))                  \
  X(wkeFireKeyPressEvent, bool, (wkeWebView view, UINT code, UINT flags, bool systemKey))               \
  X(wkeSetFocus, void, (wkeWebView view))                                                               \
  X(wkeKillFocus, void, (wkeWebView view))                                                              \
  X(wkeGetCaret, wkeRect, (wkeWebView view))                                                            \
  X(wkeGetCursorInfoType, int, (wkeWebView view))                                                       \
  X(wkeToStringW, const WCHAR*, (wkeString text))                                                       \
  X(wkeSetDebugConfig, void, (wkeWebView view, const char* name, const char* value))                    \
  X(wkeRunJSW, jsValue, (wkeWebView view, const WCHAR* script))                                         \
  X(wkeSetTrustedOrigins, void, (const WCHAR* origins))                                                  \
  X(jsBindFunction, void, (const char* name, jsNativeFunction fn, unsigned argCount))                   \
  X(wkeJsBindFunction, void, (const char* name, wkeJsNativeFunction fn, void* param, unsigned argCount)) \
  X(jsGetWebView, wkeWebView, (jsExecState es))                                                         \
  X(jsArg, jsValue, (jsExecState es, int index))                                                        \
  X(jsToStringW, const WCHAR*, (jsExecState es, jsValue value))                                         \
  X(jsToTempStringW, const WCHAR*, (jsExecState es, jsValue value))                                     \
  X(jsToInt, int, (jsExecState es, jsValue value))                                                      \
  X(jsInt, jsValue, (int value))                                                                        \
  X(jsUndefined, jsValue, ())
