/*
 * Sends the vCard page's rows out as table files, one job per row or one merge for all. In a batch
 * each context carries its own settings and paths to the worker and comes back through
 * OnJobFinished. A merge passes the loaded tables to a dialog with the page's settings and reports
 * usage only when the answer is OK.
 */
#include "app/pages/vcf_to_excel/VcfToExcelMcAdapter.h"

#include "app/pages/common/PageDialogs.h"
#include "app/pages/common/ResultTexts.h"
#include "engine/jobs/ConversionJobs.h"

VcfToExcelMcAdapter::VcfToExcelMcAdapter(HWND owner, kit::SWindow* page, ConfigInfoBase* settings)
    : MclvAdapterCommon(owner, page, settings), vcf_(dynamic_cast<VcfToExcelConfigInfo*>(settings)) {
  run_->SetResultTexts(PageResultTexts(ResultPage::kVcfToExcel));
}

ConversionRun::Counters& VcfToExcelMcAdapter::Counters() {
  static auto* counters = new ConversionRun::Counters;
  return *counters;
}

void VcfToExcelMcAdapter::StartBatch(const std::vector<ConversionRow>& rows) {
  for (const ConversionRow& row : rows) {
    auto* context = dynamic_cast<VcfToExcelContext*>(row.info.context);
    // Refused while its job is queued or running: nothing of it is touched.
    if (!context || !vcf_ || !context->Reset({1})) continue;
    // Each job gets its own copy of the settings, so changes on the page while it is queued or
    // running do not reach it.
    context->settings = *vcf_;
    context->settings.page = nullptr;  // the copy reads no page
    context->output_path = row.output_path;
    context->input_path = row.input_path;
    run_->SubmitJob<VcfToExcelRunnable>(context, row.output_path, Counters(),
                                        [this](ContextBase* done) { OnJobFinished(done); });
  }
  notifyDataSetChanged();
}

void VcfToExcelMcAdapter::OnJobFinished(ContextBase* done) {
  auto* context = dynamic_cast<VcfToExcelContext*>(done);
  if (!context) return;
  CompleteJob(context, Counters(), context->result_code, context->input_path, context->output_path, u"VCF");
}

void VcfToExcelMcAdapter::StartMerge(const std::u16string& output_path) {
  if (!vcf_) return;
  std::vector<LoadedTable> tables;
  for (const McItem& item : items_)
    if (auto* context = dynamic_cast<VcfToExcelContext*>(item.info.context))
      tables.push_back(LoadedTable{item.input_path, context->table});
  ConversionRun::ReserveOutputPath(output_path);
  MergeOutcome outcome = GetPageDialogs().mergeVcfToExcel(owner_, tables, *vcf_, output_path);
  // Released before the outcome is examined, so a failed or cancelled merge gives the path back
  // too.
  ConversionRun::ReleaseOutputPath(output_path);
  // The output kind comes from the extension in the settings, read after the dialog has returned.
  if (outcome.result == kAnswerOk)
    run_->ReportConversionUsage({{u"VCF", int(tables.size())}},
                                {{ConversionRun::KindOfPath(vcf_->output_extension), 1}});
  run_->ShowMergeOutcome(outcome, 1, FirstInputPath());
}
