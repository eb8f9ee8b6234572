// CSimpleWnd: a plain native window with a message map and no elements, for
// windows that only receive messages (a tray icon's callback window, for
// one). Subclasses override ProcessWindowMessage; OnFinalMessage runs after
// WM_NCDESTROY, where an object made with new may delete itself. No C++
// exception leaves the window procedure.
#pragma once

#include <windows.h>

namespace kit {

class CSimpleWnd {
 public:
  CSimpleWnd() = default;
  // Destroys a window still open (without OnFinalMessage).
  virtual ~CSimpleWnd();
  CSimpleWnd(const CSimpleWnd&) = delete;
  CSimpleWnd& operator=(const CSimpleWnd&) = delete;

  // Null when the window cannot be made (or already exists).
  HWND Create(const char16_t* title, DWORD style, DWORD exStyle, int x, int y, int cx, int cy, HWND parent);
  HWND m_hWnd = nullptr;

  // True when handled (result in lResult); unhandled messages go to
  // DefWindowProcW.
  virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                    DWORD msgMapID = 0) {
    return FALSE;
  }

  BOOL DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }
  BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
  BOOL PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return ::PostMessageW(m_hWnd, msg, wp, lp); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

 protected:
  virtual void OnFinalMessage(HWND hwnd) {}

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace kit
