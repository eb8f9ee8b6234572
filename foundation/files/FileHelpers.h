// Files through Win32: existence and properties, sizes, and whole-file
// reading and writing. Writing goes to a file beside the target that then
// replaces it, so a failed write never destroys what was there. Folder
// search, creation and deletion and disk space come with this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/files/DiskSpace.h"
#include "foundation/files/FolderHelpers.h"

// True for existing files and folders.
bool FileExists(const std::u16string& path);
bool IsDirectory(const char16_t* path);
bool IsFolder(const std::u16string& path);
// An existing file that is not a folder, not offline and not a system file.
bool IsNormalFile(const std::u16string& path);
// False when the attributes cannot be read.
bool IsReadOnlyFile(const std::u16string& path);
// Whether the file opens with no sharing, so no other process holds it open.
bool CanOpenExclusive(const std::u16string& path);
bool CanOpenReadWriteExclusive(const std::u16string& path);

// What tells that a file changed: its size and last write time, from its
// directory entry.
struct FileStamp {
  uint64_t size = 0;
  uint64_t write_time = 0;
  bool operator==(const FileStamp&) const = default;
};
// False when the entry cannot be read (the file is gone).
bool GetFileStamp(const std::u16string& path, FileStamp& stamp);

// Size from the directory entry; 0 when not found.
uint64_t GetFileSize64(const std::u16string& path);
// Size of the opened file; -1 when it is missing or cannot be opened.
int64_t QueryFileSize(const std::u16string& path);

// Makes and removes a probe file in the folder; false when the folder does
// not exist, no probe could be made or the probe could not be removed.
bool IsFolderWritable(const std::u16string& folder);

// The whole file as bytes; false (bytes emptied) when it cannot be read.
bool ReadFileToString(const std::u16string& path, std::string& bytes);

// Holds the bytes of one file, read once: later ReadFile calls return the
// same bytes whatever the path. The buffer has one zero byte past the end.
class CFileReadWriteBytes {
 public:
  CFileReadWriteBytes() = default;
  virtual ~CFileReadWriteBytes() = default;
  CFileReadWriteBytes(const CFileReadWriteBytes&) = delete;
  CFileReadWriteBytes& operator=(const CFileReadWriteBytes&) = delete;

  // The bytes, or null when the file cannot be read whole or is 2 GiB or more.
  const char* ReadFile(const std::u16string& path);
  int32_t GetSize() const { return size_; }

 private:
  std::unique_ptr<char[]> buffer_;
  int32_t size_ = 0;
};

// The file as UTF-16LE text appended to text, without a leading byte-order
// mark; true when the whole file was read (an odd last byte is dropped).
bool ReadUtf16File(const std::u16string& path, std::u16string& text);
// The file decoded from the simplified-Chinese code page (936) into text.
bool ReadTextFileChs(const std::u16string& path, std::u16string& text);
// The same into a caller's buffer of buffer_bytes bytes, null-terminated;
// false (buffer untouched) when the text and its terminator do not fit.
bool ReadTextFileToBuffer(const std::u16string& path, char16_t* buffer, size_t buffer_bytes);

// Why a write failed, as far as the user can mend it: the disk is full, or
// the folder (or the target) may not be written by this user.
enum class WriteFailure { kNone, kNoRoom, kDenied, kOther };
// The failure a Win32 error code stands for.
WriteFailure WriteFailureOf(unsigned long error);
// While not 0, every write of a CReplacingFile fails with this Win32 error,
// as a full disk fails it part-way (which no test can make for real).
void SetWriteErrorForTesting(unsigned long error);

// Writes the bytes to a file beside the target and moves it over the target.
// False for an empty path, no bytes or size 0, or any failure (why, in
// failure when given); the old file is then left as it was and nothing
// half-written remains.
bool WriteBytesToFile(const std::u16string& path, const void* bytes, size_t size, WriteFailure* failure = nullptr);

// A file written piece by piece: the pieces go to a file beside the target
// and named after it and the program ("名单.csv.zavro.tmp"), so one left by
// a write that was killed says what it is; the first write of the process
// into a folder removes those no other write holds open, and the next write
// of the same target takes its own over. Only Commit moves it over the
// target. A file not
// committed (a failed write, a cancel, an early return) is deleted when the
// object goes, leaving the old file as it was.
class CReplacingFile {
 public:
  // Fails (IsOpen false) for an empty path or a folder.
  explicit CReplacingFile(const std::u16string& path);
  ~CReplacingFile();
  CReplacingFile(const CReplacingFile&) = delete;
  CReplacingFile& operator=(const CReplacingFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // False once any write has failed. Bytes are gathered and go to the file
  // in large writes, so a failure may show only at a later Write or at
  // Commit. A long file is flushed to the disk on another thread as it
  // grows, so Commit waits only for the tail.
  bool Write(const void* bytes, size_t size);
  // Flushes the file, closes it and moves it over the target; false, and the
  // file deleted, when that fails or a write failed before.
  bool Commit();
  // Why the first failure of the open, a write or the commit came about.
  WriteFailure Failure() const { return failure_; }

 private:
  void Discard();
  // Keeps why the call that just failed did, unless a failure came before.
  void NoteFailure();
  // Writes what is staged; false once any write has failed.
  bool SendStaged();
  void GiveBackStage();
  // No early flush of the file runs once this returns.
  void ForgetEarlyFlushes();

  std::u16string path_;
  std::u16string temp_;
  void* file_ = nullptr;  // the Win32 handle, null when closed
  bool failed_ = false;
  WriteFailure failure_ = WriteFailure::kNone;
  uint64_t written_ = 0;
  uint64_t next_flush_ = 0;  // written_ at which the next early flush starts
  bool flushing_ = false;    // an early flush was asked for
  char* stage_ = nullptr;    // bytes wait here until it is full
  size_t staged_ = 0;
};
