/*
 * Keeps a text box's characters in buf_ and lays them out, scrolls and paints them without a child
 * window. A user's change runs through UserEdit, which records the undo step, and then AfterEdit,
 * which copies the text to the element, brings the caret into view and raises the change event.
 * Text set by the program skips the undo record but also ends in AfterEdit. Layout is lazy:
 * linesDirty_ marks it stale, and UpdateLines rebuilds lines_ and xs_, the tables that painting,
 * hit testing and caret movement share. Code that reads those tables must call UpdateLines first.
 */
#include "platform/kit/SEdit.h"

#include <algorithm>
#include <functional>

#include "platform/kit/Clipboard.h"
#include "platform/kit/SApplication.h"

namespace kit {

namespace {

constexpr char kCaretTimer = 1;
constexpr UINT kCaretBlinkMs = 500;
const SColor kSelectionColor{0x33, 0x99, 0xff, 255};
const SColor kSelectedTextColor{255, 255, 255, 255};

// GetKeyState sets the high bit of a SHORT while the key is down, which makes the value negative.
bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

// U+3000 is the ideographic space, so a line can wrap after it just as after an ordinary blank.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }

}  // namespace

SEdit::SEdit() {
  clickable_ = true;
  focusable_ = true;
  SWindow::SetAttribute(u"padding", u"3,2,3,2", true);
}

// The edit's own names are matched in lower case; other names go to the base as they came. A
// length that is negative or does not parse, or a bad colour, returns false and leaves the old
// value in place.
bool SEdit::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  SApplication* app = SApplication::getSingletonPtr();
  int iv = 0;
  if (n == u"readonly") {
    SetReadOnly(ParseBool(value));
  } else if (n == u"number") {
    SetNumberOnly(ParseBool(value));
  } else if (n == u"maxbuf" || n == u"maxlength") {
    if (!ParseInt(value, iv) || iv < 0) return false;
    SetMaxLength(iv);
  } else if (n == u"cuetext") {
    SetCueText(app ? app->ResolveText(value) : value);
  } else if (n == u"cuecolor") {
    SColor c;
    if (!app || !app->ParseColor(value, c)) return false;
    SetCueColor(c);
  } else {
    bool took = SWindow::SetAttribute(rawName, value, loading);
    // The base has taken the value by now. multilines feeds the buffer's rules, and all three can
    // move the line breaks, so the cached layout is dropped.
    if (n == u"multilines" || n == u"font" || n == u"padding") {
      SyncRules();
      linesDirty_ = true;
    }
    return took;
  }
  return true;
}

// Fills the buffer directly instead of through SetWindowText, so text taken from the node raises
// no change event here.
void SEdit::OnInitFinished(pugi::xml_node) {
  // Text inside the element's node reaches the base only.
  if (GetWindowText() != buf_.Text()) buf_.SetText(GetWindowText());
  SyncRules();
  linesDirty_ = true;
}

// The buffer works from its own copy of the rules, so a change to multiLines_, numberOnly_ or
// maxLength_ has no effect on input until this runs. The clamp keeps a negative length from
// turning into a huge size_t.
void SEdit::SyncRules() {
  SEditBuffer::Rules r;
  r.multiLine = multiLines_;
  r.numberOnly = numberOnly_;
  r.maxLength = size_t(std::max(maxLength_, 0));
  buf_.SetRules(r);
}

void SEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  Invalidate();
}

void SEdit::SetNumberOnly(bool numberOnly) {
  numberOnly_ = numberOnly;
  SyncRules();
}

void SEdit::SetMaxLength(int length) {
  maxLength_ = std::max(length, 0);
  SyncRules();
}

void SEdit::SetCueText(const std::u16string& text) {
  cueText_ = text;
  Invalidate();
}

void SEdit::SetCueColor(SColor color) {
  cueColor_ = color;
  Invalidate();
}

bool SEdit::ShowsCue() const { return buf_.Text().empty() && !cueText_.empty() && !IsFocused(); }

// AfterEdit runs even when the text is the same: the scroll and caret are still reset, but no
// event is raised.
void SEdit::SetWindowText(const std::u16string& text) {
  hasUndo_ = false;  // as with a Win32 edit, the program's text cannot be undone
  bool changed = buf_.SetText(text);
  scrollX_ = scrollY_ = 0;
  AfterEdit(changed);
}

