// Any bytes through the CSV splitter; the first byte picks the separator.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/readers/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::string_view kSeparators[] = {",", ";", "\t", ";;", "\"", "\n"};
  const std::string_view sep = kSeparators[data[0] % 6];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::atomic<bool> cancel{false};
  std::atomic<uint32_t> progress{0};
  RowTable rows = SplitCsvText(text, sep, cancel, &progress);
  if (progress.load() > 100) __builtin_trap();
  PadTableRows(rows, std::string());
  TransposeTable(rows);
  return 0;
}
