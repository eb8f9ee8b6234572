/*
 * Writes text snapshots of host windows and owner-drawn menus into a folder taken from the
 * environment, and does nothing when there is none. A host paint walks the whole element tree into
 * one string, compares it with the last text stored for that window and replaces the file on a
 * difference. Menus have no tree to walk, so their items are gathered one draw at a time and the
 * menu's file is rewritten after each. HostGone and MenusClosed delete the files and forget the
 * stored state.
 */
#include "platform/kit/UiMap.h"

#include <map>

#include "platform/kit/SComboBase.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SItemPanel.h"
#include "platform/kit/SListBox.h"
#include "platform/kit/SProgress.h"
#include "platform/kit/SSliderBar.h"

namespace kit::uimap {
namespace {

const std::u16string& Folder() {
  static const std::u16string* folder = [] {
    char16_t buf[MAX_PATH] = {};
    // The call returns 0 for an unset variable and the needed size, at least MAX_PATH here, for a
    // value that does not fit. Both give an empty folder, which turns the map off.
    DWORD n = GetEnvironmentVariableW(u"ZAVRO_UI_MAP", buf, MAX_PATH);
    return new std::u16string(n > 0 && n < MAX_PATH ? buf : u"");
  }();
  return *folder;
}

// What each window last wrote, so an unchanged paint writes nothing.
std::map<HWND, std::string>& Written() {
  static auto* written = new std::map<HWND, std::string>;
  return *written;
}

std::u16string FileOf(HWND hwnd, const char16_t* prefix) {
  std::u16string hex;
  // Digits are put in front from the lowest up: 0x1a2 grows as "2", "a2", "1a2". The test for an
  // empty string makes a zero handle give "0".
  for (UINT_PTR v = reinterpret_cast<UINT_PTR>(hwnd); v || hex.empty(); v >>= 4)
    hex.insert(hex.begin(), u"0123456789abcdef"[v & 15]);
  return Folder() + u"\\" + prefix + hex + u".txt";
}

// False when the file could not be replaced (a reader holding it open, say):
// the caller then writes it again at the next paint.
bool Replace(const std::u16string& path, const std::string& text) {
  // The temporary file sits beside the target, so the move stays on one volume and is a rename,
  // not a copy.
  const std::u16string temp = path + u".tmp";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &done, nullptr) && done == text.size();
  CloseHandle(file);
  if (ok && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileW(temp.c_str());
  return false;
}

void AppendEscaped(std::string& out, std::u16string_view text) {
  // Comparing single bytes after the conversion works because every byte of a multi-byte UTF-8
  // sequence is 0x80 or above and cannot match these ASCII characters.
  for (char c : ToUtf8(text)) {
    if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
}

void AppendLine(std::string& out, std::u16string_view name, std::u16string_view cls, const RECT& rc,
                const std::string& flags, long row, const std::string& value, std::u16string_view text) {
  AppendEscaped(out, name);
  out += '\t';
  AppendEscaped(out, cls);
  out += '\t' + std::to_string(rc.left) + ',' + std::to_string(rc.top) + ',' + std::to_string(rc.right) + ',' +
         std::to_string(rc.bottom) + '\t' + flags + '\t' + std::to_string(row) + '\t' + value + '\t';
  AppendEscaped(out, text);
  out += '\n';
}

void AppendTree(std::string& out, SWindow& w, long row) {
  // A list item's panel sets the row for itself and everything below it; other elements pass on
  // the row they were given, which starts at -1 at the root.
  if (auto* panel = sobj_cast<SItemPanel>(&w)) row = long(panel->GetItemIndex());
  const bool visible = w.IsVisible(false);
  std::string flags = visible ? "V" : "";
  if (w.IsDisabled(true)) flags += 'D';
  if (w.IsChecked()) flags += 'C';
  std::string value;
  std::u16string text = w.GetWindowText();
  if (auto* combo = sobj_cast<SComboBase>(&w)) {
    value = std::to_string(combo->GetCurSel());
    // With a selection the text is the selected entry's; without one the window text stays.
    if (combo->GetCurSel() >= 0) text = combo->GetLBText(combo->GetCurSel());
  } else if (auto* list = sobj_cast<SListBox>(&w)) {
    value = std::to_string(list->GetCurSel());
  } else if (auto* progress = sobj_cast<SProgress>(&w)) {
    value = std::to_string(progress->GetValue());
  } else if (auto* slider = sobj_cast<SSliderBar>(&w)) {
    value = std::to_string(slider->GetValue());
  }
  AppendLine(out, w.GetName(), w.GetObjectClass(), w.GetWindowRect(), flags, row, value, text);
  if (!visible) return;
  if (auto* list = sobj_cast<SListBox>(&w)) {
    const CRect view = list->GetWindowRect();
    for (int i = 0; i < list->GetCount(); ++i) {
      const CRect rc = list->GetItemRect(i);
      // With a view from 100 to 200, a row from 190 to 210 is left out, while one from 180 to 200
      // is listed.
      if (rc.top < view.top || rc.bottom > view.bottom) continue;  // not wholly in view
      AppendLine(out, w.GetName(), u"listbox-row", rc, i == list->GetCurSel() ? "VC" : "V", i, std::to_string(i),
                 list->GetText(i));
    }
  }
  for (size_t i = 0; i < w.GetChildrenCount(); ++i) AppendTree(out, *w.GetChild(i), row);
}

struct MenuItem {
  RECT rc;
  UINT id;
  std::u16string text;
  bool grayed, selected;
};

std::map<HWND, std::map<UINT, MenuItem>>& Menus() {
  static auto* menus = new std::map<HWND, std::map<UINT, MenuItem>>;
  return *menus;
}

}  // namespace

bool Enabled() { return !Folder().empty(); }

void HostPainted(SHostWnd& host) {
  if (!Enabled() || !host.m_hWnd || !IsWindowVisible(host.m_hWnd)) return;
  std::string text = "host\t";
  AppendEscaped(text, host.GetLayoutId());
  text += '\t';
  AppendEscaped(text, host.GetTitle());
  text += '\n';
  AppendTree(text, *host.GetRoot(), -1);
  // The first paint creates an empty entry here, which differs from any built text and so forces a
  // write. HostGone relies on the entry to know that a file may exist.
  std::string& last = Written()[host.m_hWnd];
  if (last == text) return;
  // Kept only once it is on disk: a map left stale would stay so until the
  // window changes again.
  if (Replace(FileOf(host.m_hWnd, u""), text)) last = std::move(text);
}

void HostGone(HWND hwnd) {
  if (!Enabled()) return;
  auto it = Written().find(hwnd);
  if (it == Written().end()) return;
  // Forgetting the text matters as much as deleting the file: a window shown again with the same
  // content must differ from the entry to be written.
  Written().erase(it);
  DeleteFileW(FileOf(hwnd, u"").c_str());
}

void MenuItemDrawn(HDC dc, const RECT& item, UINT id, const std::u16string& text, bool grayed, bool selected) {
  if (!Enabled()) return;
  HWND menu = WindowFromDC(dc);
  if (!menu) return;
  auto& items = Menus()[menu];
  // Keyed by command id, so redrawing an item updates its entry, and items with the same id share
  // one. The file lists items in id order, not in their order on screen.
  items[id] = MenuItem{item, id, text, grayed, selected};
  std::string out = "host\tmenu\t\n";
  for (auto& [key, it] : items)
    AppendLine(out, u"", u"menuitem", it.rc, std::string("V") + (it.grayed ? "D" : "") + (it.selected ? "C" : ""), -1,
               std::to_string(it.id), it.text);
  Replace(FileOf(menu, u"menu-"), out);
}

void MenusClosed() {
  if (!Enabled()) return;
  // The file names are derived from the map's keys, so the files go before the map is cleared.
  for (auto& [menu, items] : Menus()) DeleteFileW(FileOf(menu, u"menu-").c_str());
  Menus().clear();
}

}  // namespace kit::uimap
