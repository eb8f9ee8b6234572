/*
 * Measures text by having an element draw it in calculate-only mode, and registers one drop target
 * over an element tree. MeasureWindowText creates a temporary render target, prepares it with
 * BeforePaint and passes it to MeasureText.
 */
#include "controls/helpers/DrawHelpers.h"

#include <ole2.h>

#include <cmath>

#include "platform/kit/SApplication.h"

int ScaleByPercent(int value, int percent) {
  // Adding 0.5 before the floor rounds halves upward: 5 at 150 percent is 7.5 and gives 8, while
  // -5 gives -7.
  return static_cast<int>(std::floor(float(value) * float(percent) / 100.0f + 0.5f));
}

SIZE MeasureText(kit::IRenderTarget* rt, kit::SWindow* window, const std::u16string& text) {
  if (!rt || !window) return SIZE{0, 0};
  kit::CRect rc(0, 0, 10000, 10000);
  // The low four bits hold the centre, right, vertical-centre and bottom flags; with them cleared
  // the text is laid out from the rectangle's origin, so right and bottom are its width and
  // height.
  UINT format = (window->GetTextAlign() & ~0xFu) | DT_CALCRECT;
  window->DrawText(rt, text, rc, format);
  return SIZE{rc.right, rc.bottom};
}

SIZE MeasureWindowText(kit::SWindow* window, const std::u16string& text) {
  if (text.empty() || !window) return SIZE{0, 0};
  kit::SApplication* app = kit::SApplication::getSingletonPtr();
  kit::IRenderFactory* factory = app ? app->GetRenderFactory() : nullptr;
  std::unique_ptr<kit::IRenderTarget> rt = factory ? factory->CreateRenderTarget(0, 0) : nullptr;
  if (!rt) return SIZE{0, 0};
  window->BeforePaint(rt.get());
  return MeasureText(rt.get(), window, text);
}

void RegisterDragDropRecursive(kit::SWindow* element, IDropTarget* target) {
  if (!element || !target) return;
  kit::ISwndContainer* host = element->GetContainer();
  if (!host) return;
  for (size_t i = 0; i < element->GetChildrenCount(); ++i) {
    kit::SWindow* child = element->GetChild(i);
    // A child with children of its own is registered at the end of its own call, so only leaves
    // are registered here.
    if (child->GetChildrenCount()) RegisterDragDropRecursive(child, target);
    else host->RegisterDragDrop(child->GetSwnd(), target);
  }
  host->RegisterDragDrop(element->GetSwnd(), target);
}
