#include "foundation/files/FileHelpers.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "foundation/base/Win32Thread.h"
#include "foundation/files/FilesInternal.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/text/TimeText.h"

namespace files_internal {

bool IsExistingFolder(const std::u16string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolderLink(unsigned long attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace files_internal

namespace {

using files_internal::IsExistingFolder;

DWORD Attributes(const std::u16string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
}

bool CanOpen(const std::u16string& path, DWORD access) {
  if (path.empty()) return false;
  HANDLE file = CreateFileW(path.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

HANDLE OpenForReading(const std::u16string& path) {
  if (path.empty()) return INVALID_HANDLE_VALUE;
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads the rest of an open file into bytes; false on a read error. The
// string is sized from the file and read into in large pieces (each small
// read is a round trip under Wine); a file that grows meanwhile is read on.
bool ReadAll(HANDLE file, std::string& bytes) {
  constexpr size_t kSpare = 65536;
  constexpr size_t kMaxPiece = 1u << 30;
  size_t used = bytes.size();
  LARGE_INTEGER size{};
  const size_t expected = GetFileSizeEx(file, &size) && size.QuadPart > 0 ? static_cast<size_t>(size.QuadPart) : 0;
  bytes.resize(used + expected + kSpare);
  for (;;) {
    if (bytes.size() - used < kSpare) bytes.resize(bytes.size() * 2);
    const DWORD want = static_cast<DWORD>(std::min(bytes.size() - used, kMaxPiece));
    DWORD got = 0;
    if (!::ReadFile(file, bytes.data() + used, want, &got, nullptr)) {
      bytes.resize(used);
      return false;
    }
    if (got == 0) break;
    used += got;
  }
  bytes.resize(used);
  return true;
}

std::atomic<DWORD> write_error_for_testing{0};

bool WriteAll(HANDLE file, const char* data, size_t size) {
  if (const DWORD error = write_error_for_testing.load()) {
    SetLastError(error);
    return false;
  }
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    DWORD written = 0;
    // A write that moves nothing would otherwise loop for ever.
    if (!WriteFile(file, data, piece, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

bool FileExists(const std::u16string& path) { return !path.empty() && PathFileExistsW(path.c_str()); }

bool IsDirectory(const char16_t* path) { return path && *path && PathIsDirectoryW(path); }

bool IsFolder(const std::u16string& path) { return IsDirectory(path.c_str()); }

bool IsNormalFile(const std::u16string& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return !(attributes & (FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM));
}

bool IsReadOnlyFile(const std::u16string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool CanOpenExclusive(const std::u16string& path) { return CanOpen(path, GENERIC_READ); }

bool CanOpenReadWriteExclusive(const std::u16string& path) { return CanOpen(path, GENERIC_READ | GENERIC_WRITE); }

bool GetFileStamp(const std::u16string& path, FileStamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  stamp.size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  stamp.write_time = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  return true;
}

uint64_t GetFileSize64(const std::u16string& path) {
  // The attribute query takes the name literally; a find-first query would
  // expand wildcards and report some other file's size.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int64_t QueryFileSize(const std::u16string& path) {
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER size;
  const BOOL ok = GetFileSizeEx(file, &size);
  CloseHandle(file);
  return ok ? size.QuadPart : -1;
}

bool IsFolderWritable(const std::u16string& folder) {
  if (!IsExistingFolder(folder)) return false;
  std::u16string base = folder;
  NormalizeDirPath(base);
  for (int attempt = 0; attempt < 5; ++attempt) {
    // The time stamp alone can repeat within a millisecond; a random tag
    // keeps the five tries apart.
    const std::u16string probe =
        base + FormatLocalTime(u"%.4d%.2d%.2d#%.2d-%.2d-%.2d.%.3d") + u"." + GetRandomString(4) + u".txt";
    if (probe.size() >= MAX_PATH) return false;
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return false;
    }
    CloseHandle(file);
    // A folder where files can be made but not removed is no place for output.
    DeleteFileW(probe.c_str());
    return Attributes(probe) == INVALID_FILE_ATTRIBUTES;
  }
  return false;
}

bool ReadFileToString(const std::u16string& path, std::string& bytes) {
  bytes.clear();
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = ReadAll(file, bytes);
  CloseHandle(file);
  if (!ok) bytes.clear();
  return ok;
}

const char* CFileReadWriteBytes::ReadFile(const std::u16string& path) {
  if (buffer_) return buffer_.get();
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart >= INT32_MAX) {
    CloseHandle(file);
    return nullptr;
  }
  const int32_t expected = static_cast<int32_t>(size.QuadPart);
  std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(expected) + 1]());
  int32_t total = 0;
  bool ok = true;
  while (total < expected) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer.get() + total, static_cast<DWORD>(expected - total), &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    total += static_cast<int32_t>(got);
  }
  CloseHandle(file);
  if (!ok || total != expected) return nullptr;
  buffer_ = std::move(buffer);
  size_ = expected;
  return buffer_.get();
}

bool ReadUtf16File(const std::u16string& path, std::u16string& text) {
  std::string bytes;
  if (!ReadFileToString(path, bytes)) return false;
  size_t start = 0;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    start = 2;
  const size_t count = (bytes.size() - start) / 2;
  const size_t old = text.size();
  text.resize(old + count);
  for (size_t i = 0; i < count; ++i) {
    text[old + i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[start + 2 * i]) |
                                          (static_cast<unsigned char>(bytes[start + 2 * i + 1]) << 8));
  }
  return true;
}

namespace {

// The simplified-Chinese code page, named rather than taken from the
// process: changing the process-wide locale would affect every thread.
constexpr UINT kChineseCodePage = 936;

bool DecodeChinese(const std::string& bytes, std::u16string& text) {
  text.clear();
  if (bytes.empty()) return true;
  if (bytes.size() > INT32_MAX) return false;
  const int n = MultiByteToWideChar(kChineseCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return false;
  text.resize(static_cast<size_t>(n));
  MultiByteToWideChar(kChineseCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  return true;
}

}  // namespace

bool ReadTextFileChs(const std::u16string& path, std::u16string& text) {
  std::string bytes;
  if (!ReadFileToString(path, bytes)) return false;
  return DecodeChinese(bytes, text);
}

bool ReadTextFileToBuffer(const std::u16string& path, char16_t* buffer, size_t buffer_bytes) {
  if (!buffer || buffer_bytes < sizeof(char16_t)) return false;
  std::string bytes;
  std::u16string text;
  if (!ReadFileToString(path, bytes) || bytes.size() >= buffer_bytes || !DecodeChinese(bytes, text)) return false;
  if ((text.size() + 1) * sizeof(char16_t) > buffer_bytes) return false;
  text.copy(buffer, text.size());
  buffer[text.size()] = u'\0';
  return true;
}

void SetWriteErrorForTesting(unsigned long error) { write_error_for_testing = error; }

WriteFailure WriteFailureOf(unsigned long error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return WriteFailure::kNoRoom;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NOT_READY:  // a read-only medium under Wine
      return WriteFailure::kDenied;
    default:
      return WriteFailure::kOther;
  }
}

bool WriteBytesToFile(const std::u16string& path, const void* bytes, size_t size, WriteFailure* failure) {
  if (failure) *failure = WriteFailure::kOther;
  if (path.empty() || !bytes || size == 0) return false;
  CReplacingFile file(path);
  const bool written = file.Write(bytes, size) && file.Commit();
  if (failure) *failure = written ? WriteFailure::kNone : file.Failure();
  return written;
}

namespace {

// The temporary file of a write of path is path + kTempName: a write that
// was killed leaves it behind, and the next write of the same target takes
// it over. Only when it is open (another write of the target at the same
// time) is a name with a random part used.
constexpr char16_t kTempName[] = u".zavro.tmp";

HANDLE CreateNewFile(const std::u16string& path) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A name a write of ours gives its file: target + kTempName, or target +
// ".zavro-" + 8 random characters + ".tmp".
bool IsOwnTempName(const std::u16string& name) {
  const std::u16string_view n(name);
  constexpr std::u16string_view kOwn(kTempName), kRandomStart(u".zavro-"), kEnd(u".tmp");
  if (n.size() > kOwn.size() && n.ends_with(kOwn)) return true;
  const size_t random_form = kRandomStart.size() + 8 + kEnd.size();
  return n.size() > random_form && n.ends_with(kEnd) &&
         n.substr(n.size() - random_form, kRandomStart.size()) == kRandomStart;
}

// Removes what killed writes left in the target's folder: files of our own
// naming that nobody holds open (the open shares nothing, so it fails on a
// file another write has open, and the file goes when it is closed). Once
// per folder and process: a write of ours that fails or is cancelled removes
// its own file.
void RemoveStaleTemps(const std::u16string& target) {
  std::u16string folder;
  if (!GetParentDir(target, folder)) return;
  static auto* lock = new std::mutex;
  static auto* swept = new std::set<std::u16string>;
  {
    std::lock_guard<std::mutex> guard(*lock);
    if (!swept->insert(ComparablePath(folder)).second) return;
  }
  NormalizeDirPath(folder);
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + u"*.zavro*.tmp").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsOwnTempName(name)) continue;
    HANDLE stale = CreateFileW((folder + name).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (stale != INVALID_HANDLE_VALUE) CloseHandle(stale);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

HANDLE CreateReplacingTemp(const std::u16string& path, std::u16string& temp) {
  RemoveStaleTemps(path);
  temp = path + kTempName;
  HANDLE file = CreateNewFile(temp);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS && DeleteFileW(temp.c_str()))
    file = CreateNewFile(temp);  // one a killed write left
  for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 4; ++attempt) {
    temp = path + u".zavro-" + GetRandomString(8) + u".tmp";
    file = CreateNewFile(temp);
  }
  if (file == INVALID_HANDLE_VALUE) temp.clear();
  return file;
}

// Early flushes start once this much is written (a shorter file flushes at
// the end alone), then every step.
constexpr uint64_t kFlushStart = uint64_t{2} << 20;
constexpr uint64_t kFlushStep = uint64_t{1} << 20;

// Flushes the files asked of it, one after the other, on a thread of its own
// while the writing goes on: the disk then takes a file in steps and its
// last flush has only what came after the one before. One thread serves
// every file: started at the first request and kept (a thread is dear to
// start under Wine), made with new and never destroyed (no Win32 at exit).
// It is asked through a condition variable, not an event: under Wine each
// SetEvent is a round trip to the server, paid on the writing thread.
class EarlyFlusher {
 public:
  static EarlyFlusher& Get() {
    static EarlyFlusher* flusher = new EarlyFlusher;
    return *flusher;
  }

  // Requests made while the file waits or is being flushed come to one more
  // flush at most.
  void Request(HANDLE file) {
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (!started_) {
        started_ = true;
        if (HANDLE thread = StartWin32Thread([this] { Loop(); })) {
          CloseHandle(thread);
          running_ = true;
        }
      }
      if (!running_ || std::find(queue_.begin(), queue_.end(), file) != queue_.end()) return;
      queue_.push_back(file);
    }
    wake_.notify_one();
  }

  // No flush of the file starts from now on; one already running goes on.
  void Drop(HANDLE file) {
    std::lock_guard<std::mutex> lock(lock_);
    queue_.erase(std::remove(queue_.begin(), queue_.end(), file), queue_.end());
  }

  // Drop, then returns once a flush of the file already running has ended:
  // the handle may then be closed.
  void Forget(HANDLE file) {
    std::unique_lock<std::mutex> lock(lock_);
    queue_.erase(std::remove(queue_.begin(), queue_.end(), file), queue_.end());
    idle_.wait(lock, [this, file] { return current_ != file; });
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      wake_.wait(lock, [this] { return !queue_.empty(); });
      current_ = queue_.front();
      queue_.pop_front();
      lock.unlock();
      FlushFileBuffers(current_);
      lock.lock();
      current_ = nullptr;
      idle_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable idle_;  // a flush ended
  std::deque<HANDLE> queue_;
  HANDLE current_ = nullptr;  // the file being flushed
  bool started_ = false;
  bool running_ = false;
};

// The buffers files are written through, kept for the next file. Under a
// virtual machine the kernel is slow to read a page of ours the first time
// it reads it, so a write straight from a freshly made piece of output costs
// several times the write from a buffer the kernel has read before.
class StageBuffers {
 public:
  static constexpr size_t kBytes = size_t{256} << 10;

  static StageBuffers& Get() {
    static StageBuffers* buffers = new StageBuffers;
    return *buffers;
  }

  char* Take() {
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (!free_.empty()) {
        char* buffer = free_.back();
        free_.pop_back();
        return buffer;
      }
    }
    return new char[kBytes];
  }

  void Give(char* buffer) {
    std::lock_guard<std::mutex> lock(lock_);
    free_.push_back(buffer);
  }

 private:
  std::mutex lock_;
  std::vector<char*> free_;
};

}  // namespace

CReplacingFile::CReplacingFile(const std::u16string& path) : path_(path) {
  if (path.empty() || IsExistingFolder(path)) {
    failure_ = WriteFailure::kOther;
    return;
  }
  HANDLE file = CreateReplacingTemp(path, temp_);
  if (file != INVALID_HANDLE_VALUE)
    file_ = file;
  else
    NoteFailure();
}

void CReplacingFile::NoteFailure() {
  const DWORD error = GetLastError();
  if (failure_ == WriteFailure::kNone) failure_ = WriteFailureOf(error);
}

CReplacingFile::~CReplacingFile() { Discard(); }

bool CReplacingFile::Write(const void* bytes, size_t size) {
  if (!file_ || failed_) return false;
  const char* from = static_cast<const char*>(bytes);
  while (size > 0) {
    if (!stage_) stage_ = StageBuffers::Get().Take();
    const size_t part = std::min(size, StageBuffers::kBytes - staged_);
    std::memcpy(stage_ + staged_, from, part);
    staged_ += part;
    from += part;
    size -= part;
    if (staged_ == StageBuffers::kBytes && !SendStaged()) return false;
  }
  return true;
}

bool CReplacingFile::SendStaged() {
  if (staged_ > 0 && !WriteAll(static_cast<HANDLE>(file_), stage_, staged_)) {
    NoteFailure();
    failed_ = true;
  }
  written_ += staged_;
  staged_ = 0;
  if (!failed_ && written_ >= kFlushStart && written_ >= next_flush_ + kFlushStep) {
    next_flush_ = written_;
    flushing_ = true;
    EarlyFlusher::Get().Request(static_cast<HANDLE>(file_));
  }
  return !failed_;
}

void CReplacingFile::GiveBackStage() {
  if (stage_) StageBuffers::Get().Give(stage_);
  stage_ = nullptr;
  staged_ = 0;
}

void CReplacingFile::ForgetEarlyFlushes() {
  if (flushing_) EarlyFlusher::Get().Forget(static_cast<HANDLE>(file_));
  flushing_ = false;
}

bool CReplacingFile::Commit() {
  if (!file_) return false;
  bool ok = !failed_ && SendStaged();
  GiveBackStage();
  // The last flush starts now, beside an early one that may still wait on
  // the disk, so the tail goes out while that one ends.
  if (flushing_) EarlyFlusher::Get().Drop(static_cast<HANDLE>(file_));
  if (ok && !FlushFileBuffers(static_cast<HANDLE>(file_))) {
    NoteFailure();
    ok = false;
  }
  ForgetEarlyFlushes();
  CloseHandle(static_cast<HANDLE>(file_));
  file_ = nullptr;
  if (ok && !MoveFileExW(temp_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    NoteFailure();
    ok = false;
  }
  if (!ok) DeleteFileW(temp_.c_str());
  return ok;
}

void CReplacingFile::Discard() {
  GiveBackStage();
  if (!file_) return;
  ForgetEarlyFlushes();
  CloseHandle(static_cast<HANDLE>(file_));
  file_ = nullptr;
  DeleteFileW(temp_.c_str());
}
