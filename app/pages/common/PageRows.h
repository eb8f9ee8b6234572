// The rows of a page's file list and what a start hands on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/tips/FailureLine.h"
#include "controls/dialogs/DialogAnswer.h"
#include "engine/jobs/FailureEntry.h"

class ContextBase;

struct McItemInfo {
  ContextBase* context = nullptr;  // owned by the row
  std::u16string size_text;
  std::u16string file_name;       // with its extension
  std::u16string error_text;      // of the row's last failed job
  std::u16string output_folder;   // of the row's last output
};

struct McItem {
  std::u16string input_path;
  McItemInfo info;
};

struct ConversionRow {
  std::u16string input_path;
  std::u16string output_path;
  McItemInfo info;  // the context pointer is shared
};

struct ConversionSummary {
  std::vector<FailureEntry> failures;
  std::u16string output_folder;
  uint32_t success_count = 0;
  bool reset_buttons = false;
};

// What the merge dialog of a page answered: kAnswerOk written, kAnswerNo
// cancelled, kAnswerClosed failed.
struct MergeOutcome {
  int result = kAnswerNo;
  std::u16string output_folder;
  std::vector<FailureEntry> failures;
};
