// What the three load jobs share: the loop over the files, the check that
// refuses a file before it is read, and the file name published to the
// progress dialog's timer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/readers/LoadResult.h"
#include "foundation/jobs/ContextBase.h"

// Refuses files of another type, device names and files already listed. Paths
// accepted earlier in the same run count as listed, so a folder and a file
// inside it give one row. Extensions and paths compare exactly.
class LoadInputGate {
 public:
  LoadInputGate(const std::vector<std::u16string>& known, std::initializer_list<const char16_t*> extensions);
  // kOk when the file is to be read; it is then remembered as listed.
  LoadResult Check(const std::u16string& path);

 private:
  std::set<std::u16string> listed_;
  std::vector<std::u16string> extensions_;
};

// A text written by the worker and read by the user-interface thread.
class SharedText {
 public:
  void Set(const std::u16string& text);
  std::u16string Get() const;

 private:
  mutable std::mutex lock_;
  std::u16string text_;
};

// The file name with its extension, for the dialog.
std::u16string LoadFileName(const std::u16string& path);

// Where the loop shows the file in hand: its name and its number, counted
// from index_base.
struct LoadFileShown {
  SharedText& name;
  std::atomic<int32_t>& index;
  int32_t index_base;
};

// The run of every load job: file after file until the cancel flag, each
// shown to the dialog, checked by the gate and read by read, which keeps
// what it reads and may throw (that loses the file, not the run). A file
// whose size or write time is not at the end of its read what it was at the
// start was changed by another program meanwhile: it is kChanged, and
// discard drops what read kept of it (a guard of the loop, not of a reader:
// it holds for every kind alike, and only the job knows what to drop). A
// file the gate refuses or read does not read is recorded in the
// load-failure registry by its result; kCancelled from read ends the run.
// Sets the job's outcome and completes its progress.
void RunLoadLoop(ContextBase& context, const std::vector<std::u16string>& paths, LoadInputGate& gate,
                 const LoadFileShown& shown, const std::function<LoadResult(const std::u16string& path)>& read,
                 const std::function<void()>& discard);

// Called with each file's path once the loop has taken its stamp, before it
// is read, so a test can change the file in the middle of its load; null:
// none.
void SetLoadReadHookForTesting(std::function<void(const std::u16string& path)> hook);
