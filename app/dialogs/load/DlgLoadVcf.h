// Reads the vCard files the user adds to the vCard page. It ends only
// through its job's completion, or by its close button when the job could
// not be submitted.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/load/DlgProcess.h"
#include "engine/jobs/LoadJobs.h"

class DlgLoadVcf : public DlgProcess {
 public:
  DlgLoadVcf(HWND owner, const std::vector<std::u16string>& inputPaths,
             const std::vector<std::u16string>& knownPaths);
  ~DlgLoadVcf() override;

  // The tables read, moved out (a table can be gigabytes): once only.
  std::vector<LoadedTable> TakeLoadedFiles() { return std::move(context_.results); }

 protected:
  void StartJob() override;
  bool OnCloseRequest() override;
  void UpdateProgress() override;

 private:
  LoadVcfContext context_;
  bool submitted_ = false;
};
