/*
 * Screens raw bytes by leading mark and layout, and hands back a view into the caller's bytes,
 * uncopied.
 */
#include "engine/readers/Utf8Candidate.h"

#include "engine/charset/Charset.h"

bool Utf8Candidate(std::string_view bytes, std::string_view& text) {
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return false;
  if (DetectUnmarkedUtf16(bytes) >= 0) return false;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  text = bytes;
  return true;
}
