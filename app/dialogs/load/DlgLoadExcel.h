// Reads the tables the user adds to the Excel page.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/load/DlgProcess.h"
#include "engine/jobs/LoadJobs.h"

class DlgLoadExcel : public DlgProcess {
 public:
  DlgLoadExcel(HWND owner, const std::vector<std::u16string>& inputPaths,
               const std::vector<std::u16string>& knownPaths);
  ~DlgLoadExcel() override;

  // The tables read, moved out (a table can be gigabytes): once only.
  std::vector<LoadedTable> TakeLoadedFiles() { return std::move(context_->results); }

 protected:
  void StartJob() override;
  bool OnCloseRequest() override { return RequestStop(); }
  void UpdateProgress() override;

 private:
  std::unique_ptr<LoadExcelContext> context_;
};
