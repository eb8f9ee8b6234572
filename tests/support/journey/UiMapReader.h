// Reads the UI map the program writes when ZAVRO_UI_MAP names a folder
// (platform/kit/UiMap.h gives the format): the shown windows with their
// elements, as the program last painted them. Reading is all the test does:
// it never sends the program a message.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace journey {

struct UiElement {
  HWND host = nullptr;
  std::u16string name, cls;
  RECT rc{};  // the host's client coordinates
  bool visible = false, disabled = false, checked = false;
  long row = -1;
  std::u16string value, text;

  // The middle of the element on the screen, as the host stands now.
  POINT ScreenCentre() const;
  RECT ScreenRect() const;
  bool Shown() const { return visible && rc.right > rc.left && rc.bottom > rc.top; }
  int Value() const;  // value as a number, -1 when none
};

struct UiWindow {
  HWND hwnd = nullptr;
  std::u16string name;  // the layout id ("LAYOUT:XML_MAINWND"; "menu" for a menu)
  std::u16string title;
  std::vector<UiElement> elements;

  // The first shown element of that name (in that row when row >= 0), else
  // the first hidden one.
  const UiElement* Find(std::u16string_view element, long row = -1) const;
  // Every element of that name.
  std::vector<const UiElement*> FindAll(std::u16string_view element) const;
  // Whether any shown element's text contains the text.
  bool ShowsText(std::u16string_view text) const;
  const UiElement* FindText(std::u16string_view text) const;
};

class UiMap {
 public:
  // Reads the folder now: the windows that are still shown.
  static UiMap Read(const std::u16string& folder);
  const std::vector<UiWindow>& Windows() const { return windows_; }
  // The shown window made from that layout, by its id with or without the
  // type ("XML_MAINWND"); the topmost in z order when several are.
  const UiWindow* Window(std::u16string_view name) const;
  // The topmost shown window (in z order) that holds a shown element of that
  // name; with its element.
  const UiElement* Find(std::u16string_view element, long row = -1) const;
  // The topmost shown element of that class whose text is text (a
  // drop-down's "listbox-row", a "menuitem").
  const UiElement* FindItem(std::u16string_view cls, std::u16string_view text) const;
  // The open menu, if any.
  const UiWindow* Menu() const;
  // A text dump for failure messages.
  std::string Describe() const;

 private:
  std::vector<UiWindow> windows_;  // topmost first
};

}  // namespace journey
