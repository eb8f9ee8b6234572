// The XML parts of an xlsx package, each parsed from its bytes: package
// relationships, the workbook (sheets, active tab, date system), shared
// strings (plain and rich text), cell styles (which ones show dates) and the
// walk over one sheet's cells. Parsers take the part's text by reference and
// parse it in place, so a part's buffer is its DOM's storage.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/XlsxNumber.h"

namespace xlsx {

enum class XlsxStatus {
  kOk,
  kCancelled,  // the visitor asked to stop
  kEncrypted,  // a password-protected workbook (an OLE container)
  kDamaged,    // not a workbook, or a part that cannot be read
  kTooLarge,   // past a bound on decompressed bytes or cells
};

// What a workbook may cost. The sheet and the shared strings are parsed as
// they are inflated, so what bounds them is what they keep, not their size.
struct XlsxLimits {
  // A part read whole (workbook, relationships, styles), and the most of a
  // streamed part held at once (one row or string item, the text before
  // the rows).
  uint64_t max_part_bytes = 128ull << 20;
  // All parts read whole together, and the shared strings' decoded text.
  uint64_t max_total_bytes = 512ull << 20;
  uint64_t max_cells = 10'000'000;
  // The cell text handed to the visitor, all rows together (a shared string
  // counts once for every cell that shows it).
  uint64_t max_text_bytes = 512ull << 20;
};

// Bounds of a part parsed as it arrives; cancel (may be null) is polled for
// every chunk.
struct StreamBounds {
  uint64_t max_held = XlsxLimits().max_part_bytes;
  uint64_t max_kept = XlsxLimits().max_total_bytes;
  const std::atomic<bool>* cancel = nullptr;
};

struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // the part name inside the package, without leading "/"
};

// Targets are resolved against base_dir (the folder of the part that owns
// the relationships, "" for the package, "xl/" for the workbook). External
// targets are left out.
bool ParseRelationships(std::string& xml, const std::string& base_dir,
                        std::vector<Relationship>& out);
// The relationship whose type ends with "/" + kind ("officeDocument",
// "sharedStrings", "styles"), or null.
const Relationship* FindRelationshipByKind(const std::vector<Relationship>& rels,
                                           std::string_view kind);
const Relationship* FindRelationshipById(const std::vector<Relationship>& rels,
                                         std::string_view id);
// "xl/worksheets/../a.xml" -> "xl/a.xml"; false when ".." climbs out.
bool NormalisePartName(std::string& name);

struct WorkbookInfo {
  bool date1904 = false;
  size_t active_sheet = 0;                  // index into sheet_ids
  std::vector<std::string> sheet_ids;       // relationship ids, in tab order
};
bool ParseWorkbook(std::string& xml, WorkbookInfo& out);

// The strings' texts lie end to end in one arena, which a visitor may share
// (see XlsxSheetVisitor::OnSharedText) to keep cells as views into it.
class SharedStrings {
 public:
  SharedStrings() = default;
  // Copies would share one arena; what is moved from is left empty.
  SharedStrings(const SharedStrings&) = delete;
  SharedStrings& operator=(const SharedStrings&) = delete;
  SharedStrings(SharedStrings&& other) : arena_(std::move(other.arena_)), spans_(std::move(other.spans_)) {
    other.arena_ = std::make_shared<std::string>();
    other.spans_.clear();
  }
  size_t size() const { return spans_.size(); }
  std::string_view at(size_t i) const {
    return std::string_view(*arena_).substr(spans_[i].first, spans_[i].second);
  }
  std::string& arena() { return *arena_; }
  const std::shared_ptr<std::string>& shared_arena() const { return arena_; }
  void AddSpan(size_t off, size_t len) {
    spans_.emplace_back(static_cast<uint32_t>(off), static_cast<uint32_t>(len));
  }
  // The other table's strings after these.
  void Append(const SharedStrings& other) {
    const auto shift = static_cast<uint32_t>(arena_->size());
    arena_->append(*other.arena_);
    for (const auto& [off, len] : other.spans_) spans_.emplace_back(off + shift, len);
  }
  // An arena someone shares is left to them, never emptied.
  void clear() {
    if (arena_.use_count() > 1)
      arena_ = std::make_shared<std::string>();
    else
      arena_->clear();
    spans_.clear();
  }

 private:
  std::shared_ptr<std::string> arena_ = std::make_shared<std::string>();
  std::vector<std::pair<uint32_t, uint32_t>> spans_;
};
bool ParseSharedStrings(std::string& xml, SharedStrings& out);

