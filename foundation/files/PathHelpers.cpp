/*
 * Works on path texts alone, without asking the system. The separator helpers rewrite strings, the
 * two component getters cut at the position LastComponentSeparator finds, and SafeFileName narrows
 * a name down step by step, with IsDeviceName as its last test.
 */
#include "foundation/files/PathHelpers.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The position of the separator that ends the folder part, after one
// trailing separator is ignored; npos when there is none usable.
size_t LastComponentSeparator(const std::u16string& path, size_t& end) {
  // end is set only for paths longer than one character and excludes the ignored separator.
  // "C:\a\b\" gives end 6 and position 4, hence the name "b" and the folder "C:\a\". "C:\" has
  // nothing before its separator to split and gives npos.
  if (path.size() <= 1) return std::u16string::npos;
  end = path.size();
  if (IsSeparator(path[end - 1])) --end;
  const std::u16string head = path.substr(0, end);
  // A "\" is looked for only when there is no "/" at all: "a/b\c" splits into "a/" and "b\c".
  size_t pos = head.rfind(u'/');
  if (pos == std::u16string::npos) pos = head.rfind(u'\\');
  if (pos == std::u16string::npos || pos + 1 >= end) return std::u16string::npos;
  return pos;
}

}  // namespace

std::u16string& NormalizeDirPath(std::u16string& path) {
  if (path.empty()) return path;
  // Either separator counts as an ending, so "a/" becomes "a\" and not "a\\".
  if (!IsSeparator(path.back())) path.push_back(u'\\');
  return ToBackslashes(path);
}

std::u16string& ToBackslashes(std::u16string& path) {
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  return path;
}

std::u16string ToForwardSlashes(const std::u16string& path) {
  std::u16string out = path;
  const size_t start = out.compare(0, 2, u"\\\\") == 0 ? 2 : 0;
  for (size_t i = start; i < out.size(); ++i) {
    if (out[i] == u'\\') out[i] = u'/';
  }
  return out;
}

bool GetLastPathComponent(const std::u16string& path, std::u16string& name) {
  name.clear();
  size_t end = 0;
  const size_t pos = LastComponentSeparator(path, end);
  if (pos == std::u16string::npos) return false;
  name = path.substr(pos + 1, end - pos - 1);
  return !name.empty();
}

bool GetPathFolder(const std::u16string& path, std::u16string& folder) {
  folder.clear();
  size_t end = 0;
  const size_t pos = LastComponentSeparator(path, end);
  if (pos == std::u16string::npos) return false;
  folder = path.substr(0, pos + 1);
  return true;
}

std::u16string ShortenFileName(const std::u16string& name) {
  const size_t dot = name.rfind(u'.');
  // The limit also keeps head and tail apart: with the dot at 18 the tail starts at 15, behind the
  // 12 kept in front. "abcdefghijklmnopqr.txt" becomes "abcdefghijkl...pqr.txt".
  if (dot == std::u16string::npos || dot <= 17) return name;
  // Never cut a surrogate pair in half: the display text would show garbage.
  size_t head = 12;
  if (IsHighSurrogate(name[head - 1])) --head;
  size_t tail = dot - 3;
  // The head drops a split pair, while the tail takes it in whole and so may keep 4 units before
  // the dot.
  if (tail > 0 && IsHighSurrogate(name[tail - 1])) --tail;
  return name.substr(0, head) + u"..." + name.substr(tail);
}

bool IsDeviceName(const std::u16string& path) {
  // The colon counts as a separator so that "C:con" is caught. The stem ends at the first dot, not
  // the last: "nul.tar.gz" is still "NUL".
  const size_t slash = path.find_last_of(u"\\/:");
  std::u16string stem = path.substr(slash == std::u16string::npos ? 0 : slash + 1);
  stem = stem.substr(0, stem.find(u'.'));
  while (!stem.empty() && stem.back() == u' ') stem.pop_back();
  for (char16_t& c : stem)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  if (stem == u"CON" || stem == u"PRN" || stem == u"AUX" || stem == u"NUL" || stem == u"CONIN$" || stem == u"CONOUT$")
    return true;
  return stem.size() == 4 && (stem.compare(0, 3, u"COM") == 0 || stem.compare(0, 3, u"LPT") == 0) &&
         stem[3] >= u'1' && stem[3] <= u'9';
}

std::u16string SafeFileName(std::u16string_view name) {
  // Tested on the whole name, before the folders are cut off: "..\a.txt" is refused, not reduced
  // to "a.txt". "a..b" is refused as well.
  if (name.find(u"..") != std::u16string_view::npos || name.find(u':') != std::u16string_view::npos) return u"";
  const size_t slash = name.find_last_of(u"\\/");
  std::u16string last(slash == std::u16string_view::npos ? name : name.substr(slash + 1));
  // Windows drops a trailing dot or blank, so the file would get a different name from the one
  // returned.
  if (last.empty() || last == u"." || last.back() == u'.' || last.back() == u' ') return u"";
  for (char16_t c : last) {
    if (c < 0x20 || std::u16string_view(u"<>\"|?*").find(c) != std::u16string_view::npos) return u"";
  }
  if (IsDeviceName(last)) return u"";
  return last;
}
