// The host's own timer ids, above any id an application picks.
#pragma once

#include <windows.h>

namespace kit::hostwnd_detail {
constexpr UINT_PTR kElementTimerBase = UINT_PTR(1) << 40;
constexpr UINT_PTR kTimelineTimer = UINT_PTR(1) << 41;
constexpr UINT kTimelinePeriod = 10;
}  // namespace kit::hostwnd_detail
