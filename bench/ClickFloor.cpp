// click_floor <x> <y> <width> <height> <marker file>: the floor of the
// click benchmark. A bare window of the given place and size, painted as
// the kit paints (the whole client area drawn into a bitmap of its own,
// then put on the screen), repainted whole on every click; after each paint
// it replaces the marker file (a temporary file renamed into place, as the
// program's UI map is written), whose time is when that paint was done.
// Ends on WM_CLOSE.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::u16string g_marker;
unsigned g_paints = 0;

void WriteMarker() {
  const std::u16string temp = g_marker + u".tmp";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char text[16];
  const int n = wsprintfA(text, "%u", g_paints);
  DWORD done = 0;
  WriteFile(file, text, DWORD(n), &done, nullptr);
  CloseHandle(file);
  MoveFileExW(temp.c_str(), g_marker.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = rc.right;
  info.bmiHeader.biHeight = -rc.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    // Every pixel written, in a colour of its own per paint.
    const uint32_t colour = (g_paints & 1) ? 0xFFF4F6FA : 0xFFE8ECF2;
    auto* pixels = static_cast<uint32_t*>(bits);
    for (LONG i = 0, n = rc.right * rc.bottom; i < n; ++i) pixels[i] = colour;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, rc.right, rc.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
  }
  EndPaint(hwnd, &ps);
  GdiFlush();
  ++g_paints;
  WriteMarker();
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_LBUTTONUP:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

int Number(const char16_t* text) {
  std::string narrow;
  for (const char16_t* c = text; *c; ++c) narrow += char(*c);
  return std::atoi(narrow.c_str());
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 6) return 2;
  g_marker = argv[5];
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = u"ClickFloor";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, u"click floor", WS_POPUP | WS_VISIBLE, Number(argv[1]),
                              Number(argv[2]), Number(argv[3]), Number(argv[4]), nullptr, nullptr, wc.hInstance,
                              nullptr);
  if (!hwnd) return 1;
  SetForegroundWindow(hwnd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
