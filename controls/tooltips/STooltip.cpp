/*
 * Breaks the tip's text into lines and finds the place above its element, both as steps of the
 * base window's UpdateTip and Show.
 */
#include "controls/tooltips/STooltip.h"

#include "names/ResourceNames.h"

STooltip::STooltip(UINT showDelay) : STooltipWnd(names::ResourceNames.LAYOUT.XML_TOOL_TIP, showDelay) {}

STooltip::~STooltip() {
  // The window goes with its holder; it must not outlive the object.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

std::u16string STooltip::BreakText(const std::u16string& text) {
  std::u16string joined;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
      joined += u'\n';
      ++i;
    } else {
      joined += text[i];
    }
  }
  std::u16string out;
  for (size_t i = 0; i < joined.size(); ++i) {
    // The count runs over the joined text and an explicit break does not restart it: 120
    // characters get breaks before indexes 50 and 100.
    if (i > 0 && i % 50 == 0) out += u'\n';
    out += joined[i];
  }
  return out;
}

RECT STooltip::PlaceShown(const RECT& sized) {
  kit::CRect el = GetElementRect();
  POINT topLeft{el.left, el.top}, bottomRight{el.right, el.bottom};
  if (HWND host = GetElementHost()) {
    ::ClientToScreen(host, &topLeft);
    ::ClientToScreen(host, &bottomRight);
  }
  int w = sized.right - sized.left, h = sized.bottom - sized.top;
  // Centred on the element: edges at 100 and 200 with a tip 60 wide give left 120.
  int left = (topLeft.x + bottomRight.x) / 2 - w / 2;
  int bottom = topLeft.y - 2;
  return RECT{left, bottom - h, left + w, bottom};
}
