/*
 * Collects refused or unreadable input paths by load result and hands them out as groups with a
 * text for display. Load workers add paths through the shared registry, and a take sorts them into
 * groups and empties the store. The texts must be registered first, since they decide at take time
 * which codes get a group of their own.
 */
#include "engine/jobs/LoadFailureRegistry.h"

namespace {
constexpr char16_t kUnknownText[] = u"未知错误";
}

void LoadFailureRegistry::SetMessage(LoadResult code, const std::u16string& text) {
  messages_.erase(code);
  messages_.emplace(code, text);
}

void LoadFailureRegistry::AddFailedFile(LoadResult code, const std::u16string& path) {
  std::lock_guard<std::mutex> guard(lock_);
  failed_[code].push_back(path);
}

// Paths keep the order they were recorded in within a code, and a path recorded twice is listed
// twice.
std::vector<FailureGroup> LoadFailureRegistry::TakeFailures() {
  std::lock_guard<std::mutex> guard(lock_);
  // Codes without a text join the unknown-error group so the user still
  // learns which files were not listed.
  std::map<LoadResult, std::vector<std::u16string>> by_code;
  for (auto& [code, paths] : failed_) {
    // With texts for kEmpty and kUnknown only, a kEmpty path keeps its group while a kParseFailed
    // path moves to kUnknown, joining the paths recorded there directly.
    const LoadResult key = messages_.count(code) ? code : LoadResult::kUnknown;
    auto& list = by_code[key];
    list.insert(list.end(), paths.begin(), paths.end());
  }
  failed_.clear();
  std::vector<FailureGroup> groups;
  for (auto& [code, paths] : by_code) {
    if (paths.empty()) continue;
    auto text = messages_.find(code);
    // The built-in text is needed when kUnknown itself has no registered text.
    groups.push_back({text != messages_.end() ? text->second : std::u16string(kUnknownText), std::move(paths), code});
  }
  return groups;
}

// Initialisation of a local static is thread-safe, so the first call may come from a worker.
LoadFailureRegistry& GetLoadFailureRegistry() {
  static LoadFailureRegistry* registry = new LoadFailureRegistry();
  return *registry;
}

// A load result added later needs its line here, or its files show up under the unknown-error
// text.
void RegisterLoadFailureTexts(LoadFailureRegistry& registry) {
  registry.SetMessage(LoadResult::kWrongType, u"不兼容该文件格式");
  registry.SetMessage(LoadResult::kAlreadyListed, u"已存在文件");
  registry.SetMessage(LoadResult::kUnknown, kUnknownText);
  registry.SetMessage(LoadResult::kCannotOpen, u"无法打开文件");
  registry.SetMessage(LoadResult::kEncrypted, u"文件已被加密");
  registry.SetMessage(LoadResult::kCharsetFailed, u"转换编码时出错");
  registry.SetMessage(LoadResult::kEmpty, u"源数据为空");
  registry.SetMessage(LoadResult::kParseFailed, u"解析失败");
  registry.SetMessage(LoadResult::kTooLarge, tablelimits::kTooLargeText);
  registry.SetMessage(LoadResult::kReadFault, tablelimits::kReadFaultText);
  registry.SetMessage(LoadResult::kChanged, u"文件在读取时被修改，请在其他程序写完后重新添加");
  registry.SetMessage(LoadResult::kNotAFile, u"不是文件：该名称是系统设备名");
}
