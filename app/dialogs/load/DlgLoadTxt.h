// Reads TXT files for the TXT page and the TXT data-format template; the
// caller gives the title and the label.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/load/DlgProcess.h"
#include "engine/jobs/LoadJobs.h"

class DlgLoadTxt : public DlgProcess {
 public:
  DlgLoadTxt(HWND owner, const std::vector<std::u16string>& inputPaths, const std::vector<std::u16string>& knownPaths,
             const std::u16string& title, const std::u16string& label);
  ~DlgLoadTxt() override;

  // The texts read, moved out (a text can be gigabytes): once only.
  std::vector<LoadedText> TakeLoadedFiles() { return std::move(context_->results); }
  std::vector<std::u16string> GetUnopenedFiles() const { return context_->unopened_paths; }

 protected:
  void StartJob() override;
  bool OnCloseRequest() override { return RequestStop(); }
  void UpdateProgress() override;

 private:
  std::unique_ptr<LoadTxtContext> context_;
};