void SEdit::SetWindowTextKeepSel(const std::u16string& text) {
  hasUndo_ = false;
  AfterEdit(buf_.SetTextKeepSelection(text));
}

// A negative start also means the end of the text: SetSel(0, -1) selects everything and SetSel(-1,
// -1) puts the caret after the last character. No change event follows.
void SEdit::SetSel(int start, int end) {
  size_t len = buf_.Text().size();
  size_t s = start < 0 ? len : size_t(start);
  size_t e = end < 0 ? len : size_t(end);
  buf_.SetSelection(s, e);
  AfterEdit(false);
}

void SEdit::GetSel(int& start, int& end) const {
  start = int(buf_.SelStart());
  end = int(buf_.SelEnd());
}

bool SEdit::ReplaceSel(const std::u16string& text) { return InsertUserText(text, false); }

// Filtering comes before UserEdit, so input that is refused entirely leaves the selection, the
// undo step and a typing run as they were. True means that something passed the filter.
bool SEdit::InsertUserText(std::u16string_view text, bool typing) {
  if (readOnly_) return false;
  std::u16string in = buf_.FilterInput(text);
  if (in.empty()) return false;
  UserEdit(typing, [&] { return buf_.InsertInput(in); });
  return true;
}

// The state before the edit is copied first and kept only if the text changed and no typing run is
// going on. Typing "abc" into an empty box stores the empty text at "a" and nothing at "b" or "c",
// so one Undo removes all three.
void SEdit::UserEdit(bool typing, const std::function<bool()>& edit) {
  UndoStep before{buf_.Text(), buf_.Anchor(), buf_.Caret()};
  bool changed = edit();
  // Characters typed in a row are undone together.
  if (changed && !(typing && typingRun_)) {
    undo_ = std::move(before);
    hasUndo_ = true;
  }
  // Worked out before AfterEdit, which clears typingRun_. A typed character that changes nothing
  // does not break a run already under way.
  bool run = typing && (changed || typingRun_);
  AfterEdit(changed);
  typingRun_ = run;
}

bool SEdit::CanUndo() const { return hasUndo_ && !readOnly_; }

// Swaps the current state with the stored one, so there is a single step that toggles. The
// selection is restored after the text because its positions belong to that text.
bool SEdit::Undo() {
  if (!CanUndo()) return false;
  UndoStep now{buf_.Text(), buf_.Anchor(), buf_.Caret()};
  bool changed = buf_.SetText(undo_.text);
  buf_.SetSelection(undo_.anchor, undo_.caret);
  undo_ = std::move(now);  // a second undo takes it back
  AfterEdit(changed);
  return true;
}

void SEdit::AfterEdit(bool changed) {
  typingRun_ = false;
  if (changed) {
    // The base is called by name: the override would clear the undo step and come back into
    // AfterEdit.
    SWindow::SetWindowText(buf_.Text());
    linesDirty_ = true;
  }
  desiredX_ = -1;
  caretTrail_ = false;
  EnsureCaretVisible();
  RestartCaret();
  Invalidate();
  // The event goes last, so a handler that asks for the text, caret or scroll position finds them
  // up to date.
  if (changed) {
    EventRENotify evt(this, kEditNotifyChange);
    FireEvent(evt);
  }
}

// Makes the caret visible at once after an edit or a move, whatever phase the blink was in. A
// read-only edit draws no caret and so starts no timer.
void SEdit::RestartCaret() {
  if (!IsFocused() || readOnly_) return;
  caretOn_ = true;
  SetTimer(kCaretTimer, kCaretBlinkMs);
}

bool SEdit::Copy() {
  ISwndContainer* c = GetContainer();
  if (!buf_.HasSelection() || !c) return false;
  return SetClipboardText(c->GetHostHwnd(), buf_.SelectedText());
}

bool SEdit::Cut() {
  // Copy comes before the deletion, so if the clipboard cannot be set, or nothing is selected, the
  // text stays.
  if (readOnly_ || !Copy()) return false;
  UserEdit(false, [&] { return buf_.DeleteSelection(); });
  return true;
}

