// Merges the vCard page's tables into one table file.
#pragma once

#include <string>
#include <vector>

#include "app/dialogs/load/DlgProcess.h"
#include "engine/jobs/MergeJobs.h"

// Shares its closing and percentage behaviour with the base; what differs is the context and the
// job submitted for it.
class DlgMergeVcfToExcel : public DlgProcess {
 public:
  DlgMergeVcfToExcel(HWND owner, const std::vector<LoadedTable>& tables, const VcfToExcelConfigInfo& config,
                     const std::u16string& outputPath);
  ~DlgMergeVcfToExcel() override;

  // Derived from the path the context was given, so it does not depend on the job's outcome.
  std::u16string GetOutputDir() const { return FolderOf(context_.output_path); }
  std::vector<FailureEntry> GetFailures() const { return context_.failures; }

 protected:
  void StartJob() override;
  bool OnCloseRequest() override { return RequestStop(); }
  void UpdateProgress() override { progressText_ = PercentText(); }

 private:
  MergeVcfToExcelContext context_;
};
