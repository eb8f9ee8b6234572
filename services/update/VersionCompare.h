// Client versions compared as numbers: the leading dotted numbers, part by
// part, a missing part counting as 0 ("1000" is newer than "203", "2.10"
// newer than "2.9"). Whatever follows them is a suffix, and a version with a
// suffix is lower than the same numbers without one ("2.0.4b" < "2.0.4").
// The update check and the bottom bar's update button both ask here.
#pragma once

#include <string>

// <0, 0 or >0 as a is lower than, the same as or higher than b. A text that
// does not start with a digit is lower than every version and equal to any
// other such text.
int CompareVersions(const std::u16string& a, const std::u16string& b);

// Whether latest is worth offering over current: a plain version (digits and
// dots only, a pre-release "2.0.4b" never is) higher than current, which
// must itself be a version.
bool IsNewerVersion(const std::u16string& latest, const std::u16string& current);
