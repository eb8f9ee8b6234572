// The program's only trace: lines on the system's debugger output
// (OutputDebugStringW), each "<local time stamp> <formatted text>". There is
// no log file and no level; the HTTP client's transfer callback and the web
// view's time-out counter are its writers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/text/FormatString.h"
#include "foundation/text/TimeText.h"

namespace debug_trace_detail {

inline constexpr std::u16string_view kStampFormat = u"%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d";

// One OutputDebugStringW call (or the test sink).
void Write(const std::u16string& text);

}  // namespace debug_trace_detail

// Writes the time stamp, a space and the formatted text.
template <typename... Args>
void DebugOutput(FormatText<Args...> format, const Args&... args) {
  debug_trace_detail::Write(FormatLocalTime(debug_trace_detail::kStampFormat) + u' ' + FormatString(format, args...));
}

// DebugOutput followed by CR LF, in one write so that lines of two threads
// cannot interleave with each other's line ends.
template <typename... Args>
void DebugOutputLine(FormatText<Args...> format, const Args&... args) {
  debug_trace_detail::Write(FormatLocalTime(debug_trace_detail::kStampFormat) + u' ' + FormatString(format, args...) +
                            u"\r\n");
}

// Replaces the debugger output for a test (an empty function restores it);
// returns the one replaced.
using DebugOutputFn = std::function<void(const std::u16string& text)>;
DebugOutputFn SetDebugOutputForTesting(DebugOutputFn fn);

// Marks the scope of a debug output; writes nothing itself.
class CDebugStr {
 public:
  CDebugStr() = default;
  explicit CDebugStr(int32_t flag) : flag_(flag) {}
  virtual ~CDebugStr() = default;

  virtual bool Begin() {
    Leave();
    return true;
  }
  virtual bool Write() { return true; }
  virtual bool End() { return true; }
  virtual CDebugStr& Reset() {
    flag_ = 1;
    return *this;
  }
  virtual void Leave() { End(); }

  int32_t GetFlag() const { return flag_; }

 private:
  int32_t flag_ = 1;
};
