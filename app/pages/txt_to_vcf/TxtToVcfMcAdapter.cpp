/*
 * Converts the TXT page's rows, as separate jobs or as one merged vCard file. StartBatch puts the
 * settings and paths into a row's context and submits it, and OnJobFinished completes it under the
 * same counters. StartMerge collects the loaded texts and leaves the work to the dialog.
 */
#include "app/pages/txt_to_vcf/TxtToVcfMcAdapter.h"

#include "app/pages/common/PageDialogs.h"
#include "app/pages/common/ResultTexts.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/settings/ToVcfConfigInfo.h"

TxtToVcfMcAdapter::TxtToVcfMcAdapter(HWND owner, kit::SWindow* page, ConfigInfoBase* settings)
    : MclvAdapterCommon(owner, page, settings) {
  run_->SetResultTexts(PageResultTexts(ResultPage::kTxtToVcf));
}

ConversionRun::Counters& TxtToVcfMcAdapter::Counters() {
  // Created on first use and never deleted, so all adapters of this class share it and no static
  // destructor removes it at exit.
  static auto* counters = new ConversionRun::Counters;
  return *counters;
}

void TxtToVcfMcAdapter::StartBatch(const std::vector<ConversionRow>& rows) {
  auto* txt = dynamic_cast<TxtToVcfConfigInfo*>(settings_);
  for (const ConversionRow& row : rows) {
    auto* context = dynamic_cast<TxtToVcfContext*>(row.info.context);
    // Refused while its job is queued or running: nothing of it is touched.
    if (!context || !txt || !context->Reset({1, 1, 1, 1})) continue;
    context->delimiter = txt->delimiter;
    context->options = txt->GetVcfOptions();
    context->output_path = row.output_path;
    context->input_path = row.input_path;
    run_->SubmitJob<TxtToVcfRunnable>(context, row.output_path, Counters(),
                                      [this](ContextBase* done) { OnJobFinished(done); });
  }
  notifyDataSetChanged();
}

void TxtToVcfMcAdapter::OnJobFinished(ContextBase* done) {
  auto* context = dynamic_cast<TxtToVcfContext*>(done);
  if (!context) return;
  CompleteJob(context, Counters(), context->result_code, context->input_path, context->output_path, u"TXT");
}

void TxtToVcfMcAdapter::StartMerge(const std::u16string& output_path) {
  auto* txt = dynamic_cast<TxtToVcfConfigInfo*>(settings_);
  if (!txt) return;
  // Text first, path second: both are the same string type, so swapped members would still
  // compile.
  std::vector<std::pair<std::u16string, std::u16string>> texts;
  for (const McItem& item : items_)
    if (auto* context = dynamic_cast<TxtToVcfContext*>(item.info.context))
      texts.emplace_back(context->text, item.input_path);
  ConversionRun::ReserveOutputPath(output_path);
  MergeOutcome outcome = GetPageDialogs().mergeTxtToVcf(owner_, *txt, texts, output_path);
  ConversionRun::ReleaseOutputPath(output_path);
  // The cap keeps the unsigned subtraction from wrapping: 5 texts with 2 failures give 3, and 1
  // text with 2 failures gives 0.
  const uint32_t merged = uint32_t(texts.size() - std::min(texts.size(), outcome.failures.size()));
  if (outcome.result == kAnswerOk) run_->ReportConversionUsage({{u"TXT", int(texts.size())}}, {{u"VCF", 1}});
  run_->ShowMergeOutcome(outcome, merged, FirstInputPath());
}
