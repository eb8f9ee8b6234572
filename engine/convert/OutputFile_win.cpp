/*
 * Puts a byte string on disk in three steps: write to a temporary file in chunks, close it, rename
 * it over the target. Once that file is open, every early end goes through one lambda that deletes
 * it. The cancel flag is read once, between the close and the rename, so a cancel during the write
 * takes effect only after it.
 */
#include <windows.h>

#include <algorithm>

#include "engine/convert/OutputFile.h"
#include "foundation/text/FormatString.h"

namespace {

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in a 32-bit DWORD, so a longer text goes out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

OutputWrite WriteOutputFile(const std::u16string& path, std::string_view bytes, const std::atomic<bool>* cancel) {
  if (path.empty()) return OutputWrite::kFailed;
  // Unique per process and thread, in the target's folder so the rename
  // stays on one volume.
  const std::u16string temp = FormatString(u"%s.~%u-%u.tmp", path, static_cast<unsigned>(GetCurrentProcessId()),
                                           static_cast<unsigned>(GetCurrentThreadId()));
  if (temp.empty()) return OutputWrite::kFailed;
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(temp.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return OutputWrite::kFailed;
  const bool written = WriteAll(file, bytes);
  // The file was opened with share mode 0, so neither the delete nor the rename below could
  // succeed while this handle is open.
  const bool closed = CloseHandle(file) != FALSE;
  const auto discard = [&](OutputWrite result) {
    DeleteFileW(reinterpret_cast<LPCWSTR>(temp.c_str()));
    return result;
  };
  if (!written || !closed) return discard(OutputWrite::kFailed);
  if (cancel && cancel->load()) return discard(OutputWrite::kCancelled);
  SetFileAttributesW(reinterpret_cast<LPCWSTR>(temp.c_str()), FILE_ATTRIBUTE_NORMAL);
  if (!MoveFileExW(reinterpret_cast<LPCWSTR>(temp.c_str()), reinterpret_cast<LPCWSTR>(path.c_str()),
                   MOVEFILE_REPLACE_EXISTING)) {
    return discard(OutputWrite::kFailed);
  }
  return OutputWrite::kWritten;
}
