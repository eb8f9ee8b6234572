#include "engine/jobs/LoadFailureRegistry.h"

namespace {
constexpr char16_t kUnknownText[] = u"未知错误";
}

void LoadFailureRegistry::SetMessage(int32_t code, const std::u16string& text) {
  messages_.erase(code);
  messages_.emplace(code, text);
}

void LoadFailureRegistry::AddFailedFile(int32_t code, const std::u16string& path) {
  std::lock_guard<std::mutex> guard(lock_);
  failed_[code].push_back(path);
}

std::vector<FailureGroup> LoadFailureRegistry::TakeFailures() {
  std::lock_guard<std::mutex> guard(lock_);
  // Codes without a text join the unknown-error group so the user still
  // learns which files were not listed.
  std::map<int32_t, std::vector<std::u16string>> by_code;
  for (auto& [code, paths] : failed_) {
    int32_t key = messages_.count(code) ? code : loadfail::kUnknown;
    auto& list = by_code[key];
    list.insert(list.end(), paths.begin(), paths.end());
  }
  failed_.clear();
  std::vector<FailureGroup> groups;
  for (auto& [code, paths] : by_code) {
    if (paths.empty()) continue;
    auto text = messages_.find(code);
    groups.push_back({text != messages_.end() ? text->second : std::u16string(kUnknownText), std::move(paths), code});
  }
  return groups;
}

LoadFailureRegistry& GetLoadFailureRegistry() {
  static LoadFailureRegistry* registry = new LoadFailureRegistry();
  return *registry;
}

void RegisterLoadFailureTexts(LoadFailureRegistry& registry) {
  registry.SetMessage(loadfail::kWrongType, u"不兼容该文件格式");
  registry.SetMessage(loadfail::kAlreadyListed, u"已存在文件");
  registry.SetMessage(loadfail::kUnknown, kUnknownText);
  registry.SetMessage(loadfail::kCannotOpen, u"无法打开文件");
  registry.SetMessage(loadfail::kEncrypted, u"文件已被加密");
  registry.SetMessage(loadfail::kCharsetFailed, u"转换编码时出错");
  registry.SetMessage(loadfail::kEmpty, u"源数据为空");
  registry.SetMessage(loadfail::kParseFailed, u"解析失败");
  registry.SetMessage(loadfail::kTooLarge, tablelimits::kTooLargeText);
  registry.SetMessage(loadfail::kReadFault, tablelimits::kReadFaultText);
}