// A part's text delivered in order, chunk by chunk, to sink; the feed
// returns kOk or what stopped the reading (sink returning false stops it).
using PartFeed = std::function<XlsxStatus(const std::function<bool(std::string_view)>& sink)>;
// The same, from a part read a chunk at a time (expected_bytes: its size as
// far as known, for progress and first allocations). Only the text not yet
// parsed is held.
// plain_reader false reads every item with the DOM parser (to compare).
// More than bounds.max_kept bytes of decoded text is kTooLarge. With
// run_parallel and workers > 1, slices of items are read on workers threads.
// run(count, task) calls task(i, together) for i = 0 ... count - 1, each
// once, and returns when all have returned: task 0 on the calling thread,
// the others on threads of their own while task 0 runs (together true), or,
// when no thread can be had, one after another after task 0 (together
// false for every task).
using ParallelTask = std::function<void(size_t task, bool together)>;
using ParallelRunner = std::function<void(size_t count, const ParallelTask& task)>;
XlsxStatus ParseSharedStrings(const PartFeed& feed, uint64_t expected_bytes, SharedStrings& out,
                              bool plain_reader = true, const StreamBounds& bounds = {},
                              const ParallelRunner& run_parallel = {}, size_t workers = 1);

class CellStyles {
 public:
  // What cell style xf shows a number as; a plain number for a style the
  // workbook lacks.
  NumberFormat Format(uint32_t xf) const { return xf < formats_.size() ? formats_[xf] : NumberFormat(); }
  void Add(const NumberFormat& format) { formats_.push_back(format); }

 private:
  std::vector<NumberFormat> formats_;
};
bool ParseStyles(std::string& xml, CellStyles& out);

// One cell that holds a value. Strings point into the parsed parts or into
// the cell itself; they stay valid while the visitor's OnRow runs. A date
// cell has is_date and its date; a time of day is its text, which follows
// the date in a cell that shows both.
struct XlsxCell {
  uint32_t column = 0;  // 0-based
  bool is_date = false;
  CivilDate date;
  std::string_view text() const {
    return number_len ? std::string_view(number, number_len) : view;
  }
  std::string_view view;
  char number[32];
  uint8_t number_len = 0;
};

struct XlsxRow {
  uint32_t index = 0;    // 0-based sheet row
  // How far through the sheet the row is: ordinal of total (units of the
  // reader's choosing), for progress.
  uint32_t ordinal = 0;
  uint32_t total = 0;
  const std::vector<XlsxCell>* cells = nullptr;  // in column order
};

// What a visitor makes of a run of rows on a reading thread (see MakePiece).
class XlsxRowPiece {
 public:
  virtual ~XlsxRowPiece() = default;
};

class XlsxSheetVisitor {
 public:
  virtual ~XlsxSheetVisitor() = default;
  // Called for every row with at least one value, in sheet order. Returning
  // false stops the walk with kCancelled.
  virtual bool OnRow(const XlsxRow& row) = 0;
  // Called between rows that hold nothing, so a visitor can poll a cancel
  // flag on sheets of empty rows; false stops the walk.
  virtual bool KeepGoing() { return true; }
  // Called once before the first row with the shared strings' arena: the
  // view of a cell showing a shared string lies in it, so a visitor that
  // keeps the arena may keep such cells as views instead of copies.
  virtual void OnSharedText(const std::shared_ptr<const std::string>& arena) { (void)arena; }
  // When slices of rows are read side by side, a visitor may make a slice's
  // rows (each with a value, not yet checked against the rows before them,
  // so index may be unknown) into a piece on the reading threads: the work
  // per cell is then not all on the thread that visits in order. Called on
  // any thread, beside other calls; it must leave the visitor as it is.
  // Null: the rows go to OnRow one by one.
  virtual std::unique_ptr<XlsxRowPiece> MakePiece(const XlsxRow* rows, size_t count) const {
    (void)rows;
    (void)count;
    return nullptr;
  }
  // Takes a piece, in sheet order, in place of its rows' OnRow calls once
  // they passed every check; false stops the walk with kCancelled.
  virtual bool OnPiece(XlsxRowPiece& piece) {
    (void)piece;
    return false;
  }
};


struct SheetContext {
  const SharedStrings* strings = nullptr;
  const CellStyles* styles = nullptr;
  bool date1904 = false;
  uint64_t max_cells = XlsxLimits().max_cells;
  uint64_t max_text_bytes = XlsxLimits().max_text_bytes;
  uint64_t max_held_bytes = XlsxLimits().max_part_bytes;
  // Polled for every chunk of the part as well as between rows; may be null.
  const std::atomic<bool>* cancel = nullptr;
  // Plain rows are read without building a tree; false reads every row
  // with the DOM parser (to compare).
  bool plain_reader = true;
  // With run_parallel and workers > 1, slices of rows are read on workers
  // threads (the visitor is still called for one row at a time, in order,
  // though maybe not on the calling thread).
  ParallelRunner run_parallel;
  size_t workers = 1;
};

// Walks the cells of a worksheet part. Rows and cells must come in ascending
// order with valid references (as Excel writes them); anything else, a
// shared-string index out of range or a number that does not parse, is
// kDamaged.
XlsxStatus WalkSheet(std::string& xml, const SheetContext& context, XlsxSheetVisitor& visitor);
XlsxStatus WalkSheet(const PartFeed& feed, uint64_t expected_bytes, const SheetContext& context,
                     XlsxSheetVisitor& visitor);

// "B12" -> column 1, row 11. False for anything outside A1:XFD1048576.
bool ParseCellReference(std::string_view ref, uint32_t& column, uint32_t& row);

}  // namespace xlsx
