// Reads the vCard files the user adds to the vCard page. It ends only
// through its job's completion, or by its close button when the job could
// not be submitted.
#pragma once

#include <string>
#include <vector>

#include "app/dialogs/load/DlgProcess.h"
#include "engine/jobs/LoadJobs.h"

class DlgLoadVcf : public DlgProcess {
 public:
  DlgLoadVcf(HWND owner, const std::vector<std::u16string>& inputPaths,
             const std::vector<std::u16string>& knownPaths);
  ~DlgLoadVcf() override;

  std::vector<LoadedTable> GetLoadedFiles() const { return context_.GetLoadedFiles(); }

 protected:
  void StartJob() override;
  bool OnCloseRequest() override;
  void UpdateProgress() override;

 private:
  LoadVcfContext context_;
  bool submitted_ = false;
};
