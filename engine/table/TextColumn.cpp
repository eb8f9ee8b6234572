#include "engine/table/TextColumn.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "foundation/base/PrefaultPages.h"

namespace {

// A block this big is taken over whole by a join; a smaller one costs less
// to copy than a further block costs every lookup.
constexpr size_t kKeptBlockBytes = size_t{16} << 10;

// Room mapped ahead of the cells: enough to spare many faults a call, little
// enough that room a column never fills costs little (a table read in parts
// has a last stretch in every column of every part).
constexpr size_t kReadyBytes = size_t{64} << 10;

// An empty run shorter than this becomes spans when a cell follows it: a
// further block would cost more than its spans, and every lookup after.
constexpr size_t kKeptEmptyRun = 64;
// Nor is one kept that is short beside the column (a sparse column's gaps):
// blocks stay few, so a lookup stays quick.
constexpr size_t kKeptRunShare = 16;

}  // namespace

TextColumn::TextColumn(std::initializer_list<std::string_view> cells) {
  reserve(cells.size());
  for (std::string_view cell : cells) push_back(cell);
}

TextColumn::TextColumn(const std::vector<std::string>& cells) {
  size_t bytes = 0;
  for (const std::string& cell : cells) bytes += cell.size();
  reserve(cells.size(), bytes);
  for (const std::string& cell : cells) push_back(cell);
}

size_t TextColumn::TextBytes() const {
  size_t bytes = 0;
  for (const Block& block : blocks_) bytes += block.text.size() + block.shared_bytes;
  return bytes;
}

size_t TextColumn::OwnTextBytes() const {
  size_t bytes = 0;
  for (const Block& block : blocks_) bytes += block.text.size();
  return bytes;
}

size_t TextColumn::StoredCells() const {
  size_t cells = 0;
  for (const Block& block : blocks_) cells += block.spans.size();
  return cells;
}

CellText TextColumn::at(size_t row) const {
  if (row >= size()) throw std::out_of_range("TextColumn::at");
  return (*this)[row];
}

size_t TextColumn::BlockOf(size_t row) const {
  // The last block starting at or before row (an empty block before it is
  // passed over). Blocks joined from parts are of about one size, so the
  // row's share of the column names it nearly always; else a search.
  const size_t count = firsts_.size();
  const size_t guess = std::min(count - 1, row * count / std::max<size_t>(size(), 1));
  if (firsts_[guess] <= row && (guess + 1 == count || firsts_[guess + 1] > row)) return guess;
  return static_cast<size_t>(std::upper_bound(firsts_.begin(), firsts_.end(), row) - firsts_.begin()) - 1;
}

TextColumn::Block& TextColumn::LastBlock() {
  if (blocks_.empty()) {
    blocks_.emplace_back();
    firsts_.push_back(0);
  }
  return blocks_.back();
}

bool TextColumn::RunStaysAfter(const Block& last) const {
  return last.empty_tail >= kKeptEmptyRun && (last.spans.empty() || last.empty_tail * kKeptRunShare >= size());
}

TextColumn::Block& TextColumn::OpenBlock() {
  Block& last = LastBlock();
  if (last.empty_tail == 0) return last;
  if (!RunStaysAfter(last)) {
    if (last.spans.size() + last.empty_tail > last.spans.capacity()) GrowSpans(last, last.spans.size() + last.empty_tail);
    last.spans.resize(last.spans.size() + last.empty_tail);
    last.empty_tail = 0;
    return last;
  }
  return NewBlock();
}

TextColumn::Block& TextColumn::NewBlock() {
  firsts_.push_back(size());
  return blocks_.emplace_back();
}

TextColumn::Block& TextColumn::SharingBlock(const std::shared_ptr<const std::string>& shared) {
  Block* block = &OpenBlock();
  if (block->shared && block->shared != shared) block = &NewBlock();
  if (!block->shared) block->shared = shared;
  return *block;
}

size_t TextColumn::ReadyAhead(void* data, size_t used, size_t capacity, size_t ready) {
  if (used <= ready || used >= capacity) return ready;
  const size_t end = std::min(capacity, used + kReadyBytes);
  PrefaultPages(static_cast<char*>(data) + used, end - used);
  return end;
}

void TextColumn::GrowText(Block& block, size_t needed) {
  block.text.reserve(std::max(needed, block.text.capacity() * 2));
  block.text_ready = kNotReserved;
}

void TextColumn::GrowSpans(Block& block, size_t needed) {
  block.spans.reserve(std::max(needed, block.spans.capacity() * 2));
  block.spans_ready = kNotReserved;
}

