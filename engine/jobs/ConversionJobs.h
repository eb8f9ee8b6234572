// The per-file conversion jobs of the three pages. A list row owns its
// context and may run it many times: each start copies the page's settings
// (or the options taken from them) in, resets it and submits one runnable.
// The input in the context is never changed by a run.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "engine/convert/ConversionResult.h"
#include "engine/convert/VcfOptions.h"
#include "engine/settings/VcfToExcelConfigInfo.h"
#include "engine/table/ColumnTable.h"
#include "engine/writers/ExportTable.h"
#include "foundation/jobs/MsgContext.h"
#include "foundation/jobs/MsgRunnable.h"

// The outcome a result gives: success, cancelled, else failed.
int32_t OutcomeOf(ConversionResult result);

// The Excel page's job: one loaded table into one vCard file.
class TableToVcfContext : public MsgContext {
 public:
  TableToVcfContext(HWND window, const ColumnTable& loaded) : MsgContext(window), table(loaded) {}
  // For a table no other job needs: taken over instead of copied.
  TableToVcfContext(HWND window, ColumnTable&& loaded) : MsgContext(window), table(std::move(loaded)) {}

  ColumnTable table;  // the table read at load time, copied or taken over
  VcfOptions options;
  std::u16string output_path;  // the vCard file to write
  ConversionResult result_code = ConversionResult::kSuccess;
  std::u16string input_path;  // the list row's input, set by the adapter
};

// Steps {6, 6, 1, 1}. It builds the text from the context's table without
// changing it and writes it beside the target before renaming it into
// place, so a failed, empty or cancelled job leaves no file.
class TableToVcfRunnable : public MsgRunnable {
 public:
  explicit TableToVcfRunnable(ContextBase* context)
      : MsgRunnable(context), context_(dynamic_cast<TableToVcfContext*>(context)) {}
  void Run() override;

 private:
  ConversionResult Convert();
  TableToVcfContext* const context_;
};

class TxtToVcfContext : public MsgContext {
 public:
  TxtToVcfContext(HWND window, const std::u16string& decoded) : MsgContext(window), text(decoded) {}

  std::u16string text;  // the whole TXT file, decoded at load time
  char16_t delimiter = u',';
  VcfOptions options;
  std::u16string output_path;
  ConversionResult result_code = ConversionResult::kSuccess;
  std::u16string input_path;
};

// Steps {1, 1, 1, 1}: split, build, encode, write. The vCard file is written
// beside its target and renamed only when the whole text is ready, so a
// failed or cancelled run leaves none.
class TxtToVcfRunnable : public MsgRunnable {
 public:
  explicit TxtToVcfRunnable(ContextBase* context)
      : MsgRunnable(context), context_(dynamic_cast<TxtToVcfContext*>(context)) {}
  void Run() override;

 private:
  ConversionResult Convert();
  TxtToVcfContext* const context_;
};

class VcfToExcelContext : public MsgContext {
 public:
  VcfToExcelContext(HWND window, const ColumnTable& loaded) : MsgContext(window), table(loaded) {}
  VcfToExcelContext(HWND window, ColumnTable&& loaded) : MsgContext(window), table(std::move(loaded)) {}

  VcfToExcelConfigInfo settings;  // a whole copy of the page's, taken before each run
  ColumnTable table;
  std::u16string output_path;
  ConversionResult result_code = ConversionResult::kSuccess;
  std::u16string input_path;
};

// One step; the table writer moves it.
class VcfToExcelRunnable : public MsgRunnable {
 public:
  explicit VcfToExcelRunnable(ContextBase* context)
      : MsgRunnable(context), context_(dynamic_cast<VcfToExcelContext*>(context)) {}
  void Run() override;

  // The columns of the export ids in their order, without name columns
  // that hold nothing, and a label per column when a header is wanted. No
  // cell is copied: the first form refers to the table's columns (it must
  // outlive the result), the second takes the table over.
  static ExportTable BuildExportTable(const ColumnTable& table, const std::vector<int32_t>& export_ids, bool header);
  static ExportTable BuildExportTable(ColumnTable&& table, const std::vector<int32_t>& export_ids, bool header);

 private:
  ConversionResult Convert();
  VcfToExcelContext* const context_;
};
