// The module's message-only windows, which carry work from its threads to
// the thread that made them.
#pragma once

#include <windows.h>

namespace node {

// A message-only window of the calling thread with the window procedure
// proc; its class (class_name) is registered on first use. Null on failure.
HWND MakeMessageWindow(const char16_t* class_name, WNDPROC proc);

}  // namespace node
