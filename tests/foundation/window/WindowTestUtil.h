// Top-level test windows and the second test program.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace windowtest {

// A plain top-level window of a class of its own, destroyed with the object.
class TopWindow {
 public:
  using Handler = std::function<bool(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)>;
  TopWindow(const std::u16string& window_class, const std::u16string& title, DWORD style = WS_OVERLAPPEDWINDOW,
            HWND parent = nullptr);
  ~TopWindow();
  TopWindow(const TopWindow&) = delete;
  TopWindow& operator=(const TopWindow&) = delete;
  HWND hwnd() const { return hwnd_; }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
  Handler handler_;
};

// Starts the second test program (beside this one) with the arguments,
// pumping this thread's messages while it runs; its exit code, or -1 when it
// could not be started or did not end within the time-out.
int RunSecondProgram(const std::u16string& arguments, DWORD timeout_ms = 30000);

}  // namespace windowtest
