/*
 * Turns the rows of the Excel page into vCard files, as one job per row or one merge of them all.
 * StartBatch fills each row's context and submits it, and OnJobFinished closes the job with
 * CompleteJob. StartMerge instead hands the loaded tables to a dialog and shows its outcome. Both
 * need the settings cast made in the constructor.
 */
#include "app/pages/excel_to_vcf/ExcelToVcfMcAdapter.h"

#include "app/pages/common/PageDialogs.h"
#include "app/pages/common/ResultTexts.h"
#include "engine/jobs/ConversionJobs.h"
#include "foundation/files/PathHelpers.h"

// A settings object of another type leaves excel_ null; then no batch row is submitted and a merge
// returns at once.
ExcelToVcfMcAdapter::ExcelToVcfMcAdapter(HWND owner, kit::SWindow* page, ConfigInfoBase* settings)
    : MclvAdapterCommon(owner, page, settings), excel_(dynamic_cast<ExcelToVcfConfigInfo*>(settings)) {
  run_->SetResultTexts(PageResultTexts(ResultPage::kExcelToVcf));
}

ConversionRun::Counters& ExcelToVcfMcAdapter::Counters() {
  static auto* counters = new ConversionRun::Counters;
  return *counters;
}

std::u16string ExcelToVcfMcAdapter::InputKind(const std::u16string& path) {
  const std::u16string ext = FindExtension(path);
  if (ext == u".xlsx") return u"XLSX";
  if (ext == u".xls") return u"XLS";
  return u"CSV";
}

void ExcelToVcfMcAdapter::StartBatch(const std::vector<ConversionRow>& rows) {
  for (const ConversionRow& row : rows) {
    auto* context = dynamic_cast<TableToVcfContext*>(row.info.context);
    // Refused while its job is queued or running: a worker still reads the
    // context, so nothing of it is touched.
    if (!context || !excel_ || !context->Reset({6, 6, 1, 1})) continue;
    // Reset has to succeed first, and every field is set before SubmitJob, because the worker
    // reads them.
    context->options = excel_->GetVcfOptions();
    context->output_path = row.output_path;
    context->input_path = row.input_path;
    // The callback holds a bare this, so the adapter must still exist when a job reports back.
    run_->SubmitJob<TableToVcfRunnable>(context, row.output_path, Counters(),
                                        [this](ContextBase* done) { OnJobFinished(done); });
  }
  notifyDataSetChanged();
}

void ExcelToVcfMcAdapter::OnJobFinished(ContextBase* done) {
  auto* context = dynamic_cast<TableToVcfContext*>(done);
  if (!context) return;
  // With no item for the context, the kind is passed as an empty string.
  const McItem* item = FindItem(context);
  CompleteJob(context, Counters(), context->result_code, context->input_path, context->output_path,
              item ? InputKind(item->input_path) : std::u16string());
}

void ExcelToVcfMcAdapter::StartMerge(const std::u16string& output_path) {
  if (!excel_) return;
  std::vector<LoadedTable> tables;
  int kinds[3] = {0, 0, 0};
  for (const McItem& item : items_) {
    auto* context = dynamic_cast<TableToVcfContext*>(item.info.context);
    if (!context) continue;
    tables.push_back(LoadedTable{item.input_path, context->table});
    const std::u16string kind = InputKind(item.input_path);
    // The slots match the order of names below: two .xlsx files and one .csv give {2, 0, 1}, and
    // the zero XLS slot is left out of the report.
    ++kinds[kind == u"XLSX" ? 0 : kind == u"XLS" ? 1 : 2];
  }
  ConversionRun::ReserveOutputPath(output_path);
  MergeOutcome outcome = GetPageDialogs().mergeExcelToVcf(owner_, *excel_, tables, output_path);
  ConversionRun::ReleaseOutputPath(output_path);
  if (outcome.result == kAnswerOk) {
    UsageKindCounts inputs;
    const char16_t* names[3] = {u"XLSX", u"XLS", u"CSV"};
    for (int i = 0; i < 3; ++i)
      if (kinds[i] > 0) inputs.push_back({names[i], kinds[i]});
    run_->ReportConversionUsage(inputs, {{u"VCF", 1}});
  }
  run_->ShowMergeOutcome(outcome, 1, FirstInputPath());
}
