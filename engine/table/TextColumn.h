// TextColumn: one column of UTF-8 cells kept in a text buffer with a span
// per cell (a few such blocks when joined from parts), so a table of a
// million cells costs a few large allocations instead of a million small
// strings. A run of empty cells at a block's end takes no room at all: a
// ragged file's short rows are padded without memory. It reads like a vector of strings:
// cells come out as CellText (a string_view that converts to std::string)
// and are written through CellRef or Set.
//
// A cell may also be a view into a text the column shares with others (a
// workbook's shared strings), kept alive by the column: the text of a cell
// shown in many rows, or already held whole, is then not copied per cell.
//
// A CellText points into the column's buffer: it stays valid until the
// column next changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class CellText : public std::string_view {
 public:
  constexpr CellText() = default;
  constexpr CellText(std::string_view text) : std::string_view(text) {}  // NOLINT: implicit by design
  operator std::string() const { return std::string(data(), size()); }
  std::string str() const { return std::string(data(), size()); }
};

class TextColumn;

// A writable cell: assigning stores new text in the column.
class CellRef {
 public:
  CellRef(TextColumn& column, size_t row) : column_(column), row_(row) {}
  CellRef& operator=(std::string_view text);
  CellRef& operator=(const CellRef& other);
  CellText view() const;
  operator CellText() const { return view(); }
  operator std::string() const { return view().str(); }
  bool empty() const { return view().empty(); }
  size_t size() const { return view().size(); }
  friend bool operator==(const CellRef& a, std::string_view b) { return a.view() == b; }

 private:
  TextColumn& column_;
  size_t row_;
};

class TextColumn {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = CellText;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = CellText;

    const_iterator() = default;
    const_iterator(const TextColumn* column, size_t row) : column_(column), row_(row) {}
    CellText operator*() const { return (*column_)[row_]; }
    CellText operator[](difference_type n) const { return (*column_)[row_ + n]; }
    const_iterator& operator++() { ++row_; return *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++row_; return old; }
    const_iterator& operator--() { --row_; return *this; }
    const_iterator operator--(int) { const_iterator old = *this; --row_; return old; }
    const_iterator& operator+=(difference_type n) { row_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { row_ -= n; return *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.row_) - static_cast<difference_type>(b.row_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.row_ == b.row_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.row_ <=> b.row_; }

   private:
    const TextColumn* column_ = nullptr;
    size_t row_ = 0;
  };
  using iterator = const_iterator;
  using value_type = CellText;
  using size_type = size_t;

  TextColumn() = default;
  // rows empty cells.
  explicit TextColumn(size_t rows) { resize(rows); }
  TextColumn(std::initializer_list<std::string_view> cells);
  explicit TextColumn(const std::vector<std::string>& cells);
  template <typename It>
  TextColumn(It first, It last) {
    for (; first != last; ++first) push_back(std::string_view(*first));
  }

  size_t size() const { return blocks_.empty() ? 0 : firsts_.back() + blocks_.back().Rows(); }
  bool empty() const { return size() == 0; }
  // The bytes the cells' texts take, dead text of rewritten cells included
  // (a shared text counts for every cell that shows it).
  size_t TextBytes() const;
  // The bytes of the column's own buffers: those of shared texts left out.
  size_t OwnTextBytes() const;
  // The cells that take room: those of the empty runs take none.
  size_t StoredCells() const;