TextColumn::Span TextColumn::Append(Block& block, std::string_view text) {
  if (text.empty()) return Span{};
  std::string& buffer = block.text;
  // Spans are 32-bit, their top bit telling a shared text's: a block holds
  // at most 2 GiB of text.
  if (text.size() > kShared - buffer.size()) throw std::length_error("TextColumn");
  const Span span{static_cast<uint32_t>(buffer.size()), static_cast<uint32_t>(text.size())};
  const size_t needed = buffer.size() + text.size();
  if (needed > buffer.capacity()) {
    // The text may lie in the buffer that is about to move.
    const bool inside = text.data() >= buffer.data() && text.data() < buffer.data() + buffer.size();
    const size_t at = inside ? static_cast<size_t>(text.data() - buffer.data()) : 0;
    GrowText(block, needed);
    if (inside) text = std::string_view(buffer.data() + at, text.size());
  }
  block.text_ready = ReadyAhead(buffer.data(), needed, buffer.capacity(), block.text_ready);
  buffer.append(text.data(), text.size());
  return span;
}

void TextColumn::PushSpan(Block& block, const Span& span) {
  std::vector<Span>& spans = block.spans;
  if (spans.size() == spans.capacity()) GrowSpans(block, spans.size() + 1);
  block.spans_ready =
      ReadyAhead(spans.data(), (spans.size() + 1) * sizeof(Span), spans.capacity() * sizeof(Span), block.spans_ready);
  spans.push_back(span);
}

void TextColumn::Set(size_t row, std::string_view text) {
  size_t b = 0;
  if (blocks_.size() > 1) {
    b = BlockOf(row);
    row -= firsts_[b];
  }
  Block& block = blocks_[b];
  if (row >= block.spans.size()) {
    if (text.empty()) return;
    // A cell of the empty run: the run up to it becomes spans.
    const size_t more = row + 1 - block.spans.size();
    if (block.spans.size() + more > block.spans.capacity()) GrowSpans(block, block.spans.size() + more);
    block.spans.resize(block.spans.size() + more);
    block.empty_tail -= more;
  }
  Span& span = block.spans[row];
  // A shared text is never written: the new text goes to the block's own.
  if (text.size() <= span.size && (text.empty() || !(span.offset & kShared))) {
    // Rewritten in place (trims and other shortening edits cost nothing).
    if (!text.empty()) std::memmove(block.text.data() + span.offset, text.data(), text.size());
    span.size = static_cast<uint32_t>(text.size());
    if (text.empty()) span.offset = 0;
    return;
  }
  const Span appended = Append(block, text);
  block.spans[row] = appended;
}

void TextColumn::push_back(std::string_view text) {
  if (text.empty()) {
    emplace_back();
    return;
  }
  Block& block = OpenBlock();
  PushSpan(block, Append(block, text));
}

void TextColumn::PushShared(const std::shared_ptr<const std::string>& shared, std::string_view text) {
  if (text.empty()) {
    emplace_back();
    return;
  }
  const size_t offset = shared ? static_cast<size_t>(text.data() - shared->data()) : 0;
  if (!shared || text.data() < shared->data() || offset + text.size() > shared->size() ||
      offset + text.size() >= kShared) {
    push_back(text);
    return;
  }
  Block& block = SharingBlock(shared);
  PushSpan(block, Span{static_cast<uint32_t>(offset) | kShared, static_cast<uint32_t>(text.size())});
  block.shared_bytes += text.size();
}

void TextColumn::reserve(size_t cells, size_t text_bytes) {
  // Behind a long empty run the next cell starts a block of its own: room
  // here would never be filled (and a ragged table has many such columns).
  if (!blocks_.empty() && RunStaysAfter(blocks_.back())) return;
  Block& block = OpenBlock();
  // Exactly the room asked for: the caller knows the final size.
  block.spans.reserve(block.spans.size() + cells);
  block.spans_ready = 0;
  // A string's reserve may double instead; a fresh one takes what it is asked.
  if (text_bytes && block.text.size() + text_bytes > block.text.capacity()) {
    std::string grown;
    grown.reserve(block.text.size() + text_bytes);
    grown.append(block.text);
    block.text.swap(grown);
    block.text_ready = 0;
  }
}

