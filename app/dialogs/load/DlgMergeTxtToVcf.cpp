/*
 * Converts decoded texts to one vCard file behind the progress dialog. The context is built from
 * the text and path pairs, and the job's outcome decides the dialog's answer.
 */
#include "app/dialogs/load/DlgMergeTxtToVcf.h"

#include "app/dialogs/common/DialogText.h"
#include "foundation/jobs/RunnableManager.h"

DlgMergeTxtToVcf::DlgMergeTxtToVcf(HWND owner, const TxtToVcfConfigInfo& config,
                                   const std::vector<std::pair<std::u16string, std::u16string>>& texts,
                                   const std::u16string& outputPath)
    : context_(std::make_unique<MergeTxtToVcfContext>(owner, config, texts, outputPath)) {
  SetContext(context_.get());
  title_ = label_ = DlgText(u"merge_converting");
  progressText_ = u"0%";
}

DlgMergeTxtToVcf::~DlgMergeTxtToVcf() { WaitForJob(); }

// Reset gets four entries of 1 per item, so three items give twelve. It must precede the
// submission, after which the worker may use the context.
void DlgMergeTxtToVcf::StartJob() {
  (void)context_->Reset(std::vector<uint32_t>(4 * context_->items.size(), 1));
  GetRunnableManager().SubmitRunnable<MergeTxtToVcfRunnable>(context_.get(),
                                                             [this](ContextBase*) { EndAfterMerge(); });
}
