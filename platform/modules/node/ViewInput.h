// How the program's input reaches a page: mouse messages and flags become
// the protocol's mouse events, key codes get their key names, and small
// page scripts find the cursor and the caret.
#pragma once

#include <windows.h>

#include <string>

namespace node {

struct MouseCommand {
  bool valid = false;
  const char* type = "";
  const char* button = "none";
  UINT buttons = 0;  // the protocol's bit mask of pressed buttons after the event
  int clicks = 0;
};

// buttons: the mask before the message.
MouseCommand MouseCommandFor(UINT message, UINT flags, UINT buttons);
// The protocol's modifier bits (alt 1, ctrl 2, meta 4, shift 8) of wke flags.
int Modifiers(UINT flags);
// The DOM key name of a virtual key that acts without a character ("Enter",
// "Backspace", arrows...); empty for the others.
std::string KeyNameFor(UINT vk);

// A script that answers the CSS cursor over a point (CSS pixels).
std::string CursorScript(double x, double y);
// The engine's cursor type of a CSS cursor name (0 arrow, 1 cross, 2 hand,
// 3 I-beam, 4 wait, 5 help, 6..19 the resize arrows, 29 move).
int CursorTypeFor(const std::string& css);
// A script that answers [left, top, width, height] of the caret, CSS pixels.
std::string CaretScript();

}  // namespace node
