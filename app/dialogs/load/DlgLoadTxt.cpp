/*
 * Runs the text-reading job behind the progress dialog, with wording supplied by the caller. Paths
 * go into the context before the job starts; texts and unopened paths are taken from it
 * afterwards.
 */
#include "app/dialogs/load/DlgLoadTxt.h"

#include "foundation/jobs/RunnableManager.h"
#include "foundation/text/FormatString.h"

DlgLoadTxt::DlgLoadTxt(HWND owner, const std::vector<std::u16string>& inputPaths,
                       const std::vector<std::u16string>& knownPaths, const std::u16string& title,
                       const std::u16string& label)
    : context_(std::make_unique<LoadTxtContext>(owner)) {
  context_->input_paths = inputPaths;
  context_->known_paths = knownPaths;
  SetContext(context_.get());
  title_ = title;
  label_ = label;
  progressText_ = u"-/-";
}

// The wait has to be here: context_ is destroyed before the base destructor runs.
DlgLoadTxt::~DlgLoadTxt() { WaitForJob(); }

void DlgLoadTxt::StartJob() {
  // Check, read, decode, widen.
  (void)context_->Reset({1, 12, 3, 1});
  GetRunnableManager().SubmitRunnable<LoadTxtRunnable>(context_.get(), [this](ContextBase*) { EndAfterLoad(); });
}

// Runs on the refresh tick while the worker may be moving on, so name and index can belong to
// neighbouring files.
void DlgLoadTxt::UpdateProgress() {
  fileName_ = context_->current_file_name.Get();
  progressText_ = FormatString(u"%d/%d", int(context_->file_index), int(context_->input_paths.size()));
}