bool SEdit::Paste() {
  ISwndContainer* c = GetContainer();
  std::u16string text;
  if (readOnly_ || !c || !GetClipboardText(c->GetHostHwnd(), text)) return false;
  return InsertUserText(text, false);
}

bool SEdit::OnImeResult(const std::u16string& text) {
  if (IsDisabled(true)) return false;
  // A composition arrives as whole text, so a high surrogate still waiting for its partner is
  // dropped, not joined to it.
  pendingHigh_ = 0;
  InsertUserText(text, false);
  return true;  // refused input is still consumed
}

// Layout of the lines.

int SEdit::LineHeight() {
  UpdateLines();
  return lineHeight_;
}

// Padding larger than the client area would turn the rectangle inside out; it is collapsed to an
// empty one instead, which painting and scrolling test for.
CRect SEdit::GetTextRect() const {
  CRect rc = GetClientRect();
  rc.Deflate(GetPadding());
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

// Rebuilds only when marked dirty or when the font, scale or, for many lines, the width differs
// from the last layout. A rebuild always leaves at least one line, even for empty text.
void SEdit::UpdateLines() {
  SFontDesc font = GetFontDesc();
  int scale = GetScale();
  int width = GetTextRect().Width();
  if (!linesDirty_ && font == layoutFont_ && scale == layoutScale_ && (!multiLines_ || width == layoutWidth_)) return;
  linesDirty_ = false;
  layoutFont_ = font;
  layoutScale_ = scale;
  layoutWidth_ = width;
  CRect probe(0, 0, 0, 0);
  // The minimum of 1 keeps HitTest from dividing by zero.
  lineHeight_ = std::max<int>(1, GdiMeasureText(font, scale, u"", DT_SINGLELINE, probe).cy);
  const std::u16string& t = buf_.Text();
  // One entry more than there are characters, so the position after the last one has an x too.
  xs_.assign(t.size() + 1, 0);
  lines_.clear();
  size_t ps = 0;
  for (;;) {
    // One paragraph: up to the next line break (a single line has none).
    size_t pe = multiLines_ ? t.find_first_of(u"\r\n", ps) : std::u16string::npos;
    if (pe == std::u16string::npos) pe = t.size();
    std::vector<int> ends = GdiTextPositions(font, scale, std::u16string_view(t).substr(ps, pe - ps));
    // ends[i] is the right edge of character i, which is the x of the position after it. The
    // paragraph's first position keeps 0, so an x within a wrapped line is always a difference
    // from xs_ at that line's start.
    for (size_t i = 0; i < ends.size(); ++i) xs_[ps + i + 1] = ends[i];
    size_t ls = ps;
    // Example: width 50, characters 10 wide, text "ab cdefg". The blank sets lastBreak to 3; "e"
    // would reach 60, so the line {0,3} is cut and the scan resumes at 3. The rest measures
    // exactly 50 and becomes {3,8}. The test i > ls gives a line at least one character, so the
    // loop moves on even when the width is smaller than that character.
    if (multiLines_ && width > 0) {
      size_t lastBreak = std::u16string::npos;
      for (size_t i = ps; i < pe;) {
        size_t next = std::min(buf_.NextPos(i), pe);
        // Blanks may hang past the edge; anything else wraps, after the
        // last blank when there is one.
        if (!IsBlank(t[i]) && i > ls && xs_[next] - xs_[ls] > width) {
          size_t cut = lastBreak != std::u16string::npos && lastBreak > ls ? lastBreak : i;
          lines_.push_back(Line{ls, cut});
          ls = cut;
          lastBreak = std::u16string::npos;
          i = cut;
          continue;
        }
        if (IsBlank(t[i])) lastBreak = next;
        i = next;
      }
    }
    lines_.push_back(Line{ls, pe});
    if (pe >= t.size()) break;
    ps = buf_.NextPos(pe);  // over CR, LF or CR LF
    // For "a\r\n" the lines are {0,1} and {3,3}, so the caret can stand below the break.
    if (ps >= t.size()) {
      lines_.push_back(Line{ps, ps});  // the empty line after a final break
      break;
    }
  }
}

// Finds the first line that starts after pos and steps back one. With lines {0,3} and {3,8},
// position 3 gives the second line; CaretLine corrects this when the caret belongs at the end of
// the first.
size_t SEdit::LineOf(size_t pos) const {
  auto it = std::upper_bound(lines_.begin(), lines_.end(), pos, [](size_t p, const Line& l) { return p < l.start; });
  return it == lines_.begin() ? 0 : size_t(it - lines_.begin()) - 1;
}

// A single line is centred vertically: in a rectangle 20 high, a line of 16 starts 2 pixels down.
int SEdit::TextTop(const CRect& rc) {
  int lh = LineHeight();
  return multiLines_ ? rc.top : rc.top + (rc.Height() - lh) / 2;
}

void SEdit::EnsureCaretVisible() {
  UpdateLines();
  CRect rc = GetTextRect();
  if (rc.IsEmpty()) return;
  if (multiLines_) {
    int y = int(CaretLine()) * lineHeight_;
    if (y < scrollY_) scrollY_ = y;
    if (y + lineHeight_ > scrollY_ + rc.Height()) scrollY_ = y + lineHeight_ - rc.Height();
    int maxY = std::max(0, int(lines_.size()) * lineHeight_ - rc.Height());
    // After a deletion the old offset may lie beyond the shorter text; the clamp pulls it back.
    scrollY_ = std::clamp(scrollY_, 0, maxY);
    scrollX_ = 0;
  } else {
    int x = CaretX();
    // With a width of 100 and the caret at x 150, scrollX_ becomes 51 and the caret lands on pixel
    // 99, the last visible column. The +1 in maxX reserves that same column for a caret after the
    // last character.
    if (x - scrollX_ > rc.Width() - 1) scrollX_ = x - rc.Width() + 1;
    if (x < scrollX_) scrollX_ = x;
    int maxX = std::max(0, xs_.empty() ? 0 : xs_.back() - rc.Width() + 1);
    scrollX_ = std::clamp(scrollX_, 0, maxX);
    scrollY_ = 0;
  }
}

size_t SEdit::PositionFromPoint(POINT pt) { return HitTest(pt, nullptr); }

size_t SEdit::CaretLine() const {
  size_t caret = buf_.Caret(), li = LineOf(caret);
  // The end of a wrapped line is also the start of the next; End and
  // clicks past the end keep the caret on the first.
  if (caretTrail_ && li > 0 && lines_[li].start == caret && lines_[li - 1].end == caret) return li - 1;
  return li;
}

int SEdit::CaretX() const {
  if (lines_.empty()) return 0;
  const Line& l = lines_[CaretLine()];
  // A caret inside a CR LF pair lies past l.end, where xs_ holds no useful value, so it is shown
  // at the line's end.
  return xs_[std::min(buf_.Caret(), l.end)] - xs_[l.start];
}

// Picks the row from y, then the position on it whose x is nearest. On a tie the earlier one wins:
// with positions at 0, 10 and 20, x 15 gives the one at 10.
size_t SEdit::HitTest(POINT pt, bool* trail) {
  if (trail) *trail = false;
  UpdateLines();
  CRect rc = GetTextRect();
  if (lines_.empty()) return 0;
  int row = multiLines_ ? (pt.y - rc.top + scrollY_) / lineHeight_ : 0;
  if (pt.y - rc.top + scrollY_ < 0) row = 0;
  row = std::clamp(row, 0, int(lines_.size()) - 1);
  const Line& l = lines_[size_t(row)];
  int x = pt.x - rc.left + scrollX_;
  size_t best = l.start;
  int bestDist = std::abs(x);
  for (size_t p = l.start; p < l.end;) {
    p = std::min(buf_.NextPos(p), l.end);
    int d = std::abs(x - (xs_[p] - xs_[l.start]));
    if (d < bestDist) best = p, bestDist = d;
  }
  // True only at a wrap, where the next line starts at the very position this one ends. After a
  // real line break the next line starts later, so the position is not ambiguous.
  if (trail && best == l.end && best > l.start && size_t(row) + 1 < lines_.size() &&
      lines_[size_t(row) + 1].start == l.end)
    *trail = true;
  return best;
}

CRect SEdit::GetCaretRect() {
  UpdateLines();
  CRect rc = GetTextRect();
  int x = rc.left + CaretX() - scrollX_;
  int y = TextTop(rc) + (multiLines_ ? int(CaretLine()) * lineHeight_ - scrollY_ : 0);
  // One pixel wide below scale 200, two pixels from 200 on.
  int w = std::max(1, GetScale() / 100);
  return CRect(x, y, x + w, y + lineHeight_);
}

bool SEdit::GetImeCaretRect(CRect& rc) const {
  // The cast is needed because finding the caret may rebuild the cached layout.
  rc = const_cast<SEdit*>(this)->GetCaretRect();
  return true;
}

SIZE SEdit::GetContentSize(int) {
  UpdateLines();
  // xs_ starts again from 0 at each paragraph, so the widest paragraph is the maximum, not the
  // last entry. The extra pixel in the result is room for the caret.
  int w = xs_.empty() ? 0 : *std::max_element(xs_.begin(), xs_.end());
  if (!cueText_.empty()) {
    CRect probe(0, 0, 0, 0);
    w = std::max<int>(w, GdiMeasureText(GetFontDesc(), GetScale(), cueText_, DT_SINGLELINE, probe).cx);
  }
  int rows = multiLines_ ? std::max<int>(1, int(lines_.size())) : 1;
  return SIZE{w + 1, rows * lineHeight_};
}

// Painting.

void SEdit::OnPaint(IRenderTarget* rt) {
  PaintBackground(rt);
  UpdateLines();
  CRect rc = GetTextRect();
  if (rc.IsEmpty()) return;
  rt->PushClipRect(rc);
  SColor textColor = rt->GetTextColor();
  int top = TextTop(rc);
  if (ShowsCue()) {
    rt->SetTextColor(cueColor_);
    CRect cue(rc.left, top, rc.right, multiLines_ ? rc.bottom : top + lineHeight_);
    rt->DrawText(cueText_, cue, DT_LEFT | DT_TOP | DT_NOPREFIX | (multiLines_ ? DT_WORDBREAK : DT_SINGLELINE));
    rt->SetTextColor(textColor);
  } else {
    const std::u16string& t = buf_.Text();
    bool focused = IsFocused();
    size_t s0 = buf_.SelStart(), s1 = buf_.SelEnd();
    for (size_t i = 0; i < lines_.size(); ++i) {
      const Line& l = lines_[i];
      int y = top + (multiLines_ ? int(i) * lineHeight_ - scrollY_ : 0);
      if (y + lineHeight_ <= rc.top || y >= rc.bottom) continue;
      std::u16string_view text = std::u16string_view(t).substr(l.start, l.end - l.start);
      // The rectangle is far wider than the box so that DrawText does not cut the line; the clip
      // rectangle pushed above does that.
      CRect lineRc(rc.left - scrollX_, y, rc.left - scrollX_ + 100000, y + lineHeight_);
      UINT fmt = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
      rt->DrawText(text, lineRc, fmt);
      // The selection: a band behind light text; a selected line break
      // shows as a short band after the line.
      if (focused && s0 < s1 && s0 <= l.end && s1 > l.start) {
        size_t a = std::max(s0, l.start), b = std::min(s1, l.end);
        int x0 = lineRc.left + xs_[a] - xs_[l.start], x1 = lineRc.left + xs_[b] - xs_[l.start];
        // Only a real line break adds the short band. At a wrap the next line starts at l.end, so
        // there is nothing extra to show.
        if (s1 > l.end && i + 1 < lines_.size() && lines_[i + 1].start > l.end) x1 += lineHeight_ / 3;
        if (x1 > x0) {
          CRect band(x0, y, x1, y + lineHeight_);
          rt->FillRect(band, kSelectionColor);
          // The whole line is drawn again, clipped to the band, so the light glyphs fall exactly
          // on the dark ones even when the selection starts in mid-line.
          rt->PushClipRect(band);
          rt->SetTextColor(kSelectedTextColor);
          rt->DrawText(text, lineRc, fmt);
          rt->SetTextColor(textColor);
          rt->PopClip();
        }
      }
    }
  }
  // A read-only edit shows no caret.
  if (IsFocused() && caretOn_ && !readOnly_ && !IsDisabled(true)) rt->FillRect(GetCaretRect(), textColor);
  rt->PopClip();
}

// Input.

void SEdit::MoveCaretTo(size_t pos, bool extend, bool trail) {
  buf_.MoveCaret(pos, extend);
  caretTrail_ = trail;
  // Ends the typing run, so characters typed after a caret move make a new undo step.
  typingRun_ = false;
  desiredX_ = -1;
  EnsureCaretVisible();
  RestartCaret();
  Invalidate();
}

void SEdit::OnLButtonDown(UINT flags, POINT pt) {
  SetFocus();
  // With the capture, moves keep arriving when the pointer leaves the box, so a drag can select
  // beyond its edges.
  SetCapture();
  dragging_ = true;
  bool trail = false;
  size_t pos = HitTest(pt, &trail);
  MoveCaretTo(pos, (flags & MK_SHIFT) != 0, trail);
}

void SEdit::OnMouseMove(UINT flags, POINT pt) {
  // A capture lost to another window ends the drag.
  if (!(flags & MK_LBUTTON)) dragging_ = false;
  if (!dragging_) {
    SetMsgHandled(FALSE);
    return;
  }
  bool trail = false;
  size_t pos = HitTest(pt, &trail);
  MoveCaretTo(pos, true, trail);
}

void SEdit::OnLButtonUp(UINT, POINT) {
  dragging_ = false;
  ReleaseCapture();
}

void SEdit::OnLButtonDblClk(UINT, POINT pt) {
  SetFocus();
  // Moving the mouse while the second press is still held must not reshape the word selection.
  dragging_ = false;
  size_t start = 0, end = 0;
  buf_.WordAt(PositionFromPoint(pt), start, end);
  buf_.SetSelection(start, end);
  AfterEdit(false);
}

void SEdit::OnKeyDown(UINT vk, UINT, UINT) {
  if (IsDisabled(true)) {
    SetMsgHandled(FALSE);
    return;
  }
  bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
  size_t caret = buf_.Caret();
  UpdateLines();
  switch (vk) {
    case VK_LEFT:
      // Without Shift an arrow first collapses the selection to its near edge and does not step
      // further.
      if (buf_.HasSelection() && !shift) MoveCaretTo(buf_.SelStart(), false);
      else MoveCaretTo(ctrl ? buf_.WordLeft(caret) : buf_.PrevPos(caret), shift);
      return;
    case VK_RIGHT:
      if (buf_.HasSelection() && !shift) MoveCaretTo(buf_.SelEnd(), false);
      else MoveCaretTo(ctrl ? buf_.WordRight(caret) : buf_.NextPos(caret), shift);
      return;
    case VK_UP:
    case VK_DOWN: {
      if (!multiLines_) {
        SetMsgHandled(FALSE);
        return;
      }
      size_t line = CaretLine();
      // Remembers the column over several Up or Down presses: starting at x 80 and passing a line
      // only 30 wide, the caret returns to 80 on the next long line. MoveCaretTo resets desiredX_,
      // hence the local copy that is written back afterwards.
      if (desiredX_ < 0) desiredX_ = CaretX();
      int keepX = desiredX_;
      bool up = vk == VK_UP;
      if ((up && line == 0) || (!up && line + 1 >= lines_.size())) {
        MoveCaretTo(up ? 0 : buf_.Text().size(), shift);
      } else {
        CRect rc = GetTextRect();
        size_t target = up ? line - 1 : line + 1;
        // Aims at the middle of the target row. The scroll offsets are subtracted because HitTest
        // adds them again.
        POINT pt{rc.left + keepX - scrollX_, rc.top + int(target) * lineHeight_ - scrollY_ + lineHeight_ / 2};
        bool trail = false;
        size_t pos = HitTest(pt, &trail);
        MoveCaretTo(pos, shift, trail);
      }
      desiredX_ = keepX;
      return;
    }
    case VK_HOME:
      MoveCaretTo(ctrl || !multiLines_ ? 0 : lines_[CaretLine()].start, shift);
      return;
    case VK_END:
      if (ctrl || !multiLines_) MoveCaretTo(buf_.Text().size(), shift);
      else MoveCaretTo(lines_[CaretLine()].end, shift, true);
      return;
    case VK_DELETE:
      if (shift) Cut();
      else if (!readOnly_) UserEdit(false, [&] { return buf_.DeleteForward(); });
      return;
    case VK_INSERT:
      if (ctrl) Copy();
      else if (shift) Paste();
      else SetMsgHandled(FALSE);
      return;
    default:
      break;
  }
  // AltGr is reported as Ctrl+Alt and types characters on many keyboard layouts, so Ctrl with Alt
  // is not taken as a command.
  if (ctrl && !KeyDown(VK_MENU)) {
    switch (vk) {
      case 'A':
        buf_.SelectAll();
        AfterEdit(false);
        return;
      case 'C': Copy(); return;
      case 'X': Cut(); return;
      case 'V': Paste(); return;
      case 'Z': Undo(); return;
      default: break;
    }
  }
  SetMsgHandled(FALSE);
}

void SEdit::OnChar(UINT ch, UINT, UINT) {
  if (IsDisabled(true)) {
    SetMsgHandled(FALSE);
    return;
  }
  char16_t c = char16_t(ch);
  if (c == u'\b') {
    pendingHigh_ = 0;
    if (!readOnly_) UserEdit(false, [&] { return buf_.DeleteBackward(); });
    return;
  }
  if (c == u'\r' || c == u'\n') {
    pendingHigh_ = 0;
    if (!multiLines_) {
      SetMsgHandled(FALSE);  // Enter belongs to the dialog
      return;
    }
    InsertUserText(u"\r\n", true);
    return;
  }
  if (c == u'\t') {
    SetMsgHandled(FALSE);
    return;
  }
  // Ctrl+letter characters and other controls are not text.
  if (c < 0x20 || c == 0x7F) return;
  // A character beyond the BMP comes as two messages, high then low.
  if (c >= 0xD800 && c <= 0xDBFF) {
    // Nothing is inserted until the second half arrives: U+1F600 comes as D83D, then DE00, and
    // goes in as one pair. A low half with no high half before it is dropped.
    pendingHigh_ = c;
    return;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) {
    if (pendingHigh_) {
      char16_t pair[2] = {pendingHigh_, c};
      pendingHigh_ = 0;
      InsertUserText(std::u16string_view(pair, 2), true);
    }
    return;
  }
  pendingHigh_ = 0;
  InsertUserText(std::u16string_view(&c, 1), true);
}

void SEdit::OnWheel(int delta) {
  UpdateLines();
  CRect rc = GetTextRect();
  int maxY = std::max(0, int(lines_.size()) * lineHeight_ - rc.Height());
  scrollY_ = std::clamp(scrollY_ - delta / WHEEL_DELTA * 3 * lineHeight_, 0, maxY);
  Invalidate();
}

BOOL SEdit::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // Taken here because the default handling of WM_IME_CHAR produces WM_CHAR messages for the same
  // text.
  if (msg == WM_IME_CHAR) {
    OnChar(UINT(wp), LOWORD(lp), HIWORD(lp));
    return TRUE;
  }
  if (msg == WM_MOUSEWHEEL && multiLines_) {
    OnWheel(GET_WHEEL_DELTA_WPARAM(wp));
    return TRUE;
  }
  return SWindow::ProcessSwndMessage(msg, wp, lp, result);
}

void SEdit::OnTimer(char id) {
  if (id != kCaretTimer) {
    SetMsgHandled(FALSE);
    return;
  }
  caretOn_ = !caretOn_;
  // A blink repaints just the caret's rectangle, not the text.
  InvalidateRect(GetCaretRect());
}

void SEdit::OnSetFocus() {
  RestartCaret();
  // The whole element is repainted, since the cue text and the selection band both depend on the
  // focus.
  Invalidate();
}

// Drops what makes sense only with the focus: the blink timer, a drag in progress and a waiting
// high surrogate. The selection itself stays in the buffer and shows again when the focus returns.
void SEdit::OnKillFocus() {
  KillTimer(kCaretTimer);
  caretOn_ = false;
  dragging_ = false;
  pendingHigh_ = 0;
  Invalidate();
}

}  // namespace kit
