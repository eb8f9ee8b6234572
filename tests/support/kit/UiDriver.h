// Drives real host windows as a user would: clicks by element name or point,
// key presses with the modifier state the window would see, typed text, and
// modal dialogs run under the kit's modal hook so a test can act on a running
// dialog and end it. Input is posted and then pumped, so it takes the road a
// real message takes (the loop, the host's routing, the element).
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "platform/kit/SHostDialog.h"
#include "platform/kit/SHostWnd.h"

namespace uitest {

POINT Centre(const kit::SWindow* element);
// The window's rectangle on the screen.
RECT WindowRect(HWND hwnd);

void PostMouse(HWND hwnd, UINT msg, WPARAM keys, POINT pt);
void MoveTo(HWND hwnd, POINT pt, WPARAM keys = 0);
void ClickAt(HWND hwnd, POINT pt, WPARAM keys = 0);
void DoubleClickAt(HWND hwnd, POINT pt);
// A click through the system's input queue at a screen point, the real
// cursor moved there first (what menus and the window manager see).
void SystemClickAt(POINT screen, bool right = false);
// A press at down, a move to up and the release there.
void DragFromTo(HWND hwnd, POINT down, POINT up);
// The thread's key state, as held keys leave it.
void SetModifiers(bool ctrl, bool shift);
// A key press as the window receives it, with Shift and Ctrl held as asked.
void PressKey(HWND hwnd, UINT vk, bool shift = false, bool ctrl = false);
// Characters as an input method or a keyboard layout sends them.
void TypeChar(HWND hwnd, char16_t ch);
void TypeText(HWND hwnd, const std::u16string& text, UINT msg = WM_CHAR);

class UiDriver {
 public:
  explicit UiDriver(kit::SHostWnd& host) : host_(host) {}
  kit::SHostWnd& Host() { return host_; }
  HWND Hwnd() const { return host_.m_hWnd; }

  // The element by name (any depth); a test failure when there is none.
  kit::SWindow* Find(std::u16string_view name);
  // A click in the middle of the named element; false when it is missing.
  bool Click(std::u16string_view name);
  // The real cursor and a mouse move to the middle of the named element.
  void Hover(std::u16string_view name);
  void Press(UINT vk, bool shift = false, bool ctrl = false) { PressKey(Hwnd(), vk, shift, ctrl); }
  void Type(const std::u16string& text) { TypeText(Hwnd(), text); }

 private:
  kit::SHostWnd& host_;
};

// Steps for the dialogs of one test, each run when that dialog's modal run
// starts (on the dialog's own loop), so a dialog can open another one.
class ModalScript {
 public:
  using Step = std::function<void(UiDriver& dialog)>;
  ModalScript();
  void On(kit::SHostDialog& dialog, Step step) { steps_[&dialog] = std::move(step); }

 private:
  std::map<kit::SHostDialog*, Step> steps_;
  kit::ScopedModalHook hook_;
};

// Runs dialog.DoModal(parent) with step run once the dialog is up; the step
// ends the dialog (directly or through its buttons and keys).
INT_PTR RunModal(kit::SHostDialog& dialog, HWND parent, ModalScript::Step step);

}  // namespace uitest
