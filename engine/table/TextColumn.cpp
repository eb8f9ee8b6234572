#include "engine/table/TextColumn.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

TextColumn::TextColumn(std::initializer_list<std::string_view> cells) {
  spans_.reserve(cells.size());
  for (std::string_view cell : cells) push_back(cell);
}

TextColumn::TextColumn(const std::vector<std::string>& cells) {
  size_t bytes = 0;
  for (const std::string& cell : cells) bytes += cell.size();
  reserve(cells.size(), bytes);
  for (const std::string& cell : cells) push_back(cell);
}

CellText TextColumn::at(size_t row) const {
  if (row >= spans_.size()) throw std::out_of_range("TextColumn::at");
  return (*this)[row];
}

void TextColumn::GrowText(size_t needed) { text_.reserve(std::max(needed, text_.capacity() * 2)); }

void TextColumn::GrowSpans(size_t needed) { spans_.reserve(std::max(needed, spans_.capacity() * 2)); }

TextColumn::Span TextColumn::Append(std::string_view text) {
  if (text.empty()) return Span{};
  // Spans are 32-bit: a column holds at most 4 GiB of text.
  if (text.size() > std::numeric_limits<uint32_t>::max() - text_.size()) throw std::length_error("TextColumn");
  const Span span{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(text.size())};
  const size_t needed = text_.size() + text.size();
  if (needed > text_.capacity()) {
    // The text may lie in the buffer that is about to move.
    const bool inside = text.data() >= text_.data() && text.data() < text_.data() + text_.size();
    const size_t at = inside ? static_cast<size_t>(text.data() - text_.data()) : 0;
    GrowText(needed);
    if (inside) text = std::string_view(text_.data() + at, text.size());
  }
  text_.append(text.data(), text.size());
  return span;
}

void TextColumn::PushSpan(const Span& span) {
  if (spans_.size() == spans_.capacity()) GrowSpans(spans_.size() + 1);
  spans_.push_back(span);
}

void TextColumn::Set(size_t row, std::string_view text) {
  Span& span = spans_[row];
  if (text.size() <= span.size) {
    // Rewritten in place (trims and other shortening edits cost nothing).
    if (!text.empty()) std::memmove(text_.data() + span.offset, text.data(), text.size());
    span.size = static_cast<uint32_t>(text.size());
    if (text.empty()) span.offset = 0;
    return;
  }
  spans_[row] = Append(text);
}

void TextColumn::push_back(std::string_view text) { PushSpan(Append(text)); }

void TextColumn::reserve(size_t cells, size_t text_bytes) {
  // Exactly the room asked for: the caller knows the final size.
  spans_.reserve(spans_.size() + cells);
  // A string's reserve may double instead; a fresh one takes what it is asked.
  if (text_bytes && text_.size() + text_bytes > text_.capacity()) {
    std::string grown;
    grown.reserve(text_.size() + text_bytes);
    grown.append(text_);
    text_.swap(grown);
  }
}

void TextColumn::AppendColumn(const TextColumn& other) {
  if (other.text_.size() > std::numeric_limits<uint32_t>::max() - text_.size()) throw std::length_error("TextColumn");
  const auto shift = static_cast<uint32_t>(text_.size());
  // Grown as pushes grow it, so appending column after column stays linear.
  if (text_.size() + other.text_.size() > text_.capacity()) GrowText(text_.size() + other.text_.size());
  text_.append(other.text_);
  if (spans_.size() + other.spans_.size() > spans_.capacity()) GrowSpans(spans_.size() + other.spans_.size());
  for (const Span& s : other.spans_) spans_.push_back(s.size ? Span{s.offset + shift, s.size} : Span{});
}

void TextColumn::erase(const_iterator position) {
  spans_.erase(spans_.begin() + (position - begin()));
}

void TextColumn::clear() {
  text_.clear();
  spans_.clear();
}

void TextColumn::Compact() {
  size_t live = 0;
  for (const Span& s : spans_) live += s.size;
  if (live == text_.size()) return;
  std::string packed;
  packed.reserve(live);
  for (Span& s : spans_) {
    if (!s.size) continue;
    const uint32_t offset = static_cast<uint32_t>(packed.size());
    packed.append(text_.data() + s.offset, s.size);
    s.offset = offset;
  }
  text_ = std::move(packed);
}

bool TextColumn::operator==(const TextColumn& other) const {
  if (size() != other.size()) return false;
  for (size_t i = 0; i < size(); ++i) {
    if ((*this)[i] != other[i]) return false;
  }
  return true;
}
