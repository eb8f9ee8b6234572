#include "engine/jobs/LoadJobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "engine/charset/Charset.h"
#include "engine/jobs/LoadFailureRegistry.h"
#include "engine/readers/CsvReader.h"
#include "engine/readers/DocReader.h"
#include "engine/table/RowTable.h"
#include "engine/vcard/VCardPartedRead.h"
#include "foundation/base/ParallelTasks.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/files/RandomAccessFile.h"
#include "foundation/files/WholeFileBytes.h"
#include "foundation/text/Ascii.h"
#include "foundation/text/StringConvert.h"

namespace {

constexpr size_t kMinCsvPart = 0x40000;

std::u16string ExtensionOf(const std::u16string& path) {
  std::u16string extension;
  GetFileExtension(path, extension);
  return extension;
}

bool AllEmpty(const ColumnTable::Column& column) {
  return std::all_of(column.begin(), column.end(), [](std::string_view s) { return s.empty(); });
}

// The text of bytes that are UTF-8 (a UTF-8 mark aside), checked piece by
// piece on all cores; false for anything else. A piece starts where no
// UTF-8 sequence goes on, so the pieces are valid exactly when the whole is.
bool Utf8TextOf(std::string_view bytes, const PartRunner& runner, std::string_view& text) {
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return false;
  if (DetectUnmarkedUtf16(bytes) >= 0) return false;  // its NULs would pass as UTF-8
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  constexpr size_t kPiece = size_t{1} << 20;
  std::vector<size_t> starts{0};
  for (size_t at = kPiece; at < bytes.size(); at += kPiece) {
    size_t cut = at;
    while (cut < bytes.size() && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80 && cut < at + 4) ++cut;
    if (cut > starts.back() && cut < bytes.size()) starts.push_back(cut);
  }
  std::atomic<bool> valid{true};
  runner(starts.size(), [&](size_t i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
    if (valid.load() && !IsValidUtf8(bytes.substr(starts[i], end - starts[i]))) valid.store(false);
  });
  if (!valid.load()) return false;
  text = bytes;
  return true;
}

LoadResult ReadCsv(const std::u16string& path, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                ColumnTable& table) {
  const size_t workers = ParallelWorkerCount();
  const PartRunner runner = [workers](size_t count, const std::function<void(size_t)>& task) {
    RunParallel(count, workers, task);
  };
  // A UTF-8 file (the most common) is split where it lies, read on all
  // cores; anything else is read whole and converted.
  WholeFileBytes file;
  std::string converted;
  std::string_view text;
  const bool read = file.Read(path);
  if (read && file.Bytes().empty()) return LoadResult::kEmpty;
  if (!read || !Utf8TextOf(file.Bytes(), runner, text)) {
    file = WholeFileBytes();
    if (!ReadFileToString(path, converted)) return LoadResult::kCannotOpen;
    if (converted.empty()) return LoadResult::kEmpty;
    if (!DetectAndConvertCharsetInPlace(kCharsetUtf8, converted)) return LoadResult::kCharsetFailed;
    text = converted;
  }
  ColumnTable::Columns columns;
  // Split in parts on all cores; a small file is not worth the threads.
  const size_t part_bytes = std::max(kMinCsvPart, text.size() / (2 * workers));
  bool too_large = false;
  // The bytes go as soon as the cells are out of them: the joined columns
  // then take their room.
  const auto text_done = [&] {
    file = WholeFileBytes();
    std::string().swap(converted);
  };
  if (SplitCsvColumnsInParts(text, ",", cancel, progress, part_bytes, runner, columns, &too_large, text_done) == 0)
    return cancel.load() ? LoadResult::kCancelled : too_large ? LoadResult::kTooLarge : LoadResult::kUnknown;
  table = ColumnTable(std::move(columns));
  return LoadResult::kOk;
}

LoadResult ReadXls(const std::u16string& path, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                ColumnTable& table) {
  WColumns wide;
  const LoadResult code = ReadXlsTable(path, wide, cancel, progress);
  if (code != LoadResult::kOk) return code;
  ColumnTable::Columns columns(wide.size());
  for (size_t c = 0; c < wide.size(); ++c) {
    columns[c].reserve(wide[c].size());
    for (const auto& cell : wide[c]) {
      if (cancel.load()) return LoadResult::kCancelled;
      columns[c].push_back(W2Utf8(cell));
    }
    wide[c] = {};
  }
  table = ColumnTable(std::move(columns));
  return LoadResult::kOk;
}

}  // namespace

// ---- tables -------------------------------------------------------------

LoadExcelRunnable::LoadExcelRunnable(ContextBase* context)
    : MsgRunnable(context), context_(dynamic_cast<LoadExcelContext*>(context)) {}

