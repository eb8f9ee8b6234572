// The text a date cell reads as, the same from both workbook readers:
// "2005-03-07", with the time of day after it when the cell's format shows
// one ("2005-03-07 3:16").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// "2005-03-07". A month or day out of range becomes 1, a year before 1602
// becomes 1602.
std::string MakeDateText(int year, int month, int day);
std::u16string MakeDateTextW(int year, int month, int day);
// The same with a time of day after it ("2005-03-07 3:16"); the date alone
// for an empty time.
std::u16string MakeDateTimeTextW(int year, int month, int day, std::string_view time);
// MakeDateTimeTextW's text as bytes into out (at least 64 bytes), for a
// reader that makes one per cell; the time is cut after 32 bytes. Returns
// its length.
size_t WriteDateTimeText(int year, int month, int day, std::string_view time, char* out);
