// Merges the TXT page's texts into one vCard file.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/load/DlgProcess.h"
#include "engine/jobs/MergeJobs.h"

// Unlike the dialogs that keep their context as a member, this one holds it on the heap; the base
// and the job get the raw pointer.
class DlgMergeTxtToVcf : public DlgProcess {
 public:
  // Each pair is (decoded text, input path).
  DlgMergeTxtToVcf(HWND owner, const TxtToVcfConfigInfo& config,
                   const std::vector<std::pair<std::u16string, std::u16string>>& texts,
                   const std::u16string& outputPath);
  ~DlgMergeTxtToVcf() override;

  std::u16string GetOutputDir() const { return FolderOf(context_->output_path); }
  // Meant for after DoModal, when the job no longer works on the context.
  std::vector<FailureEntry> GetFailures() const { return context_->GetFailures(); }

 protected:
  void StartJob() override;
  bool OnCloseRequest() override { return RequestStop(); }
  void UpdateProgress() override { progressText_ = PercentText(); }

 private:
  // Sole owner of the context; resetting it while a job is submitted would leave the worker a
  // dangling pointer.
  std::unique_ptr<MergeTxtToVcfContext> context_;
};
