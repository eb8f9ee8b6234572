// Window helpers: raising a window even when another process owns the
// foreground, finding a window by class and title (with a time-out),
// centring, and reading window texts.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

// Shows and restores the window and makes it the foreground window, attaching
// to the foreground thread's input when that belongs to someone else.
bool ForceForegroundWindow(HWND window);
// ForceForegroundWindow, then places the window after insert_after in the
// z-order (the top by default) without moving or sizing it.
bool BringWindowToFront(HWND window, HWND insert_after = HWND_TOP);
// Restores, raises and waits until the window is the foreground window (true),
// the time-out passes or *cancel becomes true (false). Time-out 0 only says
// whether it is the foreground window now.
bool ActivateAndWait(HWND window, HWND insert_after, DWORD timeout_ms, const std::atomic<bool>* cancel = nullptr);

// FindWindowW; an empty class or title matches any.
HWND FindWindowByNames(const std::u16string& window_class, const std::u16string& title);
// Looks at once and then every 100 ms until found or the time-out passes.
HWND FindWindowPolling(const std::u16string& window_class, const std::u16string& title, DWORD timeout_ms);
bool FindAndActivateWindow(const std::u16string& window_class, const std::u16string& title, DWORD timeout_ms);

// Moves the window, keeping its size, so that its centre is the centre of the
// reference window; asynchronous asks for an asynchronous position change.
void CenterWindowOn(HWND reference, HWND window, bool asynchronous);
void SetParentIfDifferent(HWND window, HWND parent);
void HideWindowMinimized(HWND window);

// Empty for a null window. The texts are cut at 259 characters.
std::u16string GetWindowClassName(HWND window);
std::string GetWindowClassNameA(HWND window);
std::u16string GetWindowTextW260(HWND window);
std::string GetWindowTextA260(HWND window);
// WM_GETTEXT sent with a time-out, giving up on a hung window; empty then.
std::u16string GetWindowTextTimeout(HWND window, UINT timeout_ms);
