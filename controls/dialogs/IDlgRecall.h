// What the dialog stack knows of a dialog: it can be closed (result 100) and
// it has a window handle (null before its window exists).
#pragma once

#include <windows.h>

class IDlgRecall {
 public:
  virtual ~IDlgRecall() = default;
  virtual int Close() = 0;
  virtual HWND GetHwnd() = 0;
};
