// TableToVcfContext: the job of converting one loaded table into one vCard
// file (the Excel-to-vCard page's per-file job). Its creator fills the
// options; the run writes the result code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/table/ColumnTable.h"
#include "foundation/jobs/MsgContext.h"

class TableToVcfContext : public MsgContext {
 public:
  TableToVcfContext(HWND window, const ColumnTable& loaded) : MsgContext(window), table(loaded) {}
  // For a table no other job needs: taken over instead of copied.
  TableToVcfContext(HWND window, ColumnTable&& loaded) : MsgContext(window), table(std::move(loaded)) {}
  ~TableToVcfContext() override = default;

  ColumnTable table;                // the table read at load time, copied or taken over
  std::string version_text;         // "3.0" or "2.1"
  std::string encoding_text;        // "UTF-8" or "ANSI"
  std::vector<int32_t> field_ids;   // one per input column, 0 = not used
  std::u16string output_path;       // the vCard file to write
  bool header = false;              // the first row holds column titles
  int32_t result_code = 0;          // VcfResultCode, written by the run
  std::u16string input_path;        // the list row's input, set by the adapter
};
