// The result of reading one input file for a page: what every reader
// returns and what the load-failure registry groups the refused files by
// (its texts are keyed by these values). The numbers are the ones the
// program has always shown them under; add a new result at the end.
#pragma once

#include <cstdint>
#include <new>

enum class LoadResult : int32_t {
  kOk = 0,
  kCancelled = 1,
  kUnknown = 3,       // a fault of the reader, or a result without a text
  kNoSuchRow = 4,     // the row asked for lies past the sheet's last
  kEncrypted = 5,
  kCannotOpen = 6,
  kEmpty = 9,
  kParseFailed = 12,  // damaged, or not of its extension's format
  kWrongType = 14,    // an extension the page does not read
  kAlreadyListed = 15,
  kCharsetFailed = 16,
  kTooLarge = 17,     // past a limit of TableLimits.h, or more memory than there is
  kReadFault = 18,    // the reader failed, not the file
  kChanged = 19,      // its size or write time changed while it was read
  kNotAFile = 20,     // a device's name (nul.csv, COM1.csv), no file
};

// Runs a read, turning what it throws into a result, so a reader fault loses
// one file and never the run: memory that runs out is too large, anything
// else a read fault.
template <typename Read>
LoadResult GuardedRead(Read&& read) noexcept {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    return LoadResult::kTooLarge;
  } catch (...) {
    return LoadResult::kReadFault;
  }
}
