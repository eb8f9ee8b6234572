// A passive map of what the program shows, for tests that drive it from
// another process with real input. When the environment variable
// ZAVRO_UI_MAP names a folder, every shown host window writes
// <folder>\<hwnd in hex>.txt after it paints (only when the text changed),
// and every open owner-drawn menu writes <folder>\menu-<hwnd>.txt; a window
// that hides or goes removes its file. Files are replaced whole (a temporary
// file renamed into place), so a reader never sees half of one. Without the
// variable nothing is walked or written.
//
// UTF-8, one line an entry, fields split by tabs (tabs, line breaks and
// backslashes in texts written as \t, \n, \\):
//   host  <layout id>  <title>        ("menu" for a menu)
//   <name>  <class>  <left,top,right,bottom>  <flags>  <row>  <value>  <text>
// Rectangles are in the window's client coordinates. Flags: V shown (with
// its ancestors), D disabled (itself or an ancestor), C checked (a menu
// item: the one under the pointer). row is the
// list row an element belongs to (-1 outside rows); a list box's rows in
// view are entries of class "listbox-row" named after the list. value: a progress
// bar's or slider's value, a combo's or list box's selected row, a menu
// item's command id; empty otherwise. A hidden element is listed, its
// children are not.
#pragma once

#include <windows.h>

#include <string>

namespace kit {

class SHostWnd;

namespace uimap {

// True when ZAVRO_UI_MAP names a folder (read once).
bool Enabled();
// The host painted: its map is written when it is shown and changed.
void HostPainted(SHostWnd& host);
// The host was hidden or destroyed.
void HostGone(HWND hwnd);
// An owner-drawn menu item was drawn on the menu window that dc paints.
void MenuItemDrawn(HDC dc, const RECT& item, UINT id, const std::u16string& text, bool grayed, bool selected);
// Tracking ended: the menus' files go.
void MenusClosed();

}  // namespace uimap
}  // namespace kit
