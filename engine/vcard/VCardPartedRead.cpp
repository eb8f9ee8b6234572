#include "engine/vcard/VCardPartedRead.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/charset/Charset.h"
#include "engine/vcard/RawVCardParser.h"
#include "engine/vcard/VCardTableStream.h"

namespace vcfload {

namespace {

// How far a part reads between two updates of the shared progress.
constexpr size_t kProgressBytes = 0x10000;

// The runner's tasks, with an exception of any task thrown again here once
// all have ended, as the one-part road would have thrown it.
void RunRethrowing(const PartRunner& runner, size_t count, const std::function<void(size_t)>& task) {
  std::vector<std::exception_ptr> errors(count);
  runner(count, [&](size_t i) {
    try {
      task(i);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

// Each part's cards into its own stream, text_of(p) giving the part's text
// (a view that stays valid while the task runs) or false to fail the whole
// read. Parts whose cut lay inside a card come back as kReadWhole.
enum class PartsOutcome { kRead, kCancelled, kFailed, kReadWhole, kTooLarge };

PartsOutcome ReadParts(size_t count, size_t total_bytes, const VCardTextCharset& charset, RawVCardParser::LineEnds ends,
                       const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress, const PartRunner& runner,
                       const std::function<void(size_t, const std::function<bool(std::string_view)>&)>& with_text,
                       ColumnTable& table) {
  std::vector<TableStream> parts;
  parts.reserve(count);
  for (size_t p = 0; p < count; ++p) parts.emplace_back(charset, total_bytes / count + 1);
  std::vector<int> end_depths(count, 0);
  std::unique_ptr<std::atomic<bool>[]> read(new std::atomic<bool>[count]);
  for (size_t p = 0; p < count; ++p) read[p] = false;
  std::atomic<size_t> consumed_total{0};
  std::atomic<bool> failed{false};
  std::atomic<bool> too_large{false};
  RunRethrowing(runner, count, [&](size_t p) {
    try {
      with_text(p, [&](std::string_view text) {
        size_t consumed_here = 0;
        const bool done = RawVCardParser::ForEachCard(
            text,
            [&](const std::vector<RawVCardParser::PropertyView>& properties, size_t consumed) {
              if (properties.empty()) return true;
              if (cancel.load() || failed.load()) return false;
              if (!parts[p].AddCard(properties, consumed)) {
                too_large.store(true);
                failed.store(true);
                return false;
              }
              // Every few cards, not every card: the count is shared by
              // every thread and its cache line would go back and forth.
              if (progress && total_bytes && consumed - consumed_here >= kProgressBytes) {
                const size_t done_bytes = consumed_total.fetch_add(consumed - consumed_here) + consumed - consumed_here;
                progress->store(static_cast<uint32_t>(std::min<size_t>(done_bytes * 100 / total_bytes, 100)));
                consumed_here = consumed;
              }
              return true;
            },
            &end_depths[p], ends);
        read[p].store(done);
        return done;
      });
    } catch (...) {
      failed.store(true);  // the other parts stop early
      throw;
    }
  });
  table = ColumnTable();
  if (cancel.load()) return PartsOutcome::kCancelled;
  if (too_large.load()) return PartsOutcome::kTooLarge;
  for (size_t p = 0; p < count; ++p) {
    // A cut is sound only where no card was open; the last part may end open.
    if (p + 1 < count && end_depths[p] != 0) return PartsOutcome::kReadWhole;
    if (!read[p].load()) return PartsOutcome::kFailed;
  }
  // Joined once all are read, every column on its own task: the whole
  // table's fresh memory is then touched on all cores, not on one.
  TableStream whole(charset, total_bytes);
  if (!whole.AppendParts(parts, runner)) return PartsOutcome::kTooLarge;
  whole.Finish(table);
  if (progress) progress->store(100);
  return PartsOutcome::kRead;
}

}  // namespace

LoadResult ReadCardsToTableInParts(std::string_view text, const VCardTextCharset& charset, const std::atomic<bool>& cancel,
                                   std::atomic<uint32_t>* progress, size_t part_bytes, const PartRunner& runner,
                                   ColumnTable& table) {
  std::vector<std::string_view> texts;
  const RawVCardParser::LineEnds ends = RawVCardParser::LineEndsOf(text);
  size_t start = 0;
  while (part_bytes > 0 && text.size() - start > part_bytes + part_bytes / 2) {
    const size_t cut = RawVCardParser::NextCardCut(text, start + part_bytes, ends);
    if (cut == std::string_view::npos) break;
    texts.push_back(text.substr(start, cut - start));
    start = cut;
  }
  if (texts.empty()) return ReadCardsToTable(text, charset, cancel, progress, table);
  texts.push_back(text.substr(start));
  const PartsOutcome outcome = ReadParts(
      texts.size(), text.size(), charset, ends, cancel, progress, runner,
      [&texts](size_t p, const std::function<bool(std::string_view)>& parse) { parse(texts[p]); }, table);
  if (outcome == PartsOutcome::kReadWhole) return ReadCardsToTable(text, charset, cancel, progress, table);
  switch (outcome) {
    case PartsOutcome::kRead: return LoadResult::kOk;
    case PartsOutcome::kTooLarge: return LoadResult::kTooLarge;
    default: return LoadResult::kCancelled;
  }
}

FileReadOutcome ReadCardFileInParts(uint64_t file_size, const ReadBytesAt& read_at, const std::atomic<bool>& cancel,
                                    std::atomic<uint32_t>* progress, size_t part_bytes, const PartRunner& runner,
                                    ColumnTable& table) {
  table = ColumnTable();
  if (part_bytes == 0 || file_size == 0) return FileReadOutcome::kReadWhole;
  // A UTF-16 mark means conversion, which needs the whole text; a UTF-8
  // mark is not part of the text.
  // The parts read their lines as the head's first line ends them; a head
  // without a line end is left to the reading of the whole.
  std::string head(static_cast<size_t>(std::min<uint64_t>(file_size, 65536)), '\0');
  head.resize(read_at(0, head.data(), head.size()));
  const std::string_view mark = std::string_view(head).substr(0, 3);
  if (mark.substr(0, 2) == "\xFF\xFE" || mark.substr(0, 2) == "\xFE\xFF") return FileReadOutcome::kReadWhole;
  const uint64_t text_begin = mark == "\xEF\xBB\xBF" ? 3 : 0;
  if (head.find_first_of("\r\n") == std::string::npos) return FileReadOutcome::kReadWhole;
  const RawVCardParser::LineEnds ends = RawVCardParser::LineEndsOf(std::string_view(head).substr(text_begin));
  const size_t count = static_cast<size_t>((file_size + part_bytes - 1) / part_bytes);

  // Each task reads its part, and on to the first cut after it, into a
  // buffer the tasks hand on to each other, so memory is reused.
  std::mutex pool_lock;
  std::vector<std::string> pool;
  std::atomic<bool> unfit{false};  // not UTF-8, or the file changed while read
  struct Window {
    std::string bytes;
    uint64_t begin = 0;  // the file offset of bytes[0]
  };
  const auto extend = [&](Window& w, uint64_t more) {
    const uint64_t at = w.begin + w.bytes.size();
    const auto want = static_cast<size_t>(std::min(more, file_size - at));
    const size_t old = w.bytes.size();
    w.bytes.resize(old + want);
    const size_t got = read_at(at, w.bytes.data() + old, want);
    w.bytes.resize(old + got);
    return got == want;
  };
  // The first cut from the offset on, reading further as needed; the end of
  // the file when there is none.
  const auto find_cut = [&](Window& w, uint64_t from, uint64_t& cut) {
    for (;;) {
      const size_t local = RawVCardParser::NextCardCut(w.bytes, static_cast<size_t>(from - w.begin), ends);
      if (local != std::string_view::npos) {
        cut = w.begin + local;
        return true;
      }
      if (w.begin + w.bytes.size() >= file_size) {
        cut = file_size;
        return true;
      }
      // A line or card many parts long (a huge photo) is left to the
      // reading of the whole file rather than read over by every part.
      if (w.bytes.size() > 4 * static_cast<uint64_t>(part_bytes) + 65536 || !extend(w, part_bytes)) return false;
    }
  };
  const PartsOutcome outcome = ReadParts(
      count, static_cast<size_t>(file_size), VCardTextCharset(), ends, cancel, progress, runner,
      [&](size_t p, const std::function<bool(std::string_view)>& parse) {
        Window w;
        {
          std::lock_guard<std::mutex> lock(pool_lock);
          if (!pool.empty()) {
            w.bytes = std::move(pool.back());
            pool.pop_back();
          }
        }
        w.bytes.clear();
        const uint64_t nominal = static_cast<uint64_t>(p) * part_bytes;
        const uint64_t nominal_end = std::min<uint64_t>(nominal + part_bytes, file_size);
        // One byte before the part: a cut is looked for from a line start.
        w.begin = p == 0 ? 0 : nominal - 1;
        uint64_t start = text_begin, end = file_size;
        const bool got = extend(w, nominal_end - w.begin + 65536) && (p == 0 || find_cut(w, nominal, start)) &&
                         (p + 1 == count || find_cut(w, nominal_end, end));
        if (!got) {
          unfit.store(true);
        } else {
          if (end < start) end = start;
          const std::string_view text =
              std::string_view(w.bytes).substr(static_cast<size_t>(start - w.begin), static_cast<size_t>(end - start));
          if (!IsValidUtf8(text)) {
            unfit.store(true);
          } else if (!unfit.load()) {
            parse(text);
          }
        }
        std::lock_guard<std::mutex> lock(pool_lock);
        pool.push_back(std::move(w.bytes));
      },
      table);
  if (outcome == PartsOutcome::kCancelled) return FileReadOutcome::kCancelled;
  if (outcome == PartsOutcome::kTooLarge) return FileReadOutcome::kTooLarge;
  if (outcome == PartsOutcome::kRead && !unfit.load()) return FileReadOutcome::kRead;
  table = ColumnTable();
  return FileReadOutcome::kReadWhole;
}

}  // namespace vcfload
