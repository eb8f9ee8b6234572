/*
 * Walks the part one character at a time through a state machine that carries all it needs between
 * chunks. Feed drives Step until the first element name is complete and the verdict is stored; Ok
 * is asked once the last chunk is in.
 */
#include "platform/xlsx/RootCheck.h"

#include "platform/xlsx/XlsxXml.h"

namespace xlsx::internal {

bool RootCheck::Feed(std::string_view chunk) {
  for (size_t i = 0; i < chunk.size() && state_ != State::kDone; ++i) Step(chunk[i]);
  return state_ != State::kDone || ok_;
}

bool RootCheck::Ok() const {
  if (state_ == State::kDone) return ok_;
  // The part may end inside the root's name, before any character that would settle it.
  return state_ == State::kName && NameMatches();
}

bool RootCheck::NameMatches() const {
  std::string_view name = name_;
  const size_t colon = name.rfind(':');
  if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
  return name == root_;
}

void RootCheck::Step(char c) {
  switch (state_) {
    case State::kProlog:
      // Anything before the first tag is not the root; the parsers judge it.
      if (c == '<') state_ = State::kOpen;
      return;
    case State::kOpen:
      if (c == '?') {
        state_ = State::kPi;
        run_ = 0;
      } else if (c == '!') {
        state_ = State::kBang;
      } else if (IsNameChar(c)) {
        state_ = State::kName;
        name_.assign(1, c);
      } else {
        state_ = State::kDone;  // "<" and no name: no root
        ok_ = false;
      }
      return;
    case State::kBang:
      if (c == '-') {
        state_ = State::kDash;
      } else {
        state_ = State::kDeclaration;
        brackets_ = c == '[' ? 1 : 0;
        if (c == '>') state_ = State::kProlog;
      }
      return;
    case State::kDash:
      state_ = c == '-' ? State::kComment : State::kDeclaration;
      run_ = 0;
      brackets_ = 0;
      if (c == '>') state_ = State::kProlog;
      return;
    case State::kComment:
      // run_ is tested before it is updated and starts at 0 after the opening dashes, so a '>'
      // right behind them does not end the comment.
      if (c == '>' && run_ >= 2) state_ = State::kProlog;
      run_ = c == '-' ? run_ + 1 : 0;
      return;
    case State::kPi:
      if (c == '>' && run_) state_ = State::kProlog;
      run_ = c == '?';
      return;
    case State::kDeclaration:
      if (c == '[') ++brackets_;
      if (c == ']' && brackets_ > 0) --brackets_;
      // A '>' inside the bracketed part of a document type ends an inner declaration, not this
      // one.
      if (c == '>' && brackets_ == 0) state_ = State::kProlog;
      return;
    case State::kName:
      if (IsNameChar(c) && name_.size() < kMaxName) {
        name_ += c;
        return;
      }
      state_ = State::kDone;
      // A name character here means the name is longer than kMaxName, so a cut name is never
      // compared.
      ok_ = !IsNameChar(c) && NameMatches();
      name_ = {};
      return;
    case State::kDone:
      return;
  }
}

}  // namespace xlsx::internal
