// SEdit ("edit"): the kit's text box, drawn by the kit itself like every
// other element (no child window): one line or many (multiLines, wrapped at
// the width), read-only, digits only, a maximum length, cue text shown while
// it is empty and unfocused, selection by mouse, Shift+keys, Ctrl+A and a
// double click on a word, a blinking caret, cut/copy/paste through the
// clipboard, and input from the keyboard and the input method (WM_CHAR with
// surrogate pairs, WM_IME_CHAR, finished compositions).
//
// Each change of the text raises EVT_RE_NOTIFY once with iNotify 768 (the
// value of Win32's EN_CHANGE); setting the text it already has raises none.
#pragma once

#include <functional>
#include <vector>

#include "platform/kit/EditBuffer.h"
#include "platform/kit/SWindow.h"

namespace kit {

enum EditEventId { EVT_RE_NOTIFY = 16000 };
constexpr int kEditNotifyChange = 0x0300;

struct EventRENotify : EventArgs {
  EventRENotify(SWindow* sender, int code) : EventArgs(sender, EVT_RE_NOTIFY), iNotify(code) {}
  int iNotify;
};

class SEdit : public SWindow {
  KIT_CLASS_NAME(SEdit, SWindow, u"edit")
 public:
  SEdit();
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  // The program's text goes in as given (no input rules, as with a Win32
  // edit) and the caret goes to the start.
  void SetWindowText(const std::u16string& text) override;
  // The same, keeping caret and selection (clamped to the new length).
  void SetWindowTextKeepSel(const std::u16string& text);
  // UTF-16 positions; -1 as end means the end of the text.
  void SetSel(int start, int end);
  void GetSel(int& start, int& end) const;
  int GetCaretPos() const { return int(buf_.Caret()); }
  std::u16string GetSelText() const { return buf_.SelectedText(); }
  // Replaces the selection under the input rules; false when refused.
  bool ReplaceSel(const std::u16string& text);

  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return readOnly_; }
  void SetNumberOnly(bool numberOnly);
  bool IsNumberOnly() const { return numberOnly_; }
  // 0: no limit.
  void SetMaxLength(int length);
  int GetMaxLength() const { return maxLength_; }
  bool IsMultiLine() const { return multiLines_; }
  void SetCueText(const std::u16string& text);
  const std::u16string& GetCueText() const { return cueText_; }
  void SetCueColor(SColor color);
  // True while the cue text is what the edit shows.
  bool ShowsCue() const;

  // Clipboard commands (Ctrl+C, Ctrl+X, Ctrl+V); false when nothing happened.
  bool Copy();
  bool Cut();
  bool Paste();
  // One step back (Ctrl+Z); undoing again redoes it. Characters typed in a
  // row are one step; the program's own text clears it.
  bool Undo();
  bool CanUndo() const;

  // The text position nearest a point in host coordinates.
  size_t PositionFromPoint(POINT pt);
  // The caret's rectangle in host coordinates.
  CRect GetCaretRect();
  // The first line shown and the horizontal scroll, for tests and tools.
  int GetScrollX() const { return scrollX_; }
  int GetScrollY() const { return scrollY_; }

  void OnPaint(IRenderTarget* rt) override;
  bool OnImeResult(const std::u16string& text) override;
  bool GetImeCaretRect(CRect& rc) const override;
  const char16_t* GetCursorId() const override { return IDC_IBEAM; }

 protected:
  BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  void OnLButtonDblClk(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnTimer(char id) override;
  void OnSetFocus() override;
  void OnKillFocus() override;
  SIZE GetContentSize(int maxWidth) override;
  void OnInitFinished(pugi::xml_node node) override;
  // Where the text is drawn: the client rectangle less the padding.
  CRect GetTextRect() const;
  SColor cueColor_{0x99, 0x99, 0x99, 255};

 private:
  struct Line {
    size_t start, end;  // end: before the line break
  };
  void SyncRules();
  void UpdateLines();
  int LineHeight();
  size_t LineOf(size_t pos) const;
  // The caret's line and its x from the line's start.
  size_t CaretLine() const;
  int CaretX() const;
  // trail: the point is past the end of a wrapped line.
  size_t HitTest(POINT pt, bool* trail);
  int TextTop(const CRect& rc);
  void EnsureCaretVisible();
  void MoveCaretTo(size_t pos, bool extend, bool trail = false);
  // After the buffer changed: the element's text, scrolling, the caret and
  // the change event.
  void AfterEdit(bool changed);
  bool InsertUserText(std::u16string_view text, bool typing);
  // A user's change to the text, recorded for Undo.
  void UserEdit(bool typing, const std::function<bool()>& edit);
  void RestartCaret();
  void OnWheel(int delta);

  SEditBuffer buf_;
  std::u16string cueText_;
  bool readOnly_ = false, numberOnly_ = false;
  int maxLength_ = 0;
  std::vector<Line> lines_;
  std::vector<int> xs_;  // x of each position from its paragraph's start
  bool linesDirty_ = true;
  int layoutWidth_ = -1, lineHeight_ = 0;
  SFontDesc layoutFont_;
  int layoutScale_ = 0;
  int scrollX_ = 0, scrollY_ = 0;
  bool dragging_ = false, caretOn_ = false;
  bool caretTrail_ = false;  // shown at the end of a wrapped line
  struct UndoStep {
    std::u16string text;
    size_t anchor, caret;
  };
  UndoStep undo_;
  bool hasUndo_ = false, typingRun_ = false;
  char16_t pendingHigh_ = 0;
  int desiredX_ = -1;  // kept over Up and Down
};

}  // namespace kit
