// LoadFailureRegistry: the input files the load jobs could not list, grouped
// by their load result, with the text shown for each code. Workers record while
// the user-interface thread takes the groups once per import; one mutex
// guards both.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/readers/LoadResult.h"
#include "engine/table/TableLimits.h"

struct FailureGroup {
  std::u16string text;
  std::vector<std::u16string> paths;
  LoadResult code = LoadResult::kUnknown;  // the group's code (kUnknown for codes without a text)
};

class LoadFailureRegistry {
 public:
  LoadFailureRegistry() = default;
  LoadFailureRegistry(const LoadFailureRegistry&) = delete;
  LoadFailureRegistry& operator=(const LoadFailureRegistry&) = delete;

  // Replaces the code's text. Called during start-up, before any job runs.
  void SetMessage(LoadResult code, const std::u16string& text);
  // Any thread.
  void AddFailedFile(LoadResult code, const std::u16string& path);
  // One group per code with recorded paths, in ascending code order, then
  // forgets every path. Files of a code without a text are reported with the
  // unknown-error group, never dropped.
  std::vector<FailureGroup> TakeFailures();

 private:
  std::map<LoadResult, std::vector<std::u16string>> failed_;
  std::map<LoadResult, std::u16string> messages_;
  std::mutex lock_;
};

// The process-wide registry, made on first use and never destroyed (it holds
// no system resource).
LoadFailureRegistry& GetLoadFailureRegistry();
// Registers the texts of every load failure code, as the main window does.
void RegisterLoadFailureTexts(LoadFailureRegistry& registry);
