// A forward reader for the plain markup that fills the large parts of a
// workbook (rows of cells, string items): tags with quoted attributes, text
// and the five named and the numeric character entities. It never builds a
// tree and never writes to the text. Whatever it does not fully understand
// (comments, CDATA, processing instructions, a doubtful entity, a tag it
// cannot read, unbalanced tags) makes it stop, and the caller reads that
// stretch with the DOM parser instead, so both roads read a part alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xlsx {

// Appends raw element text with its entities decoded as the DOM parser
// decodes them: the named five and well-formed numeric ones; any other "&"
// stays as it is. False (out partly written) for a numeric reference the
// reader leaves to the DOM parser: malformed, zero or past U+10FFFF.
bool AppendXmlText(std::string& out, std::string_view raw);

class PlainXmlScan {
 public:
  enum class Kind { kOpen, kEmpty, kClose };
  struct Tag {
    Kind kind = Kind::kOpen;
    std::string_view name;   // as written, prefix and all
    std::string_view local;  // without the prefix
    // The first value of the attributes named r, t and s; empty when absent.
    std::string_view r, t, s;
  };

  PlainXmlScan(const char* begin, const char* end) : p_(begin), end_(end) {}

  // Reads the next tag; text gets the raw text before it. False at the end
  // of the text (ended() true) or where the reader gives up (ended() false).
  bool Next(std::string_view& text, Tag& tag);
  // Past the rest of the element whose open (or empty) tag was just read.
  bool SkipElement(const Tag& open);
  // The raw text of the element whose open tag was just read, when it holds
  // text only ("" for an empty tag); false when it holds elements.
  bool ReadText(const Tag& open, std::string_view& raw);

  const char* pos() const { return p_; }
  bool ended() const { return p_ == end_ && !failed_; }

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }

  const char* p_;
  const char* end_;
  bool failed_ = false;
  std::vector<std::string_view> open_;  // SkipElement's stack, kept for its room
};

}  // namespace xlsx
