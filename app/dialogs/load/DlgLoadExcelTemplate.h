// Reads the template table the Excel data-format dialog maps from.
#pragma once

#include <string>

#include "app/dialogs/load/DlgProcess.h"
#include "engine/jobs/LoadJobs.h"

class DlgLoadExcelTemplate : public DlgProcess {
 public:
  DlgLoadExcelTemplate(HWND owner, const std::u16string& templatePath);
  ~DlgLoadExcelTemplate() override;

  // The first table read, or an empty table.
  ColumnTable GetLoadedTable() const;

 protected:
  void StartJob() override;
  bool OnCloseRequest() override { return RequestStop(); }
  void UpdateProgress() override {}

 private:
  LoadExcelContext context_;
};
