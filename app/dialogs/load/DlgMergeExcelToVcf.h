// Merges the Excel page's tables into one vCard file.
#pragma once

#include <string>
#include <vector>

#include "app/dialogs/load/DlgProcess.h"
#include "engine/jobs/MergeJobs.h"

// The caller reads folder and failures from this object after DoModal, so it must outlive the
// modal loop.
class DlgMergeExcelToVcf : public DlgProcess {
 public:
  // The tables are taken over.
  DlgMergeExcelToVcf(HWND owner, const ExcelToVcfConfigInfo& config, std::vector<LoadedTable> tables,
                     const std::u16string& outputPath);
  ~DlgMergeExcelToVcf() override;

  std::u16string GetOutputDir() const { return FolderOf(context_.output_path); }
  std::vector<FailureEntry> GetFailures() const { return context_.failures; }

 protected:
  void StartJob() override;
  // False while the job is submitted, which leaves ending the dialog to the completion callback.
  bool OnCloseRequest() override { return RequestStop(); }
  void UpdateProgress() override { progressText_ = PercentText(); }

 private:
  // Held by value, so its address, given to the base and the job, stays fixed for the dialog's
  // life.
  MergeExcelToVcfContext context_;
};
