/*
 * Translates between the program's input and the page's terms and keeps no state of its own. The
 * caller passes in the mask of pressed buttons and takes the new mask from the command. The
 * scripts are only built here, for the caller to run; the cursor script's answer is a CSS name
 * that CursorTypeFor turns into a number.
 */
#include "platform/modules/node/ViewInput.h"

#include <map>

#include "platform/modules/include/WkeInterfaces.h"

namespace node {
namespace {

constexpr UINT kLeft = 1, kRight = 2, kMiddle = 4;

}  // namespace

MouseCommand MouseCommandFor(UINT message, UINT flags, UINT buttons) {
  MouseCommand c;
  c.valid = true;
  // A message that is not handled leaves with this mask unchanged and valid false.
  c.buttons = buttons;
  auto press = [&](const char* button, UINT bit, int clicks) {
    c.type = "mousePressed";
    c.button = button;
    // Only the button's own bit changes, so others stay held: with left down (1), pressing right
    // gives 1 | 2 = 3, and releasing left then gives 3 & ~1 = 2.
    c.buttons = buttons | bit;
    c.clicks = clicks;
  };
  auto release = [&](const char* button, UINT bit) {
    c.type = "mouseReleased";
    c.button = button;
    c.buttons = buttons & ~bit;
    c.clicks = 1;
  };
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
      c.type = "mouseMoved";
      // The flags say what is held now; a release outside the view is seen here.
      c.buttons = ((flags & WKE_LBUTTON) ? kLeft : 0) | ((flags & WKE_RBUTTON) ? kRight : 0) |
                  ((flags & WKE_MBUTTON) ? kMiddle : 0);
      // The protocol takes one button name per event, so left goes before right and right before
      // middle: a mask of 6 is named "right".
      c.button = (c.buttons & kLeft) ? "left" : (c.buttons & kRight) ? "right" : (c.buttons & kMiddle) ? "middle" : "none";
      break;
    case WM_LBUTTONDOWN: press("left", kLeft, 1); break;
    // Windows sends this message in place of the second button-down, so it is a press too, with a
    // click count of 2.
    case WM_LBUTTONDBLCLK: press("left", kLeft, 2); break;
    case WM_RBUTTONDOWN: press("right", kRight, 1); break;
    case WM_RBUTTONDBLCLK: press("right", kRight, 2); break;
    case WM_MBUTTONDOWN: press("middle", kMiddle, 1); break;
    case WM_MBUTTONDBLCLK: press("middle", kMiddle, 2); break;
    case WM_LBUTTONUP: release("left", kLeft); break;
    case WM_RBUTTONUP: release("right", kRight); break;
    case WM_MBUTTONUP: release("middle", kMiddle); break;
    default: c.valid = false;
  }
  return c;
}

// Only control and shift are read from the flags; both together give 2 | 8 = 10.
int Modifiers(UINT flags) { return ((flags & WKE_CONTROL) ? 2 : 0) | ((flags & WKE_SHIFT) ? 8 : 0); }

std::string KeyNameFor(UINT vk) {
  static const std::map<UINT, const char*> kNames = {
      {VK_BACK, "Backspace"}, {VK_TAB, "Tab"},        {VK_RETURN, "Enter"},  {VK_ESCAPE, "Escape"},
      {VK_PRIOR, "PageUp"},   {VK_NEXT, "PageDown"},  {VK_END, "End"},       {VK_HOME, "Home"},
      {VK_LEFT, "ArrowLeft"}, {VK_UP, "ArrowUp"},     {VK_RIGHT, "ArrowRight"}, {VK_DOWN, "ArrowDown"},
      {VK_INSERT, "Insert"},  {VK_DELETE, "Delete"},  {VK_SHIFT, "Shift"},   {VK_CONTROL, "Control"},
      {VK_MENU, "Alt"}};
  auto it = kNames.find(vk);
  // The empty answer marks a key without an entry, such as a letter.
  return it == kNames.end() ? std::string() : it->second;
}

std::string CursorScript(double x, double y) {
  // A cursor set by the page's style wins. For "auto" the script does what a browser would: a link
  // gives the hand, a text field or editable element the I-beam. The empty answer, also given
  // where there is no element, becomes 0 in CursorTypeFor.
  return "(function(x,y){var e=document.elementFromPoint(x,y);if(!e)return '';"
         "var c=getComputedStyle(e).cursor;if(c&&c!=='auto')return c;"
         "if(e.closest&&e.closest('a[href]'))return 'pointer';"
         "if(e.tagName==='TEXTAREA'||e.isContentEditable||(e.tagName==='INPUT'&&"
         "/^(text|search|email|url|tel|password|number|)$/.test(e.type)))return 'text';return '';})(" +
         std::to_string(x) + "," + std::to_string(y) + ")";
}

int CursorTypeFor(const std::string& css) {
  static const std::map<std::string, int> kTypes = {
      {"crosshair", 1},  {"pointer", 2},     {"text", 3},         {"vertical-text", 3}, {"wait", 4},
      {"progress", 4},   {"help", 5},        {"e-resize", 6},     {"n-resize", 7},      {"ne-resize", 8},
      {"nw-resize", 9},  {"s-resize", 10},   {"se-resize", 11},   {"sw-resize", 12},    {"w-resize", 13},
      {"ns-resize", 14}, {"ew-resize", 15},  {"nesw-resize", 16}, {"nwse-resize", 17},  {"col-resize", 18},
      {"row-resize", 19}, {"move", 29},      {"all-scroll", 29}};
  auto it = kTypes.find(css);
  // CSS names without an entry, such as "grab", fall back to the arrow.
  return it == kTypes.end() ? 0 : it->second;
}

std::string CaretScript() {
  // Takes the last rectangle of the selection, and without one the box of the focused element. A
  // collapsed selection has no width, so the width is raised to at least 1; four zeros mean there
  // is no caret to place.
  return "(function(){var e=document.activeElement,r=null,s=window.getSelection();"
         "if(s&&s.rangeCount){var l=s.getRangeAt(0).getClientRects();if(l.length)r=l[l.length-1];}"
         "if(!r&&e&&e!==document.body)r=e.getBoundingClientRect();"
         "if(!r)return [0,0,0,0];return [r.left,r.top,Math.max(1,r.width),r.height];})()";
}

}  // namespace node
