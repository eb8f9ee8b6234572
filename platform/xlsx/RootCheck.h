// Whether a part's root element is the one expected, told from its text as
// it arrives: the declaration, comments, processing instructions and a
// document type before the root are skipped whatever their length, and the
// verdict does not depend on how the text is cut into chunks. Holds no more
// than the root's name.
#pragma once

#include <string>
#include <string_view>

namespace xlsx::internal {

class RootCheck {
 public:
  explicit RootCheck(std::string_view root) : root_(root) {}
  // False as soon as the root is known to be another element.
  bool Feed(std::string_view chunk);
  // At the end of the part: whether the root was the expected one.
  bool Ok() const;

 private:
  enum class State { kProlog, kOpen, kBang, kDash, kComment, kPi, kDeclaration, kName, kDone };
  // The longest name compared; a longer one is not the root looked for.
  static constexpr size_t kMaxName = 256;

  void Step(char c);
  bool NameMatches() const;

  std::string_view root_;
  State state_ = State::kProlog;
  std::string name_;
  int run_ = 0;       // '-' seen in a row in a comment; '?' just seen in an instruction
  int brackets_ = 0;  // '[' open in a document type
  bool ok_ = false;
};

}  // namespace xlsx::internal
