/*
 * Runs the table-reading job behind the progress dialog. The constructor fills the context with
 * the paths, the job puts its tables there, and its completion ends the dialog.
 */
#include "app/dialogs/load/DlgLoadExcel.h"

#include "app/dialogs/common/DialogText.h"
#include "foundation/jobs/RunnableManager.h"
#include "foundation/text/FormatString.h"

DlgLoadExcel::DlgLoadExcel(HWND owner, const std::vector<std::u16string>& inputPaths,
                           const std::vector<std::u16string>& knownPaths)
    : context_(std::make_unique<LoadExcelContext>(owner)) {
  context_->input_paths = inputPaths;
  context_->known_paths = knownPaths;
  SetContext(context_.get());
  title_ = label_ = DlgText(u"load_reading_files");
  progressText_ = u"-/-";
}

// The context goes only after the base has waited for a job still running.
DlgLoadExcel::~DlgLoadExcel() { WaitForJob(); }

// Reset comes before the submission, so the worker never meets a context still being prepared. The
// callback captures this, which the destructor's wait keeps valid.
void DlgLoadExcel::StartJob() {
  (void)context_->Reset({1});
  GetRunnableManager().SubmitRunnable<LoadExcelRunnable>(context_.get(), [this](ContextBase*) { EndAfterLoad(); });
}

// With three input paths and a file_index of 1 the text is "1/3".
void DlgLoadExcel::UpdateProgress() {
  fileName_ = context_->current_file_name.Get();
  progressText_ = FormatString(u"%d/%d", int(context_->file_index), int(context_->input_paths.size()));
}
