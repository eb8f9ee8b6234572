#include "tests/support/journey/RealInput.h"

#include <vector>

namespace journey {
namespace {

// The time a person takes between two events; the program's queue also
// needs a moment to see the move before the press.
constexpr DWORD kGapMs = 40;

void Send(std::vector<INPUT> inputs) {
  SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
  Sleep(kGapMs);
}

INPUT Mouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.dx = dx;
  in.mi.dy = dy;
  return in;
}

INPUT Key(WORD vk, WORD scan, DWORD flags) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = scan;
  in.ki.dwFlags = flags;
  return in;
}

// 0..65535 across the primary screen, rounded up so the pixel comes out exact.
LONG Absolute(LONG v, int size) { return LONG((LONGLONG(v) * 65536 + size - 1) / size); }

void Button(DWORD down, DWORD up, POINT pt) {
  MoveMouse(pt);
  Send({Mouse(down)});
  Send({Mouse(up)});
}

}  // namespace

void MoveMouse(POINT pt) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  Send({Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, Absolute(pt.x, w), Absolute(pt.y, h))});
  POINT now{};
  // The rounding of another screen size can leave it a pixel off.
  if (GetCursorPos(&now) && (now.x != pt.x || now.y != pt.y)) {
    SetCursorPos(pt.x, pt.y);
    Sleep(kGapMs);
  }
}

void Click(POINT pt) { Button(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, pt); }

void Drag(POINT from, POINT to) {
  constexpr int kSteps = 20;
  MoveMouse(from);
  Send({Mouse(MOUSEEVENTF_LEFTDOWN)});
  Sleep(300);  // the drag source starts its drag on the press
  for (int i = 1; i <= kSteps; ++i) {
    MoveMouse(POINT{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    Sleep(30);
  }
  Sleep(300);  // the target under the pointer answers before the release
  Send({Mouse(MOUSEEVENTF_LEFTUP)});
}

void DoubleClick(POINT pt) {
  Click(pt);
  Send({Mouse(MOUSEEVENTF_LEFTDOWN)});
  Send({Mouse(MOUSEEVENTF_LEFTUP)});
}

void RightClick(POINT pt) { Button(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, pt); }

void Wheel(POINT pt, int notches) {
  MoveMouse(pt);
  INPUT in = Mouse(MOUSEEVENTF_WHEEL);
  in.mi.mouseData = DWORD(notches * WHEEL_DELTA);
  Send({in});
}

void PressKey(WORD vk, bool ctrl, bool alt) {
  auto scan = [](WORD key) { return WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)); };
  std::vector<WORD> held;
  if (ctrl) held.push_back(VK_CONTROL);
  if (alt) held.push_back(VK_MENU);
  for (WORD key : held) Send({Key(key, scan(key), 0)});
  Send({Key(vk, scan(vk), 0)});
  Send({Key(vk, scan(vk), KEYEVENTF_KEYUP)});
  for (auto it = held.rbegin(); it != held.rend(); ++it) Send({Key(*it, scan(*it), KEYEVENTF_KEYUP)});
}

void TypeText(const std::u16string& text) {
  // The queue keeps their order, as it does a fast typist's.
  std::vector<INPUT> keys;
  for (char16_t c : text) {
    keys.push_back(Key(0, c, KEYEVENTF_UNICODE));
    keys.push_back(Key(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
  }
  Send(std::move(keys));
}

}  // namespace journey
