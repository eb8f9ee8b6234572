#include "engine/jobs/LoadJobSupport.h"

#include "engine/jobs/LoadFailureRegistry.h"
#include "foundation/files/PathHelpers.h"

LoadInputGate::LoadInputGate(const std::vector<std::u16string>& known,
                             std::initializer_list<const char16_t*> extensions)
    : listed_(known.begin(), known.end()), extensions_(extensions.begin(), extensions.end()) {}

int32_t LoadInputGate::Check(const std::u16string& path) {
  std::u16string extension;
  GetFileExtension(path, extension);
  bool readable = false;
  for (const auto& e : extensions_) readable = readable || extension == e;
  if (!readable) return loadfail::kWrongType;
  if (!listed_.insert(path).second) return loadfail::kAlreadyListed;
  return 0;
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
