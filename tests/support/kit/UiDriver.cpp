/*
 * Turns clicks, drags, key presses and text into messages posted to a window, then pumps the queue
 * so that they are handled before the call returns. SystemClickAt differs: it feeds the system's
 * input and does not pump, leaving that to whichever loop is running. UiDriver adds lookup by
 * element name on top of these functions, and ModalScript runs a UiDriver step inside a dialog's
 * modal loop.
 */
#include "tests/support/kit/UiDriver.h"

#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace uitest {

POINT Centre(const kit::SWindow* element) {
  kit::CRect rc = element->GetWindowRect();
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

RECT WindowRect(HWND hwnd) {
  RECT rc{};
  GetWindowRect(hwnd, &rc);
  return rc;
}

void PostMouse(HWND hwnd, UINT msg, WPARAM keys, POINT pt) { PostMessageW(hwnd, msg, keys, MAKELPARAM(pt.x, pt.y)); }

void MoveTo(HWND hwnd, POINT pt, WPARAM keys) {
  PostMouse(hwnd, WM_MOUSEMOVE, keys, pt);
  testsupport::PumpPending();
}

void ClickAt(HWND hwnd, POINT pt, WPARAM keys) {
  PostMouse(hwnd, WM_MOUSEMOVE, keys, pt);
  // The button flag is set on the press but not on the release, since it tells the state after the
  // event.
  PostMouse(hwnd, WM_LBUTTONDOWN, MK_LBUTTON | keys, pt);
  PostMouse(hwnd, WM_LBUTTONUP, keys, pt);
  testsupport::PumpPending();
}

void SystemClickAt(POINT screen, bool right) {
  SetCursorPos(screen.x, screen.y);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
}

void DragFromTo(HWND hwnd, POINT down, POINT up) {
  PostMouse(hwnd, WM_MOUSEMOVE, 0, down);
  PostMouse(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, down);
  PostMouse(hwnd, WM_MOUSEMOVE, MK_LBUTTON, up);
  PostMouse(hwnd, WM_LBUTTONUP, 0, up);
  testsupport::PumpPending();
}

void DoubleClickAt(HWND hwnd, POINT pt) {
  PostMouse(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, pt);
  PostMouse(hwnd, WM_LBUTTONUP, 0, pt);
  // The system makes double clicks only from real input, so a posted one has to name the message
  // itself.
  PostMouse(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, pt);
  PostMouse(hwnd, WM_LBUTTONUP, 0, pt);
  testsupport::PumpPending();
}

void SetModifiers(bool ctrl, bool shift) {
  BYTE keys[256];
  GetKeyboardState(keys);
  // 0x80 is the high bit that GetKeyState reports as held down.
  keys[VK_CONTROL] = keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
  keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
}

// The modifiers must stay set until the pump has run, because handlers read them then. Afterwards
// both are released, whatever they were before. For Enter, scan code 0x1C, the key-down lParam is
// 0x001C0001 and the key-up one 0xC01C0001.
void PressKey(HWND hwnd, UINT vk, bool shift, bool ctrl) {
  SetModifiers(ctrl, shift);
  LPARAM scan = LPARAM(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(hwnd, WM_KEYDOWN, vk, 1 | scan);
  PostMessageW(hwnd, WM_KEYUP, vk, 1 | scan | LPARAM(0xC0000000));
  testsupport::PumpPending();
  SetModifiers(false, false);
}

void TypeChar(HWND hwnd, char16_t ch) { TypeText(hwnd, std::u16string(1, ch)); }

void TypeText(HWND hwnd, const std::u16string& text, UINT msg) {
  // A character outside the basic plane goes out as two messages, one for each surrogate.
  for (char16_t c : text) PostMessageW(hwnd, msg, c, 1);
  testsupport::PumpPending();
}

kit::SWindow* UiDriver::Find(std::u16string_view name) {
  kit::SWindow* w = host_.FindChildByName(name);
  if (!w) ADD_FAILURE() << "no element named " << std::string(name.begin(), name.end());
  return w;
}

bool UiDriver::Click(std::u16string_view name) {
  kit::SWindow* w = Find(name);
  if (!w) return false;
  // Layout is brought up to date first, as Centre reads the element's current rectangle.
  host_.UpdateLayout();
  ClickAt(Hwnd(), Centre(w));
  return true;
}

void UiDriver::Hover(std::u16string_view name) {
  kit::SWindow* w = Find(name);
  if (!w) return;
  POINT pt = Centre(w), screen = pt;
  // The real cursor goes there too, or the host hears the mouse leave.
  ClientToScreen(Hwnd(), &screen);
  SetCursorPos(screen.x, screen.y);
  MoveTo(Hwnd(), pt);
}

ModalScript::ModalScript()
    : hook_([this](kit::SHostDialog& dlg) {
        auto it = steps_.find(&dlg);
        if (it == steps_.end()) return;
        UiDriver driver(dlg);
        Step step = it->second;  // a step may add steps
        step(driver);
      }) {}

INT_PTR RunModal(kit::SHostDialog& dialog, HWND parent, ModalScript::Step step) {
  ModalScript script;
  // The step is registered first because DoModal returns only after the dialog has ended.
  script.On(dialog, std::move(step));
  return dialog.DoModal(parent);
}

}  // namespace uitest
