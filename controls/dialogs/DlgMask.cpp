/*
 * Works out the screen rectangle of a dialog's mask from the parent window's own rectangle and its
 * reply to kMsgMaskShape.
 */
#include "controls/dialogs/DlgMask.h"

RECT ComputeMaskRect(HWND parent, POINT& round) {
  bool layered = (GetWindowLongPtrW(parent, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  bool answered = false;
  MaskShapeInfo info;
  // SendMessageW returns only after the parent has handled the message, so pointers to these
  // locals stay valid.
  SendMessageW(parent, kMsgMaskShape, reinterpret_cast<WPARAM>(&answered), reinterpret_cast<LPARAM>(&info));
  RECT rc{};
  GetWindowRect(parent, &rc);
  if (info.hasMargins) {
    rc.left -= info.marginLeft, rc.top -= info.marginTop;
    rc.right += info.marginRight, rc.bottom += info.marginBottom;
  } else if (!layered && !answered) {
    // A plain window's shadow-less frame: the mask reaches a little past it.
    InflateRect(&rc, 7, 7);
  }
  round = POINT{info.roundWidth, info.roundHeight};
  return rc;
}
