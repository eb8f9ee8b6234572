// Client versions compared as numbers: dotted parts, part by part, a missing
// part counting as 0 ("1000" is newer than "203", "2.10" newer than "2.9").
// A version that is empty or has anything but digits and dots never counts
// as newer, and nothing counts as newer than it.
#pragma once

#include <string>

bool IsNewerVersion(const std::u16string& latest, const std::u16string& current);
