#include "foundation/trace/DebugTrace.h"

#include <windows.h>

#include <mutex>

namespace {

// Plain values without Win32 in their destructors: safe as statics.
std::mutex g_sink_mutex;
DebugOutputFn g_sink;

}  // namespace

namespace debug_trace_detail {

void Write(const std::u16string& text) {
  DebugOutputFn sink;
  {
    std::lock_guard<std::mutex> lock(g_sink_mutex);
    sink = g_sink;
  }
  if (sink) {
    sink(text);
  } else {
    OutputDebugStringW(text.c_str());
  }
}

}  // namespace debug_trace_detail

DebugOutputFn SetDebugOutputForTesting(DebugOutputFn fn) {
  std::lock_guard<std::mutex> lock(g_sink_mutex);
  DebugOutputFn previous = std::move(g_sink);
  g_sink = std::move(fn);
  return previous;
}