LoadResult LoadExcelRunnable::ReadByExtension(const std::u16string& path, const std::u16string& extension,
                                           const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                                           ColumnTable& table) {
  LoadResult code = LoadResult::kWrongType;
  if (extension == u".xlsx") {
    XlsxDocReader reader;
    ColumnTable::Columns columns;
    code = reader.ReadTable(path, columns, cancel, progress);
    if (code == LoadResult::kOk) table = ColumnTable(std::move(columns));
  } else if (extension == u".xls") {
    code = ReadXls(path, cancel, progress, table);
  } else if (extension == u".csv") {
    code = ReadCsv(path, cancel, progress, table);
  }
  if (code == LoadResult::kOk) {
    EraseEmptyColumns(table);
    EraseEmptyRows(table);
  }
  return code;
}

void LoadExcelRunnable::EraseEmptyColumns(ColumnTable& table) {
  while (!table.IsEmpty() && AllEmpty(table.GetConstColumn(table.ColumnCount() - 1)))
    table.EraseColumn(table.ColumnCount() - 1);
}

void LoadExcelRunnable::EraseEmptyRows(ColumnTable& table) {
  // One pass that keeps the rows with a cell, rather than one erase per row.
  const size_t rows = table.RowCount();
  std::vector<bool> keep(rows, false);
  size_t kept = 0;
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < table.ColumnCount() && !keep[r]; ++c) keep[r] = !table.GetConstColumn(c)[r].empty();
    kept += keep[r];
  }
  if (kept == rows) return;
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    ColumnTable::Column& column = table.GetColumn(c);
    size_t out = 0;
    for (size_t r = 0; r < rows; ++r) {
      if (!keep[r]) continue;
      if (out != r) column[out] = std::move(column[r]);  // never onto itself
      ++out;
    }
    column.resize(out);
  }
}

void LoadExcelRunnable::Run() {
  if (!context_) return;
  LoadExcelContext& ctx = *context_;
  LoadInputGate gate(ctx.known_paths, {u".xlsx", u".xls", u".csv"});
  RunLoadLoop(ctx, ctx.input_paths, gate, {ctx.current_file_name, ctx.file_index, 0}, [&](const std::u16string& path) {
    ColumnTable table;
    const LoadResult code =
        ReadByExtension(path, ExtensionOf(path), ctx.cancel, ctx.progress.CurrentPercentCell(), table);
    ctx.progress.SetCurrentPercent(100);
    ctx.progress.NextStep();
    if (code == LoadResult::kOk) ctx.results.push_back({path, std::move(table)});
    return code;
  }, [&ctx] { ctx.results.pop_back(); });
}

// ---- TXT ----------------------------------------------------------------

namespace {

// A UTF-8 file (the most common) straight to wide text, as the charset
// detection would decode it, so the load holds only the bytes and the text;
// false, text empty, for anything else.
bool DecodeUtf8Txt(std::string_view bytes, std::u16string& text) {
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return false;
  if (DetectUnmarkedUtf16(bytes) >= 0) return false;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (bytes.empty() || bytes.size() > INT32_MAX || !IsValidUtf8(bytes)) return false;
  if (Utf82Unicode(bytes, text, nullptr)) return true;
  text.clear();
  return false;
}

}  // namespace

LoadTxtRunnable::LoadTxtRunnable(ContextBase* context)
    : MsgRunnable(context), context_(dynamic_cast<LoadTxtContext*>(context)) {}

void LoadTxtRunnable::Run() {
  if (!context_) return;
  LoadTxtContext& ctx = *context_;
  LoadInputGate gate(ctx.known_paths, {u".txt"});
  auto finish_step = [&ctx] {
    ctx.progress.SetCurrentPercent(100);
    ctx.progress.NextStep();
  };
  RunLoadLoop(ctx, ctx.input_paths, gate, {ctx.current_file_name, ctx.file_index, 1}, [&](const std::u16string& path) {
    finish_step();
    // Binary: the splitter drops the CR of each CR LF itself.
    std::string bytes;
    if (!ReadFileToString(path, bytes)) {
      ctx.unopened_paths.push_back(path);
      return LoadResult::kCannotOpen;
    }
    if (ctx.cancel.load()) return LoadResult::kCancelled;
    finish_step();
    std::string utf16;
    if (bytes.empty()) return LoadResult::kEmpty;
    LoadedText loaded{path, {}};
    const bool direct = DecodeUtf8Txt(bytes, loaded.text);
    if (!direct && !DetectAndConvertCharset(kCharsetUtf16Le, bytes, utf16)) return LoadResult::kCharsetFailed;
    bytes = {};
    finish_step();
    if (ctx.cancel.load()) return LoadResult::kCancelled;
    if (!direct) Utf16LeBytes2Unicode(utf16, loaded.text);
    finish_step();
    ctx.results.push_back(std::move(loaded));
    return LoadResult::kOk;
  }, [&ctx] { ctx.results.pop_back(); });
}

// ---- vCard --------------------------------------------------------------

