/*
 * Creates a plain window tied to a C++ object and routes its messages to that object's
 * ProcessWindowMessage until WM_NCDESTROY ends the tie.
 */
#include "platform/kit/CSimpleWnd.h"

#include "platform/kit/WindowThunk.h"

namespace kit {

namespace {
constexpr const char16_t* kClassName = u"KitSimpleWnd";

void RegisterSimpleClass(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // The windows share one class, so later calls find it registered and stop here.
  if (GetClassInfoExW(instance, kClassName, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
}
}  // namespace

CSimpleWnd::~CSimpleWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    // Clear the window's object pointer first, or messages sent during DestroyWindow would reach
    // an object already being destroyed.
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hWnd);
  }
}

HWND CSimpleWnd::Create(const char16_t* title, DWORD style, DWORD exStyle, int x, int y, int cx, int cy, HWND parent) {
  if (m_hWnd) return nullptr;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterSimpleClass(instance, &CSimpleWnd::WndProc);
  return CreateWindowExW(exStyle, kClassName, title, style, x, y, cx, cy, parent, nullptr, instance, this);
}

LRESULT CALLBACK CSimpleWnd::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CSimpleWnd* self = WindowObjectOf<CSimpleWnd>(hwnd, msg, lp);
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = RunWindowMessage(
      hwnd, msg, wp, lp, [&](LRESULT& r) { return self->ProcessWindowMessage(hwnd, msg, wp, lp, r, 0); });
  // OnFinalMessage may delete the object, so nothing touches self after this and the result is
  // held in a local.
  if (msg == WM_NCDESTROY) ForgetWindow(hwnd, self, [&] { self->OnFinalMessage(hwnd); });
  return result;
}

}  // namespace kit
