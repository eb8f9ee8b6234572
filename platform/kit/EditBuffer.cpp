/*
 * Holds an edit's text with its caret and anchor and applies typing, deletion and word movement to
 * them. Positions count UTF-16 units and are kept off the middle of a surrogate pair or a CR LF:
 * Snap corrects given positions, while NextPos and PrevPos step over both units at once. Input
 * goes through FilterInput before InsertInput replaces the selection. The editing methods return
 * whether the text changed, not whether the caret moved.
 */
#include "platform/kit/EditBuffer.h"

#include <algorithm>

namespace kit {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

enum class Kind { kBlank, kBreak, kWord, kPunct };

// Sorts a unit into the runs that word movement and double-click selection work on. Surrogates
// fall through to kWord, so both halves of a pair have the same kind.
Kind KindOf(char16_t c) {
  if (c == u' ' || c == u'\t' || c == 0x3000) return Kind::kBlank;
  if (IsBreak(c)) return Kind::kBreak;
  if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_')
    return Kind::kWord;
  if (c < 0x80) return Kind::kPunct;
  // Common and CJK punctuation, full-width signs; other letters (Chinese
  // among them) make words.
  if ((c >= 0x2000 && c <= 0x206F) || (c >= 0x3001 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F) ||
      (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65))
    return Kind::kPunct;
  return Kind::kWord;
}

}  // namespace

// Clamps to the text, then steps back out of a pair: in "a\r\n" position 2 becomes 1.
size_t SEditBuffer::Snap(size_t pos) const {
  pos = std::min(pos, text_.size());
  if (pos > 0 && pos < text_.size()) {
    if (IsLow(text_[pos]) && IsHigh(text_[pos - 1])) return pos - 1;
    if (text_[pos - 1] == u'\r' && text_[pos] == u'\n') return pos - 1;
  }
  return pos;
}

size_t SEditBuffer::NextPos(size_t pos) const {
  if (pos >= text_.size()) return text_.size();
  if (pos + 1 < text_.size()) {
    if (IsHigh(text_[pos]) && IsLow(text_[pos + 1])) return pos + 2;
    if (text_[pos] == u'\r' && text_[pos + 1] == u'\n') return pos + 2;
  }
  return pos + 1;
}

size_t SEditBuffer::PrevPos(size_t pos) const {
  pos = std::min(pos, text_.size());
  if (pos == 0) return 0;
  if (pos >= 2) {
    if (IsLow(text_[pos - 1]) && IsHigh(text_[pos - 2])) return pos - 2;
    if (text_[pos - 1] == u'\n' && text_[pos - 2] == u'\r') return pos - 2;
  }
  return pos - 1;
}

bool SEditBuffer::SetText(std::u16string_view text) {
  bool changed = text != text_;
  text_.assign(text);
  caret_ = anchor_ = 0;
  return changed;
}

bool SEditBuffer::SetTextKeepSelection(std::u16string_view text) {
  bool changed = text != text_;
  text_.assign(text);
  // The new text may be shorter or have pairs elsewhere, so both ends are snapped again: a caret
  // at 10 in a text now 4 long moves to 4.
  SetSelection(anchor_, caret_);
  return changed;
}

void SEditBuffer::SetSelection(size_t anchor, size_t caret) {
  anchor_ = Snap(anchor);
  caret_ = Snap(caret);
}

void SEditBuffer::MoveCaret(size_t pos, bool extend) {
  caret_ = Snap(pos);
  // Without extend the anchor follows the caret, which ends the selection.
  if (!extend) anchor_ = caret_;
}

std::u16string SEditBuffer::FilterInput(std::u16string_view input) const {
  std::u16string out;
  out.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    char16_t c = input[i];
    if (IsBreak(c)) {
      if (!rules_.multiLine) break;  // a single line takes the first line only
      out += c;
    } else if ((c < 0x20 && c != u'\t') || c == 0x7F) {
      continue;
    } else if (IsHigh(c)) {
      // Only complete surrogate pairs pass; a lone half is dropped.
      if (i + 1 < input.size() && IsLow(input[i + 1])) {
        out += c;
        out += input[++i];
      }
    } else if (!IsLow(c)) {
      out += c;
    }
  }
  // One non-digit refuses the whole input instead of being filtered out: "12a" inserts nothing.
  if (rules_.numberOnly && std::any_of(out.begin(), out.end(), [](char16_t c) { return c < u'0' || c > u'9'; }))
    return {};
  if (rules_.maxLength > 0) {
    // The selection is about to be replaced, so it does not use up room: with a limit of 10, 8
    // units of text and 3 selected, 5 are kept and 5 may come in.
    size_t kept = text_.size() - (SelEnd() - SelStart());
    // The comparison comes first because an unsigned subtraction would wrap when the text already
    // exceeds the limit.
    size_t room = rules_.maxLength > kept ? rules_.maxLength - kept : 0;
    if (out.size() > room) {
      size_t cut = room;
      // Never half a pair or half a CR LF.
      if (cut > 0 && IsHigh(out[cut - 1])) --cut;
      else if (cut > 0 && out[cut - 1] == u'\r' && out[cut] == u'\n') --cut;
      out.resize(cut);
    }
  }
  return out;
}

