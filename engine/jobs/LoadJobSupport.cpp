/*
 * Drives a load run one file at a time: publish name and number, ask the gate, read between two
 * file stamps, then record a failure or go on. The job supplies the reading and discarding as
 * callbacks, so this code never sees the loaded data. Cancelling is checked before each file and
 * again when the outcome is set.
 */
#include "engine/jobs/LoadJobSupport.h"

#include "engine/jobs/LoadFailureRegistry.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/files/PathHelpers.h"

#include <utility>

namespace {

std::function<void(const std::u16string&)>& ReadHook() {
  static auto* hook = new std::function<void(const std::u16string&)>;
  return *hook;
}

}  // namespace

void SetLoadReadHookForTesting(std::function<void(const std::u16string& path)> hook) { ReadHook() = std::move(hook); }

LoadInputGate::LoadInputGate(const std::vector<std::u16string>& known,
                             std::initializer_list<const char16_t*> extensions)
    : listed_(known.begin(), known.end()), extensions_(extensions.begin(), extensions.end()) {}

// The path is inserted last, so one refused for its type or as a device name is not remembered. An
// accepted path stays listed even if its read then fails: a second b.vcf in the same run gives
// kAlreadyListed.
LoadResult LoadInputGate::Check(const std::u16string& path) {
  std::u16string extension;
  GetFileExtension(path, extension);
  bool readable = false;
  for (const auto& e : extensions_) readable = readable || extension == e;
  if (!readable) return LoadResult::kWrongType;
  if (IsDeviceName(path)) return LoadResult::kNotAFile;
  if (!listed_.insert(path).second) return LoadResult::kAlreadyListed;
  return LoadResult::kOk;
}

void SharedText::Set(const std::u16string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  text_ = text;
}

std::u16string SharedText::Get() const {
  std::lock_guard<std::mutex> guard(lock_);
  return text_;
}

std::u16string LoadFileName(const std::u16string& path) {
  std::u16string name;
  GetFileNameFromPath(path, true, name);
  return name;
}

void RunLoadLoop(ContextBase& context, const std::vector<std::u16string>& paths, LoadInputGate& gate,
                 const LoadFileShown& shown, const std::function<LoadResult(const std::u16string& path)>& read,
                 const std::function<void()>& discard) {
  bool cancelled = false;
  for (size_t i = 0; i < paths.size() && !cancelled; ++i) {
    if (context.cancel.load()) break;
    const std::u16string& path = paths[i];
    shown.name.Set(LoadFileName(path));
    // With base 1 the first file shows as 1, with base 0 as 0.
    shown.index = static_cast<int32_t>(i) + shown.index_base;
    context.progress.ResetPercents();
    LoadResult result = gate.Check(path);
    if (result == LoadResult::kOk) {
      FileStamp before, after;
      const bool stamped = GetFileStamp(path, before);
      if (ReadHook()) ReadHook()(path);
      result = GuardedRead([&] { return read(path); });
      // A file that can no longer be stamped counts as changed, and kChanged also replaces a read
      // error, which the change may have caused. Without a first stamp there is nothing to
      // compare, so the read's own result stands.
      if (stamped && result != LoadResult::kCancelled && (!GetFileStamp(path, after) || after != before)) {
        // Only a kOk read has kept something; discarding after any other result would drop an
        // earlier file's data.
        if (result == LoadResult::kOk) discard();
        result = LoadResult::kChanged;
      }
    }
    cancelled = result == LoadResult::kCancelled;
    if (result != LoadResult::kOk && !cancelled) GetLoadFailureRegistry().AddFailedFile(result, path);
    if (!cancelled) context.progress.CompleteAll();
  }
  // A cancel that arrives during the last file still makes the run cancelled, even if that file
  // was read.
  context.SetOutcome(cancelled || context.cancel.load() ? ContextBase::kCancelled : ContextBase::kSuccess);
  context.progress.CompleteAll();
}
