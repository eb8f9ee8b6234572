// The dialogs and system answers the conversion pages ask for, one function
// each. Empty members take the defaults; tests answer them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/pages/common/PageRows.h"
#include "engine/jobs/LoadJobs.h"
#include "engine/table/ColumnTable.h"
#include "engine/settings/ToVcfConfigInfo.h"
#include "engine/settings/VcfToExcelConfigInfo.h"

struct PageDialogs {
  // The export dialog after a success: offers to open the folder.
  std::function<void(HWND parent, const std::u16string& folder)> exportTip;
  // The failure list under its heading.
  std::function<void(HWND parent, const std::vector<FailureLine>& lines, const std::u16string& folder,
                     const std::u16string& heading)>
      errorTip;
  // Merge dialogs: run the merge job into the output path and answer.
  std::function<MergeOutcome(HWND owner, const ExcelToVcfConfigInfo&, const std::vector<LoadedTable>&,
                             const std::u16string& output)>
      mergeExcelToVcf;
  std::function<MergeOutcome(HWND owner, const TxtToVcfConfigInfo&,
                             const std::vector<std::pair<std::u16string, std::u16string>>& texts,
                             const std::u16string& output)>
      mergeTxtToVcf;
  std::function<MergeOutcome(HWND owner, const std::vector<LoadedTable>&, const VcfToExcelConfigInfo&,
                             const std::u16string& output)>
      mergeVcfToExcel;
  // Load dialogs: the files read (known paths skipped); failures go to the
  // load-failure registry.
  std::function<std::vector<LoadedTable>(HWND owner, const std::vector<std::u16string>& paths,
                                         const std::vector<std::u16string>& known)>
      loadExcel;
  std::function<std::vector<LoadedText>(HWND owner, const std::vector<std::u16string>& paths,
                                        const std::vector<std::u16string>& known)>
      loadTxt;
  std::function<std::vector<LoadedTable>(HWND owner, const std::vector<std::u16string>& paths,
                                         const std::vector<std::u16string>& known)>
      loadVcf;
  // The failure list after an import (lines, heading).
  std::function<void(HWND parent, const std::vector<FailureLine>& lines, const std::u16string& heading)> loadFailed;
  // Settings dialogs of btn_config; true when confirmed (the settings changed).
  std::function<bool(HWND owner, ExcelToVcfConfigInfo&)> excelDataFormat;
  std::function<bool(HWND owner, TxtToVcfConfigInfo&)> txtDataFormat;
  std::function<bool(HWND owner, VcfToExcelConfigInfo&)> vcfConfig;
  // Free bytes where a folder lives; the fixed drive with most free bytes.
  std::function<uint64_t(const std::u16string& folder)> freeSpace;
  std::function<std::u16string()> maxFreeFixedDrive;
  // The folder a user opens from a page (shell "open" of explorer).
  std::function<void(const std::u16string& folder)> openFolder;
};

// Replaces the dialogs; returns the old set.
PageDialogs SetPageDialogs(PageDialogs dialogs);
const PageDialogs& GetPageDialogs();

// A page's tip question (titled "提示") over the top of the dialog stack;
// the answer as ShowTipPrompt gives it.
int AskPageTip(const std::u16string& line1, const std::u16string& line2, const std::u16string& ok,
               const std::u16string& no);
