// Scaling and text measurement in an element's own font and text rules.
#pragma once

#include <windows.h>

#include <string>

#include "platform/kit/RenderTarget.h"
#include "platform/kit/SWindow.h"

// floor(value * percent / 100 + 0.5) in single precision.
int ScaleByPercent(int value, int percent);
// The extent of text as the element would draw it (alignment ignored),
// through the element's own text drawing on rt.
SIZE MeasureText(kit::IRenderTarget* rt, kit::SWindow* window, const std::u16string& text);
// The same on a 0 x 0 target from the application's render factory, with
// the element's font and colours applied; 0 x 0 for an empty text or none.
SIZE MeasureWindowText(kit::SWindow* window, const std::u16string& text);
// Registers target for every element of the subtree, leaves through their
// host, depth first, each subtree before its root, the element itself last.
void RegisterDragDropRecursive(kit::SWindow* element, IDropTarget* target);
