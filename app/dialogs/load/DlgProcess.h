// The modal progress dialog of a load or merge job: a title, the name of
// the file in hand, a progress text and bar refreshed every 300 ms. The job
// starts when the dialog opens; its completion ends the dialog. The close
// button asks the job to stop and keeps pressed until the job has ended.
#pragma once

#include <string>

#include "controls/dialogs/SDlgBase.h"
#include "controls/helpers/NamedTimer.h"
#include "foundation/jobs/ContextBase.h"
#include "foundation/jobs/ProgressSteps.h"
#include "platform/kit/Skins.h"

namespace kit {
class SProgress;
}  // namespace kit

class DlgProcess : public SDlgBase {
 public:
  DlgProcess();
  ~DlgProcess() override;

  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;

 protected:
  virtual void StartJob() = 0;
  // True when the dialog may end now (the job is not running).
  virtual bool OnCloseRequest() = 0;
  virtual void UpdateProgress() = 0;

  // The job's context; set by each subclass's constructor.
  void SetContext(ContextBase* context);
  ContextBase* GetContext() const { return context_; }
  // Cancel flag set for a submitted job (false), else true.
  bool RequestStop();
  // The completion callbacks: load dialogs end with 8, merge dialogs by
  // the job's outcome (0 -> 1, 1 -> 2, else 8).
  void EndAfterLoad();
  void EndAfterMerge();
  // A dialog ended from outside (the dialog stack) while its job runs: the
  // context must outlive the worker, so each subclass's destructor waits
  // here before its context goes.
  void WaitForJob();
  // "n%" of the context's total.
  std::u16string PercentText() const;
  // The folder a merge writes its file into.
  static std::u16string FolderOf(const std::u16string& outputPath);

  std::u16string title_, label_, fileName_, progressText_;
  ProgressSteps* progress_ = nullptr;
  kit::SSkinPtr imageSkin_;
  NamedTimer refreshTimer_, closeTimer_;

 private:
  void OnInitDialog(HWND hWnd);
  void OnRefresh();
  void OnCloseButton();
  void OnCloseTick();
  ContextBase* context_ = nullptr;
  kit::SWindow *txtFileName_ = nullptr, *txtProcess_ = nullptr, *btnClose_ = nullptr;
  kit::SProgress* bar_ = nullptr;
};
