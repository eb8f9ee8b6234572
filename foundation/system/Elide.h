// Shortening a text so that it fits a width: in the middle, before the file
// extension, or at the end. Measuring is the caller's (a window's font), so
// the rules work without a window and are tested with a fixed-width measure.
// A text stays whole only when it is strictly narrower than the width.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace elide {

using MeasureFn = std::function<int(std::u16string_view)>;

// head + "..." + tail, each side within half of what "..." leaves; empty when
// "..." alone does not fit.
std::u16string Middle(std::u16string_view text, int width, const MeasureFn& measure);
// The first characters of the name + "... " + the extension (from the last
// "."); a text without "." is shortened at its end.
std::u16string BeforeExtension(std::u16string_view text, int width, const MeasureFn& measure);
// The longest prefix that fits with "..." appended; empty when none fits.
std::u16string End(std::u16string_view text, int width, const MeasureFn& measure);

}  // namespace elide
