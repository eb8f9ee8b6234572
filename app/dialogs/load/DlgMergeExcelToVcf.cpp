/*
 * Converts loaded tables to one vCard file behind the progress dialog. The context takes over the
 * tables and holds configuration, output path and failures until the dialog is destroyed.
 */
#include "app/dialogs/load/DlgMergeExcelToVcf.h"

#include <utility>

#include "app/dialogs/common/DialogText.h"
#include "foundation/jobs/RunnableManager.h"

DlgMergeExcelToVcf::DlgMergeExcelToVcf(HWND owner, const ExcelToVcfConfigInfo& config,
                                       std::vector<LoadedTable> tables, const std::u16string& outputPath)
    : context_(owner, std::move(tables), config, outputPath) {
  SetContext(&context_);
  title_ = label_ = DlgText(u"merge_converting");
  progressText_ = u"0%";
}

DlgMergeExcelToVcf::~DlgMergeExcelToVcf() { WaitForJob(); }

// Reset gets two entries of 1 per item, so three items give six.
void DlgMergeExcelToVcf::StartJob() {
  (void)context_.Reset(std::vector<uint32_t>(2 * context_.items.size(), 1));
  GetRunnableManager().SubmitRunnable<MergeExcelToVcfRunnable>(&context_,
                                                               [this](ContextBase*) { EndAfterMerge(); });
}