bool SEditBuffer::InsertInput(std::u16string_view input) {
  std::u16string in = FilterInput(input);
  // Input filtered down to nothing leaves the selection in place.
  if (in.empty()) return false;
  size_t start = SelStart(), len = SelEnd() - start;
  // Compare before replacing: putting the same text over the selection moves the caret but reports
  // no change.
  bool changed = text_.compare(start, len, in) != 0;
  text_.replace(start, len, in);
  caret_ = anchor_ = start + in.size();
  return changed;
}

bool SEditBuffer::DeleteSelection() {
  if (!HasSelection()) return false;
  size_t start = SelStart();
  text_.erase(start, SelEnd() - start);
  caret_ = anchor_ = start;
  return true;
}

bool SEditBuffer::DeleteBackward() {
  if (HasSelection()) return DeleteSelection();
  if (caret_ == 0) return false;
  // PrevPos takes a surrogate pair or a CR LF as one step, so one key press removes both units.
  size_t from = PrevPos(caret_);
  text_.erase(from, caret_ - from);
  caret_ = anchor_ = from;
  return true;
}

bool SEditBuffer::DeleteForward() {
  if (HasSelection()) return DeleteSelection();
  if (caret_ >= text_.size()) return false;
  text_.erase(caret_, NextPos(caret_) - caret_);
  anchor_ = caret_;
  return true;
}

// Skips the run at pos and the blanks after it: in "foo  bar" 0 goes to 5. A line break is a stop
// of its own.
size_t SEditBuffer::WordRight(size_t pos) const {
  pos = Snap(pos);
  if (pos >= text_.size()) return text_.size();
  Kind k = KindOf(text_[pos]);
  if (k == Kind::kBreak) return NextPos(pos);
  if (k != Kind::kBlank)
    while (pos < text_.size() && KindOf(text_[pos]) == k) ++pos;
  while (pos < text_.size() && KindOf(text_[pos]) == Kind::kBlank) ++pos;
  return Snap(pos);
}

// Mirrors WordRight by skipping blanks first, then the run before them: in "foo  bar" 8 goes to 5,
// and 5 goes to 0.
size_t SEditBuffer::WordLeft(size_t pos) const {
  pos = Snap(pos);
  while (pos > 0 && KindOf(text_[pos - 1]) == Kind::kBlank) --pos;
  if (pos == 0) return 0;
  Kind k = KindOf(text_[pos - 1]);
  if (k == Kind::kBreak) return PrevPos(pos);
  while (pos > 0 && KindOf(text_[pos - 1]) == k) --pos;
  return Snap(pos);
}

void SEditBuffer::WordAt(size_t pos, size_t& start, size_t& end) const {
  pos = Snap(pos);
  start = end = pos;
  if (text_.empty()) return;
  // At the end of a run (or of the text) the run before the caret counts.
  size_t probe = pos;
  // At the end of a line the word before it is chosen: in "ab\r\n" position 2 probes 1 and selects
  // 0 to 2.
  if (probe >= text_.size() || (IsBreak(text_[probe]) && probe > 0 && !IsBreak(text_[probe - 1]))) {
    if (probe == 0) return;
    probe = PrevPos(probe);
  }
  Kind k = KindOf(text_[probe]);
  // On an empty line start and end both stay at pos, giving an empty range.
  if (k == Kind::kBreak) return;
  start = probe;
  end = probe;
  while (start > 0 && KindOf(text_[start - 1]) == k) --start;
  while (end < text_.size() && KindOf(text_[end]) == k) ++end;
  start = Snap(start);
  end = Snap(end);
}

}  // namespace kit
