/*
 * Converts loaded contact tables to one table file behind the progress dialog. The context carries
 * the input to the job and the failures back to the caller.
 */
#include "app/dialogs/load/DlgMergeVcfToExcel.h"

#include "app/dialogs/common/DialogText.h"
#include "foundation/jobs/RunnableManager.h"

DlgMergeVcfToExcel::DlgMergeVcfToExcel(HWND owner, const std::vector<LoadedTable>& tables,
                                       const VcfToExcelConfigInfo& config, const std::u16string& outputPath)
    : context_(owner, tables, config, outputPath) {
  SetContext(&context_);
  title_ = label_ = DlgText(u"merge_converting");
  progressText_ = u"0%";
}

DlgMergeVcfToExcel::~DlgMergeVcfToExcel() { WaitForJob(); }

// Reset gets one entry of 1 per item, so three items give three.
void DlgMergeVcfToExcel::StartJob() {
  (void)context_.Reset(std::vector<uint32_t>(context_.items.size(), 1));
  GetRunnableManager().SubmitRunnable<MergeVcfToExcelRunnable>(&context_,
                                                               [this](ContextBase*) { EndAfterMerge(); });
}
