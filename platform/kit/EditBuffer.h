// The text model of the kit's edit: UTF-16 text, a caret and an anchor (the
// selection lies between them), and the rules for what a user may put in:
// one line or many, digits only, a maximum length. Positions are UTF-16
// indexes that never fall inside a surrogate pair or a CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

class SEditBuffer {
 public:
  struct Rules {
    bool multiLine = false;
    bool numberOnly = false;
    size_t maxLength = 0;  // in UTF-16 units; 0: no limit
  };

  const std::u16string& Text() const { return text_; }
  size_t Caret() const { return caret_; }
  size_t Anchor() const { return anchor_; }
  size_t SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  size_t SelEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool HasSelection() const { return caret_ != anchor_; }
  std::u16string SelectedText() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }

  const Rules& GetRules() const { return rules_; }
  // Text already there stays as it is, as with a Win32 edit's limit.
  void SetRules(const Rules& rules) { rules_ = rules; }

  // Replaces the whole text as the program gives it (no input rules) and
  // puts the caret at the start. True when the text changed.
  bool SetText(std::u16string_view text);
  // The same, keeping caret and anchor where they were, clamped to the new
  // length and moved off the middle of a pair.
  bool SetTextKeepSelection(std::u16string_view text);
  // Clamped and moved off the middle of a pair.
  void SetSelection(size_t anchor, size_t caret);
  void SelectAll() { SetSelection(0, text_.size()); }
  // Moves the caret; extend keeps the anchor (Shift held).
  void MoveCaret(size_t pos, bool extend);

  // What user input would insert in place of the selection: line breaks cut
  // from a single line, control characters and lone surrogates dropped,
  // digits only when the edit takes numbers (anything else refuses the
  // whole input), cut to the room the maximum length leaves. Empty when
  // refused.
  std::u16string FilterInput(std::u16string_view input) const;
  // Replaces the selection with the filtered input; true when the text
  // changed. Refused input changes nothing, the selection included.
  bool InsertInput(std::u16string_view input);
  // Backspace and Delete: the selection, else one character (a surrogate
  // pair or CR LF as one). True when the text changed.
  bool DeleteBackward();
  bool DeleteForward();
  bool DeleteSelection();

  // Neighbouring positions, stepping over pairs and CR LF.
  size_t NextPos(size_t pos) const;
  size_t PrevPos(size_t pos) const;
  // Where Ctrl+Left and Ctrl+Right go: the start of the previous or next word.
  size_t WordLeft(size_t pos) const;
  size_t WordRight(size_t pos) const;
  // The run of one kind (word, blanks, punctuation) around pos, as a
  // double click selects it.
  void WordAt(size_t pos, size_t& start, size_t& end) const;

  // Moves pos off the middle of a surrogate pair or CR LF (backwards).
  size_t Snap(size_t pos) const;

 private:
  std::u16string text_;
  size_t caret_ = 0, anchor_ = 0;
  Rules rules_;
};

}  // namespace kit
