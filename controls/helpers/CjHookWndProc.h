// Window-procedure hooks that let several objects watch one window's
// messages. The first hook of a window subclasses it with a shared
// procedure; handlers run in the order they were hooked. The walk stops at
// the first handler that returns 0 (the message's result is then 0);
// otherwise the last handler's value decides: 1 passes the message on to
// the window's previous procedure, anything else is the message's result.
//
// Every hook of a window is dropped when the window gets WM_NCDESTROY, and
// a window whose handlers are all gone falls back to its previous procedure.
// The maps are process-wide and for the user-interface thread only.
#pragma once

#include <windows.h>

#include <functional>

class CjHookWndProc {
 public:
  using Handler = std::function<LRESULT(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)>;
  CjHookWndProc() = default;
  // Hooks hwnd with a handler that calls OnHookWndProc.
  explicit CjHookWndProc(HWND hwnd);
  virtual ~CjHookWndProc();
  CjHookWndProc(const CjHookWndProc&) = delete;
  CjHookWndProc& operator=(const CjHookWndProc&) = delete;

  // -1 when hwnd is not a window or this object already hooks one; else 0.
  int Hook(HWND hwnd, Handler handler);
  int Unhook();
  HWND GetHookedWindow() const { return hwnd_; }
  virtual LRESULT OnHookWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return 1; }

 private:
  friend struct HookRegistry;
  HWND hwnd_ = nullptr;
};

// The same with two lists: "before" handlers decide as above; then every
// "after" handler sees the message (stopping at the first that returns 0),
// its results ignored.
class CjHookWndProcEx {
 public:
  using Handler = CjHookWndProc::Handler;
  CjHookWndProcEx() = default;
  ~CjHookWndProcEx();
  CjHookWndProcEx(const CjHookWndProcEx&) = delete;
  CjHookWndProcEx& operator=(const CjHookWndProcEx&) = delete;

  int Hook(HWND hwnd, Handler before, Handler after);
  int Unhook();
  HWND GetHookedWindow() const { return hwnd_; }

 private:
  friend struct HookRegistry;
  HWND hwnd_ = nullptr;
};