void TextColumn::CopyBlock(const Block& from) {
  if (from.spans.empty()) {
    if (from.empty_tail) LastBlock().empty_tail += from.empty_tail;
    return;
  }
  Block* to = &OpenBlock();
  // Onto a big block with no room left, a new block: growing would copy
  // all of that block's text. So too onto one whose views are into another
  // shared text.
  if ((to->text.size() + from.text.size() > to->text.capacity() && to->text.size() >= kKeptBlockBytes) ||
      (from.shared && to->shared && to->shared != from.shared))
    to = &NewBlock();
  if (from.text.size() > kShared - to->text.size()) throw std::length_error("TextColumn");
  if (from.shared) to->shared = from.shared;
  to->shared_bytes += from.shared_bytes;
  const auto shift = static_cast<uint32_t>(to->text.size());
  // Grown as pushes grow it, so appending column after column stays linear.
  if (to->text.size() + from.text.size() > to->text.capacity()) GrowText(*to, to->text.size() + from.text.size());
  to->text.append(from.text);
  if (to->spans.size() + from.spans.size() > to->spans.capacity()) GrowSpans(*to, to->spans.size() + from.spans.size());
  for (const Span& s : from.spans)
    to->spans.push_back(!s.size ? Span{} : s.offset & kShared ? s : Span{s.offset + shift, s.size});
  to->empty_tail = from.empty_tail;
}

void TextColumn::AppendColumn(const TextColumn& other) {
  if (&other == this) {
    const TextColumn copy = other;
    AppendColumn(copy);
    return;
  }
  for (const Block& block : other.blocks_) CopyBlock(block);
}

void TextColumn::AppendColumn(TextColumn&& other) {
  if (&other == this) {
    AppendColumn(static_cast<const TextColumn&>(other));
    return;
  }
  for (Block& block : other.blocks_) {
    if (block.spans.empty() || block.text.size() + block.spans.size() * sizeof(Span) < kKeptBlockBytes) {
      CopyBlock(block);
      continue;
    }
    const size_t first = size();
    if (!blocks_.empty() && blocks_.back().Rows() == 0) {
      blocks_.back() = std::move(block);  // in place of an empty last block
    } else {
      blocks_.push_back(std::move(block));
      firsts_.push_back(first);
    }
  }
  other.clear();
}

void TextColumn::resize(size_t rows) {
  const size_t now = size();
  if (rows >= now) {
    if (rows > now) LastBlock().empty_tail += rows - now;
    return;
  }
  if (rows == 0) {
    clear();
    return;
  }
  const size_t b = BlockOf(rows - 1);
  blocks_.resize(b + 1);
  firsts_.resize(b + 1);
  Block& last = blocks_[b];
  const size_t keep = rows - firsts_[b];
  if (keep <= last.spans.size()) {
    last.spans.resize(keep);
    last.empty_tail = 0;
  } else {
    last.empty_tail = keep - last.spans.size();
  }
}

void TextColumn::erase(const_iterator position) {
  const auto row = static_cast<size_t>(position - begin());
  const size_t b = blocks_.size() > 1 ? BlockOf(row) : 0;
  std::vector<Span>& spans = blocks_[b].spans;
  const size_t local = row - firsts_[b];
  if (local < spans.size())
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(local));
  else
    --blocks_[b].empty_tail;
  for (size_t later = b + 1; later < firsts_.size(); ++later) --firsts_[later];
}

void TextColumn::clear() {
  blocks_.clear();
  firsts_.clear();
}

void TextColumn::Compact() {
  for (Block& block : blocks_) {
    size_t live = 0;
    for (const Span& s : block.spans) live += s.offset & kShared ? 0 : s.size;
    if (live == block.text.size()) continue;
    std::string packed;
    packed.reserve(live);
    for (Span& s : block.spans) {
      if (!s.size || (s.offset & kShared)) continue;
      const uint32_t offset = static_cast<uint32_t>(packed.size());
      packed.append(block.text.data() + s.offset, s.size);
      s.offset = offset;
    }
    block.text = std::move(packed);
  }
}

void TextColumn::CopySharedText() {
  for (Block& block : blocks_) {
    if (!block.shared) continue;
    if (block.text.size() + block.shared_bytes > block.text.capacity()) GrowText(block, block.text.size() + block.shared_bytes);
    for (Span& s : block.spans) {
      if (!(s.offset & kShared)) continue;
      s = Append(block, std::string_view(block.shared->data() + (s.offset & ~kShared), s.size));
    }
    block.shared.reset();
    block.shared_bytes = 0;
  }
}

bool TextColumn::operator==(const TextColumn& other) const {
  if (size() != other.size()) return false;
  for (size_t i = 0; i < size(); ++i) {
    if ((*this)[i] != other[i]) return false;
  }
  return true;
}
