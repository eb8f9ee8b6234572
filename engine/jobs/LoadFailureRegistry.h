// LoadFailureRegistry: the input files the load jobs could not list, grouped
// by failure code, with the text shown for each code. Workers record while
// the user-interface thread takes the groups once per import; one mutex
// guards both.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/table/TableLimits.h"

// Load failure codes (texts registered by the main window at start-up).
namespace loadfail {
constexpr int32_t kUnknown = 3;
constexpr int32_t kEncrypted = 5;
constexpr int32_t kCannotOpen = 6;
constexpr int32_t kEmpty = 9;
constexpr int32_t kParseFailed = 12;
constexpr int32_t kWrongType = 14;
constexpr int32_t kAlreadyListed = 15;
constexpr int32_t kCharsetFailed = 16;
constexpr int32_t kTooLarge = tablelimits::kTooLargeCode;
constexpr int32_t kReadFault = tablelimits::kReadFaultCode;
}  // namespace loadfail

struct FailureGroup {
  std::u16string text;
  std::vector<std::u16string> paths;
  int32_t code = loadfail::kUnknown;  // the group's code (3 for codes without a text)
};

class LoadFailureRegistry {
 public:
  LoadFailureRegistry() = default;
  LoadFailureRegistry(const LoadFailureRegistry&) = delete;
  LoadFailureRegistry& operator=(const LoadFailureRegistry&) = delete;

  // Replaces the code's text. Called during start-up, before any job runs.
  void SetMessage(int32_t code, const std::u16string& text);
  // Any thread.
  void AddFailedFile(int32_t code, const std::u16string& path);
  // One group per code with recorded paths, in ascending code order, then
  // forgets every path. Files of a code without a text are reported with the
  // unknown-error group (code 3), never dropped.
  std::vector<FailureGroup> TakeFailures();

 private:
  std::map<int32_t, std::vector<std::u16string>> failed_;
  std::map<int32_t, std::u16string> messages_;
  std::mutex lock_;
};

// The process-wide registry, made on first use and never destroyed (it holds
// no system resource).
LoadFailureRegistry& GetLoadFailureRegistry();
// Registers the texts of every load failure code, as the main window does.
void RegisterLoadFailureTexts(LoadFailureRegistry& registry);