  CellText operator[](size_t row) const {
    const Block* block = blocks_.data();
    if (blocks_.size() > 1) {
      const size_t b = BlockOf(row);
      block += b;
      row -= firsts_[b];
    }
    if (row >= block->spans.size()) return CellText();  // in the empty run after the spans
    const Span s = block->spans[row];
    if (s.offset & kShared) return CellText(std::string_view(block->shared->data() + (s.offset & ~kShared), s.size));
    return CellText(std::string_view(block->text.data() + s.offset, s.size));
  }
  CellRef operator[](size_t row) { return CellRef(*this, row); }
  CellText at(size_t row) const;
  CellText front() const { return (*this)[0]; }
  CellText back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  // The text may point into this column.
  void Set(size_t row, std::string_view text);
  void push_back(std::string_view text);
  void emplace_back() { ++LastBlock().empty_tail; }
  void emplace_back(std::string_view text) { push_back(text); }
  // A cell showing text, which lies in shared: the column keeps shared
  // alive and the cell a view into it. A cell past what a view can reach is
  // copied.
  void PushShared(const std::shared_ptr<const std::string>& shared, std::string_view text);
  // Room for cells more cells holding text_bytes more bytes.
  void reserve(size_t cells, size_t text_bytes = 0);
  // The other column's cells after this one's.
  void AppendColumn(const TextColumn& other);
  // The same, taking over the other column's buffers where they are big
  // enough to be worth keeping as they are: its text is then not copied.
  void AppendColumn(TextColumn&& other);
  // New cells are empty.
  void resize(size_t rows);
  void erase(const_iterator position);
  void clear();
  // Calls edit(std::string&) with each cell's text in turn and stores what
  // it leaves there.
  template <typename Edit>
  void EditCells(Edit edit) {
    std::string cell;
    for (size_t row = 0; row < size(); ++row) {
      cell.assign((*this)[row]);
      edit(cell);
      Set(row, cell);
    }
  }
  // Drops the dead text left by rewritten cells.
  void Compact();
  // Copies the cells that are views into shared texts into the column's own
  // buffers and lets go of those texts.
  void CopySharedText();

  bool operator==(const TextColumn& other) const;

 private:
  struct Span {
    uint32_t offset = 0;  // kShared set: into the block's shared text
    uint32_t size = 0;
  };
  static constexpr uint32_t kShared = uint32_t{1} << 31;
  // A run of rows with a text buffer of its own. A column is built in one
  // block; columns joined from parts keep each big part's block, so a join
  // copies no text.
  struct Block {
    size_t Rows() const { return spans.size() + empty_tail; }

    std::string text;
    std::vector<Span> spans;
    size_t empty_tail = 0;  // empty cells after the spans, held by count
    // The text the spans with kShared point into, and their bytes.
    std::shared_ptr<const std::string> shared;
    size_t shared_bytes = 0;
    // How far into each buffer's room its pages are mapped (see ReadyAhead);
    // kNotReserved while the room is what a growth left.
    size_t text_ready = kNotReserved;
    size_t spans_ready = kNotReserved;
  };
  // The block that holds row (with several blocks).
  size_t BlockOf(size_t row) const;
  Block& LastBlock();
  // Whether the last block's empty run stays a run when a cell follows it
  // (a new block then takes the cell); else it becomes spans.
  bool RunStaysAfter(const Block& last) const;
  // The last block, its empty run ended so that it takes spans.
  Block& OpenBlock();
  // A new last block, starting after the rows there are.
  Block& NewBlock();
  // The last block, open, able to take views into shared (a new block when
  // the last one's views are into another text).
  Block& SharingBlock(const std::shared_ptr<const std::string>& shared);
  // Appends text at the end of the block's buffer and returns its span.
  static Span Append(Block& block, std::string_view text);
  static void PushSpan(Block& block, const Span& span);
  static constexpr size_t kNotReserved = SIZE_MAX;
  // Maps the pages of room a caller reserved a stretch ahead of used, once
  // used passes ready, so cells filling it do not fault on every page; the
  // new ready. Room a growth leaves is not mapped: much of it may never be
  // filled.
  static size_t ReadyAhead(void* data, size_t used, size_t capacity, size_t ready);
  // Room for at least needed bytes or spans, at least doubling.
  static void GrowText(Block& block, size_t needed);
  static void GrowSpans(Block& block, size_t needed);
  // Copies the cells of a block after this column's.
  void CopyBlock(const Block& block);

  std::vector<Block> blocks_;
  std::vector<size_t> firsts_;  // each block's first row
};

inline CellRef& CellRef::operator=(std::string_view text) {
  column_.Set(row_, text);
  return *this;
}
inline CellRef& CellRef::operator=(const CellRef& other) {
  column_.Set(row_, other.view());
  return *this;
}
inline CellText CellRef::view() const { return static_cast<const TextColumn&>(column_)[row_]; }

// For test output.
inline void PrintTo(const TextColumn& column, std::ostream* os) {
  *os << '{';
  for (size_t i = 0; i < column.size(); ++i) *os << (i ? ", \"" : "\"") << std::string_view(column[i]) << '"';
  *os << '}';
}
