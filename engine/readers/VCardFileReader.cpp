#include "engine/readers/VCardFileReader.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "engine/charset/Charset.h"
#include "engine/vcard/VCardPartedRead.h"
#include "foundation/base/ParallelTasks.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/files/RandomAccessFile.h"
#include "foundation/text/Ascii.h"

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

LoadResult ReadVCardFile(const std::u16string& path, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                      ColumnTable& table, std::string* scratch) {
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
