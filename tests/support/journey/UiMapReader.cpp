/*
 * Turns a folder of text files, one per window, into a searchable picture of what is on the
 * screen. Read parses each file whose name holds the handle of a window still visible and puts the
 * results in z order, so the searches over the map meet the topmost window first. The element and
 * window pointers they return point into the map, which must outlive them. ScreenCentre and
 * ScreenRect ask the system anew where the host stands, so they follow a window moved since the
 * reading.
 */
#include "tests/support/journey/UiMapReader.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

namespace journey {
namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
  // Starting with one field keeps empty ones in place: a line ending in a tab still gives a last,
  // empty field, and an empty line gives one field.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

// Runs after the split at tabs, so an escaped tab inside a text never cuts a field in two.
std::u16string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end stays as it is; before any letter but t, n and r the
    // backslash is dropped, so a doubled one becomes one.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return testsupport::ToUtf16(out);
}

RECT ParseRect(const std::string& text) {
  LONG v[4] = {};
  const char* p = text.c_str();
  // A missing number becomes 0, as strtol reads nothing at the end of the text: "10,20,110" gives
  // a bottom of 0, and such an element does not count as shown.
  for (LONG& x : v) {
    char* end = nullptr;
    x = LONG(std::strtol(p, &end, 10));
    p = *end == ',' ? end + 1 : end;
  }
  return RECT{v[0], v[1], v[2], v[3]};
}

// The digits between the prefix and the first dot are read as lower-case hex: "1a2.txt" gives
// 0x1a2. Any other character, or no digits at all, gives null.
HWND HwndFromFileName(const std::u16string& name, std::u16string_view prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return nullptr;
  UINT_PTR v = 0;
  for (size_t i = prefix.size(); i < name.size() && name[i] != u'.'; ++i) {
    char16_t c = name[i];
    int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
    if (d < 0) return nullptr;
    v = v * 16 + UINT_PTR(d);
  }
  return reinterpret_cast<HWND>(v);
}

bool ParseWindow(HWND hwnd, const std::string& bytes, UiWindow& out) {
  out.hwnd = hwnd;
  size_t start = 0;
  bool first = true;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::vector<std::string> f = SplitTabs(bytes.substr(start, end - start));
    start = end + 1;
    // The first line must be the host line, or the whole file is refused. Later lines with fewer
    // than seven fields are skipped one by one, and the rest still count.
    if (first) {
      if (f.size() < 3 || f[0] != "host") return false;
      out.name = Unescape(f[1]);
      out.title = Unescape(f[2]);
      first = false;
      continue;
    }
    if (f.size() < 7) continue;
    UiElement e;
    e.host = hwnd;
    e.name = Unescape(f[0]);
    e.cls = Unescape(f[1]);
    e.rc = ParseRect(f[2]);
    e.visible = f[3].find('V') != std::string::npos;
    e.disabled = f[3].find('D') != std::string::npos;
    e.checked = f[3].find('C') != std::string::npos;
    e.row = std::strtol(f[4].c_str(), nullptr, 10);
    e.value = Unescape(f[5]);
    e.text = Unescape(f[6]);
    out.elements.push_back(std::move(e));
  }
  // An empty file never reaches a host line and so fails here.
  return !first;
}

BOOL CALLBACK CollectZOrder(HWND hwnd, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}

}  // namespace

POINT UiElement::ScreenCentre() const {
  POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(host, &pt);
  return pt;
}

