// Threads that call Win32 must be Win32 threads (a std::thread has no Wine
// thread block). This starts a function on one made by CreateThread.
#pragma once

#include <windows.h>

#include <functional>

// Starts fn on a new Win32 thread; returns its handle (the caller closes it)
// or null when no thread could be made. An exception that escapes fn is
// caught at the thread's edge and ends the thread quietly.
HANDLE StartWin32Thread(std::function<void()> fn, DWORD* thread_id = nullptr);

// Waits for a thread handle and closes it; nothing for a null handle.
void JoinAndCloseThread(HANDLE thread);
