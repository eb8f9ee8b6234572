#include "engine/readers/CsvFileReader.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/charset/Charset.h"
#include "engine/readers/CsvReader.h"
#include "engine/readers/Utf8Candidate.h"
#include "foundation/base/ParallelTasks.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/files/WholeFileBytes.h"
#include "foundation/text/Utf8.h"

namespace {

constexpr size_t kMinCsvPart = 0x40000;

// The text of bytes that are UTF-8 (a UTF-8 mark aside), checked piece by
// piece on all cores; false for anything else. A piece starts where no
// UTF-8 sequence goes on, so the pieces are valid exactly when the whole is.
bool Utf8TextOf(std::string_view bytes, const PartRunner& runner, std::string_view& text) {
  if (!Utf8Candidate(bytes, bytes)) return false;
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

}  // namespace

LoadResult ReadCsvFile(const std::u16string& path, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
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
