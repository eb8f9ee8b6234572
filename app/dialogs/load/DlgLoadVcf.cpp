#include "app/dialogs/load/DlgLoadVcf.h"

#include "app/dialogs/common/DialogText.h"
#include "foundation/jobs/RunnableManager.h"
#include "foundation/text/FormatString.h"

DlgLoadVcf::DlgLoadVcf(HWND owner, const std::vector<std::u16string>& inputPaths,
                       const std::vector<std::u16string>& knownPaths)
    : context_(owner, inputPaths, knownPaths) {
  SetContext(&context_);
  title_ = label_ = DlgText(u"load_reading_files");
  progressText_ = u"-/-";
}

DlgLoadVcf::~DlgLoadVcf() { WaitForJob(); }

void DlgLoadVcf::StartJob() {
  submitted_ =
      GetRunnableManager().SubmitRunnable<LoadVcfRunnable>(&context_, [this](ContextBase*) { EndAfterLoad(); });
}

// Its completion ends it; only a job that never started lets the close
// button end it, so a failed submission does not trap the user.
bool DlgLoadVcf::OnCloseRequest() {
  RequestStop();
  return !submitted_;
}

void DlgLoadVcf::UpdateProgress() {
  fileName_ = context_.current_file_name.Get();
  progressText_ = FormatString(u"%d/%d", int(context_.file_index), int(context_.input_paths.size()));
}
