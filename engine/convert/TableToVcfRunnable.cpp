#include "engine/convert/TableToVcfRunnable.h"

#include <exception>

#include "engine/convert/BuildVcfText.h"
#include "engine/convert/VcfResultCodes.h"

int32_t TableToVcfRunnable::Convert() {
  TableToVcfContext& context = *context_;
  const ColumnTable& table = context.table;
  if (table.IsEmpty()) return kVcfNoData;
  // Written beside the target as the cards are made and renamed into place
  // at the end: a failure leaves no partial file and an older file as it was.
  const int32_t code = WriteVcfFile(table, context.field_ids, context.header, context.encoding_text,
                                    context.version_text, context.cancel, context.progress, context.output_path);
  if (context.cancel) return kVcfCancelled;
  if (code != kVcfSuccess) return code;
  context.progress.CompleteAll();
  return kVcfSuccess;
}

void TableToVcfRunnable::Run() {
  if (!context_) {
    if (GetContext()) GetContext()->SetOutcome(ContextBase::kFailed);
    return;
  }
  int32_t code = kVcfBadOption;
  try {
    code = Convert();
  } catch (const std::exception&) {
    // Out of memory on a huge table, say: a failure, never a crash.
    code = kVcfBadOption;
  }
  context_->result_code = code;
  context_->SetOutcome(code == kVcfSuccess     ? ContextBase::kSuccess
                       : code == kVcfCancelled ? ContextBase::kCancelled
                                               : ContextBase::kFailed);
}
