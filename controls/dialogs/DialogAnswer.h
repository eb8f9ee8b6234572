// DialogAnswer: what a modal dialog's run gives back (DoModal's result, the
// code EndDialog ends it with). The numbers are the window kit's: a click on
// a widget of id 1, 2 or 8 ends a dialog with that id.
#pragma once

#include <windows.h>

enum DialogAnswer : INT_PTR {
  kAnswerOk = 1,  // OK; a job dialog's job succeeded
  kAnswerNo = 2,  // No or cancel; a job dialog's job was cancelled
  // The close button or Escape; a job dialog's job failed or its window
  // closed.
  kAnswerClosed = 8,
  kAnswerClosedByStack = 100,  // closed by the dialog stack (CMgrDlgStack)
};