RECT UiElement::ScreenRect() const {
  POINT a{rc.left, rc.top}, b{rc.right, rc.bottom};
  ClientToScreen(host, &a);
  ClientToScreen(host, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

int UiElement::Value() const {
  if (value.empty()) return -1;
  return std::atoi(testsupport::ToUtf8(value).c_str());
}

const UiElement* UiWindow::Find(std::u16string_view element, long row) const {
  // The first hidden match is only kept as a fallback, so a caller that means to click must still
  // check Shown.
  const UiElement* hidden = nullptr;
  for (const UiElement& e : elements)
    if (e.name == element && (row < 0 || e.row == row)) {
      if (e.Shown()) return &e;
      if (!hidden) hidden = &e;
    }
  return hidden;
}

std::vector<const UiElement*> UiWindow::FindAll(std::u16string_view element) const {
  std::vector<const UiElement*> all;
  for (const UiElement& e : elements)
    if (e.name == element) all.push_back(&e);
  return all;
}

const UiElement* UiWindow::FindText(std::u16string_view text) const {
  for (const UiElement& e : elements)
    if (e.visible && e.text.find(text) != std::u16string::npos) return &e;
  return nullptr;
}

bool UiWindow::ShowsText(std::u16string_view text) const { return FindText(text) != nullptr; }

UiMap UiMap::Read(const std::u16string& folder) {
  std::vector<HWND> zorder;
  EnumWindows(&CollectZOrder, LPARAM(&zorder));
  std::map<HWND, UiWindow> found;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + u"\\*.txt").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string name = fd.cFileName;
      HWND hwnd = HwndFromFileName(name, u"menu-");
      // A menu's file carries its prefix, whose "m" is no hex digit, so the two readings cannot be
      // mistaken for each other.
      if (!hwnd) hwnd = HwndFromFileName(name, u"");
      // Files of closed or hidden windows are passed over. In this do-while, continue still runs
      // FindNextFileW, so the loop moves on.
      if (!hwnd || !IsWindow(hwnd) || !IsWindowVisible(hwnd)) continue;
      UiWindow w;
      if (ParseWindow(hwnd, testsupport::ReadFileBytes(folder + u"\\" + name), w)) found[hwnd] = std::move(w);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  UiMap map;
  // The folder gives files in no useful order, so the list taken from EnumWindows sets it. A
  // parsed window that is not in that list is left out.
  for (HWND hwnd : zorder) {
    auto it = found.find(hwnd);
    if (it != found.end()) map.windows_.push_back(std::move(it->second));
  }
  return map;
}

const UiWindow* UiMap::Window(std::u16string_view name) const {
  for (const UiWindow& w : windows_) {
    // "LAYOUT:XML_MAINWND" answers to "XML_MAINWND" as well.
    const size_t colon = w.name.find(u':');
    if (w.name == name || (colon != std::u16string::npos && std::u16string_view(w.name).substr(colon + 1) == name))
      return &w;
  }
  return nullptr;
}

// Unlike the search within one window, this never returns a hidden element: a hidden match in the
// top window lets the search go on to the windows beneath.
const UiElement* UiMap::Find(std::u16string_view element, long row) const {
  for (const UiWindow& w : windows_)
    for (const UiElement& e : w.elements)
      if (e.name == element && e.Shown() && (row < 0 || e.row == row)) return &e;
  return nullptr;
}

const UiElement* UiMap::FindItem(std::u16string_view cls, std::u16string_view text) const {
  for (const UiWindow& w : windows_)
    for (const UiElement& e : w.elements)
      if (e.cls == cls && e.text == text && e.Shown()) return &e;
  return nullptr;
}

const UiWindow* UiMap::Menu() const { return Window(u"menu"); }

// An element named "item" with the text "Save" in row 2 is written as [item=Save#2]; those with
// neither name nor text are left out.
std::string UiMap::Describe() const {
  std::string out;
  for (const UiWindow& w : windows_) {
    out += "window " + testsupport::ToUtf8(w.name) + " \"" + testsupport::ToUtf8(w.title) + "\":";
    for (const UiElement& e : w.elements)
      if (e.Shown() && (!e.name.empty() || !e.text.empty()))
        out += " [" + testsupport::ToUtf8(e.name) + (e.text.empty() ? "" : "=" + testsupport::ToUtf8(e.text)) +
               (e.row >= 0 ? "#" + std::to_string(e.row) : "") + "]";
    out += "\n";
  }
  return out.empty() ? "no window shown\n" : out;
}

}  // namespace journey
