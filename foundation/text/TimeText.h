// Time texts: the local time stamp of the trace and of temporary names,
// durations between tick counts, and 64-bit time values as local time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "foundation/text/FormatString.h"

// A format of the seven parts of a local time, in the order below.
using LocalTimeFormat = FormatText<uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t>;

// The current local time formatted with year, month, day, hour, minute,
// second and millisecond in that order, e.g. "%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d".
std::u16string FormatLocalTime(LocalTimeFormat format);

// "%.2d-%.2d-%.2d.%.3d" of hours (not wrapped at 24), minutes, seconds, ms.
std::u16string FormatDuration(uint32_t milliseconds);
// FormatDuration of the distance between two tick counts.
std::u16string FormatElapsed(uint32_t a, uint32_t b);
std::string FormatDurationA(uint32_t milliseconds);
std::string FormatElapsedA(uint32_t a, uint32_t b);

// "%Y-%m-%d#%H-%M-%S" of the value's local time; empty when it has none.
std::u16string FormatTimeValue(int64_t value);
// The current local time as "%Y%m%d#%H-%M-%S", or "Error,GetDateTime".
std::u16string GetDateTime();
// The current time value, checked to have a local time; on failure false
// and, with show_error set, a message box "ErrorCode:%u".
bool GetLocalTimeValue(int64_t& value, bool show_error);
// The time value of a local time; month 0 is taken as January. -1 when the
// local time cannot be represented.
int64_t MakeTimeValue(int year, int month, int day, int hour, int minute, int second);
// True when the value converts to local time.
bool TimeValueToTm(int64_t value, std::tm& out);

// Thin wrappers of the runtime's 64-bit time calls.
int64_t Time64();
bool LocalTime64(int64_t value, std::tm& out);
int64_t MakeTime64(std::tm& local);