namespace {

constexpr size_t kMarkerWindow = 0x100000;
constexpr size_t kFirstLook = 0x10000;
constexpr size_t kMinVcfPart = 0x40000;
constexpr uint64_t kStreamVcfBytes = 0x800000;
constexpr size_t kVcfPartBytes = 0x100000;

// A BEGIN:VCARD (ASCII letter case aside, as the card splitter matches it)
// in the first MiB of the text, or of its UTF-16 when a mark says so: a
// card may end anywhere after it.
bool StartsLikeVCard(std::string_view bytes) {
  std::string_view head = bytes.substr(0, kMarkerWindow + 3);
  std::string utf8;
  if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") {
    if (!DetectAndConvertCharset(kCharsetUtf8, head.substr(0, head.size() & ~size_t{1}), utf8)) return false;
    head = utf8;
  }
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  return AsciiContainsNoCase(head.substr(0, kMarkerWindow), "BEGIN:VCARD");
}

}  // namespace

LoadVcfContext::LoadVcfContext(HWND window, const std::vector<std::u16string>& inputs,
                               const std::vector<std::u16string>& known)
    : MsgContext(window), input_paths(inputs), known_paths(known) {}

LoadVcfRunnable::LoadVcfRunnable(ContextBase* context)
    : MsgRunnable(context), context_(dynamic_cast<LoadVcfContext*>(context)) {
  if (context) context->progress.SetWeights({1});
}

LoadResult LoadVcfRunnable::ReadVcfFile(const std::u16string& path, const std::atomic<bool>& cancel,
                                        std::atomic<uint32_t>* progress, ColumnTable& table, std::string* scratch) {
  const size_t workers = ParallelWorkerCount();
  const vcfload::PartRunner runner = [workers](size_t count, const std::function<void(size_t)>& task) {
    RunParallel(count, workers, task);
  };
  {
    // A file without BEGIN:VCARD in its first MiB is refused before the
    // rest is read. A big UTF-8 file is then read in parts straight from
    // the disk, all cores at once, never held whole; anything else is read
    // whole below.
    RandomAccessFile file;
    if (file.Open(path)) {
      if (file.Size() == 0) return LoadResult::kEmpty;
      // Nearly every file names BEGIN:VCARD in its first bytes: a short look
      // first, the whole window only when that finds none.
      std::string window;
      bool looks = false;
      for (const size_t want : {kFirstLook, kMarkerWindow + 3}) {
        window.assign(want, '\0');
        window.resize(file.ReadAt(0, window.data(), window.size()));
        looks = StartsLikeVCard(window);
        if (looks || window.size() < want) break;
      }
      if (!looks) return LoadResult::kParseFailed;
      if (file.Size() >= kStreamVcfBytes) {
        const vcfload::ReadBytesAt read_at = [&file](uint64_t offset, char* out, size_t size) {
          return file.ReadAt(offset, out, size);
        };
        switch (vcfload::ReadCardFileInParts(file.Size(), read_at, cancel, progress, kVcfPartBytes, runner, table)) {
          case vcfload::FileReadOutcome::kRead:
            return table.IsEmpty() ? LoadResult::kParseFailed : LoadResult::kOk;
          case vcfload::FileReadOutcome::kCancelled:
            return LoadResult::kCancelled;
          case vcfload::FileReadOutcome::kTooLarge:
            return LoadResult::kTooLarge;
          case vcfload::FileReadOutcome::kReadWhole:
            break;
        }
      }
    }
  }
  // A batch reads file after file into one buffer: its memory is already
  // mapped after the first file.
  std::string own;
  std::string& bytes = scratch ? *scratch : own;
  if (!ReadFileToString(path, bytes)) return LoadResult::kCannotOpen;
  if (bytes.empty()) return LoadResult::kEmpty;
  if (progress) progress->store(100);
  // Not converted whole: each value is decoded by its own CHARSET or the
  // file's charset as the parser reads it (a UTF-16 file aside).
  const vcfload::VCardTextCharset charset = vcfload::PrepareVCardText(bytes);
  if (!StartsLikeVCard(bytes)) return LoadResult::kParseFailed;
  // Parsed in parts on all cores; a small file is not worth the threads.
  const size_t part_bytes = std::max(kMinVcfPart, bytes.size() / (2 * workers));
  const LoadResult result =
      vcfload::ReadCardsToTableInParts(bytes, charset, cancel, progress, part_bytes, runner, table);
  if (result != LoadResult::kOk) return result;
  if (table.IsEmpty()) return LoadResult::kParseFailed;
  return LoadResult::kOk;
}

void LoadVcfRunnable::Run() {
  if (!context_) return;
  LoadVcfContext& ctx = *context_;
  LoadInputGate gate(ctx.known_paths, {u".vcf"});
  std::string scratch;
  RunLoadLoop(ctx, ctx.input_paths, gate, {ctx.current_file_name, ctx.file_index, 0}, [&](const std::u16string& path) {
    ColumnTable table;
    const LoadResult code = ReadVcfFile(path, ctx.cancel, ctx.progress.CurrentPercentCell(), table, &scratch);
    if (code == LoadResult::kOk) ctx.results.push_back({path, std::move(table)});
    return code;
  }, [&ctx] { ctx.results.pop_back(); });
}
