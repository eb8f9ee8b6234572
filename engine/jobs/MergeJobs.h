// The merge jobs: all rows of a page into one output file, run inside the
// merge progress dialog. A vCard merge keeps going past an item that fails
// (its code and path go into the failures) and writes the file when
// anything was merged; the table merge writes all or nothing. A cancelled
// or failed merge leaves no file. Outcome: 0 written, 1 cancelled, 2 not
// written.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/convert/ConversionResult.h"
#include "engine/convert/VcfOptions.h"
#include "engine/jobs/FailureEntry.h"
#include "engine/settings/ToVcfConfigInfo.h"
#include "engine/settings/VcfToExcelConfigInfo.h"
#include "engine/table/ColumnTable.h"
#include "foundation/jobs/MsgContext.h"
#include "foundation/jobs/MsgRunnable.h"

class MergeExcelToVcfContext : public MsgContext {
 public:
  MergeExcelToVcfContext(HWND window, std::vector<LoadedTable> tables, const ExcelToVcfConfigInfo& config,
                         const std::u16string& output)
      : MsgContext(window), items(std::move(tables)), options(config.GetVcfOptions()), output_path(output) {}

  std::vector<LoadedTable> items;  // the job's own copies, changed by the run
  VcfOptions options;
  std::u16string output_path;
  std::vector<FailureEntry> failures;
};

// Two steps per item.
class MergeExcelToVcfRunnable : public MsgRunnable {
 public:
  explicit MergeExcelToVcfRunnable(ContextBase* context)
      : MsgRunnable(context), context_(dynamic_cast<MergeExcelToVcfContext*>(context)) {}
  void Run() override;

 private:
  int32_t Merge();
  MergeExcelToVcfContext* const context_;
};

struct TxtMergeItem {
  std::u16string text;
  bool merged = false;
  std::u16string input_path;
  ConversionResult code = ConversionResult::kSuccess;
};

class MergeTxtToVcfContext : public MsgContext {
 public:
  // Each pair is (decoded text, input path).
  MergeTxtToVcfContext(HWND window, const TxtToVcfConfigInfo& config,
                       const std::vector<std::pair<std::u16string, std::u16string>>& texts,
                       const std::u16string& output);

  // One entry per item whose code is not 0, in item order.
  std::vector<FailureEntry> GetFailures() const;

  VcfOptions options;
  char16_t delimiter = u',';
  std::u16string output_path;
  std::vector<TxtMergeItem> items;
};

// Four steps per item: split, prepare, build, encode.
class MergeTxtToVcfRunnable : public MsgRunnable {
 public:
  explicit MergeTxtToVcfRunnable(ContextBase* context)
      : MsgRunnable(context), context_(dynamic_cast<MergeTxtToVcfContext*>(context)) {}
  void Run() override;

 private:
  int32_t Merge();
  MergeTxtToVcfContext* const context_;
};

class MergeVcfToExcelContext : public MsgContext {
 public:
  MergeVcfToExcelContext(HWND window, const std::vector<LoadedTable>& tables, const VcfToExcelConfigInfo& config,
                         const std::u16string& output)
      : MsgContext(window), items(tables), settings(config), output_path(output) {}
  MergeVcfToExcelContext(HWND window, std::vector<LoadedTable>&& tables, const VcfToExcelConfigInfo& config,
                         const std::u16string& output)
      : MsgContext(window), items(std::move(tables)), settings(config), output_path(output) {}

  std::vector<LoadedTable> items;  // the job's own copies, emptied by the run
  VcfToExcelConfigInfo settings;
  std::u16string output_path;
  ConversionResult result_code = ConversionResult::kSuccess;
  std::vector<FailureEntry> failures;
};

// One step per item: each merged item completes its own; the writer moves
// the last.
class MergeVcfToExcelRunnable : public MsgRunnable {
 public:
  explicit MergeVcfToExcelRunnable(ContextBase* context)
      : MsgRunnable(context), context_(dynamic_cast<MergeVcfToExcelContext*>(context)) {}
  void Run() override;

  // Appends the source's rows to merged: each value into the first column of
  // its id still empty in the new row, else a new column of that id. False
  // when cancelled (rows merged so far stay).
  static bool MergeRows(ColumnTable& merged, const ColumnTable& source, const std::atomic<bool>& cancel);
  // The same, moving the cells out of source.
  static bool MergeRows(ColumnTable& merged, ColumnTable&& source, const std::atomic<bool>& cancel);

 private:
  int32_t Merge();
  MergeVcfToExcelContext* const context_;
};
