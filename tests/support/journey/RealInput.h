// Input as a person gives it, from the test's own process: SendInput puts
// it in the Wine server's hardware queue, which hands mouse input to the
// window under the cursor and keys to the window with the focus, whatever
// process owns them.
#pragma once

#include <windows.h>

#include <string>

namespace journey {

// Moves the cursor there (a real mouse move).
void MoveMouse(POINT pt);
// A left click there: a move, a press and a release.
void Click(POINT pt);
void DoubleClick(POINT pt);
void RightClick(POINT pt);
// A drag with the left button: pressed at from, moved in steps to to (each
// a moment apart, as a hand moves), released there.
void Drag(POINT from, POINT to);
// The wheel rolled there by notches (negative: towards the user, down).
void Wheel(POINT pt, int notches);
// A key pressed and released, with Ctrl or Alt held when asked.
void PressKey(WORD vk, bool ctrl = false, bool alt = false);
// Each character typed as a keyboard or an input method sends it.
void TypeText(const std::u16string& text);

}  // namespace journey
