/*
 * Writes dates as text through one routine, WriteDateText, so each form gets the same clamping and
 * zero padding. The string makers fill a stack buffer and copy it out; the wide ones widen the
 * narrow text character by character.
 */
#include "engine/readers/DateText.h"

#include <algorithm>
#include <charconv>

namespace {

void ClampDate(int& year, int& month, int& day) {
  if (month < 1 || month > 12) month = 1;
  if (day < 1 || day > 31) day = 1;
  if (year < 1602) year = 1602;
}

// "y-mm-dd" into out (at least 24 bytes); returns its length.
size_t WriteDateText(int year, int month, int day, char* out) {
  ClampDate(year, month, day);
  // The longest int year has 10 digits, so a date takes at most 16 bytes: the year, then twice a
  // dash and two digits.
  char* p = std::to_chars(out, out + 12, year).ptr;
  for (const int part : {month, day}) {
    *p++ = '-';
    if (part < 10) *p++ = '0';
    p = std::to_chars(p, p + 3, part).ptr;
  }
  return static_cast<size_t>(p - out);
}

}  // namespace

size_t WriteDateTimeText(int year, int month, int day, std::string_view time, char* out) {
  size_t n = WriteDateText(year, month, day, out);
  if (!time.empty()) {
    out[n++] = ' ';
    // At most 16 + 1 + 32 = 49 bytes are written, inside the 64 asked for.
    n += time.copy(out + n, std::min<size_t>(time.size(), 32));
  }
  return n;
}

std::string MakeDateText(int year, int month, int day) {
  char text[24];
  return std::string(text, WriteDateText(year, month, day, text));
}

std::u16string MakeDateTextW(int year, int month, int day) {
  const std::string narrow = MakeDateText(year, month, day);
  return std::u16string(narrow.begin(), narrow.end());  // ASCII only
}

std::u16string MakeDateTimeTextW(int year, int month, int day, std::string_view time) {
  char text[64];
  const size_t n = WriteDateTimeText(year, month, day, time, text);
  return std::u16string(text, text + n);  // ASCII only
}
