#include "engine/convert/TableToVcfRunnable.h"

#include <exception>

#include "engine/convert/BuildVcfText.h"
#include "engine/convert/VcfResultCodes.h"
#include "foundation/files/FileHelpers.h"

int32_t TableToVcfRunnable::Convert() {
  TableToVcfContext& context = *context_;
  const ColumnTable& table = context.table;
  if (table.IsEmpty()) return kVcfNoData;
  int32_t code = kVcfSuccess;
  const std::string text = BuildVcfText(table, context.field_ids, context.header, context.encoding_text,
                                        context.version_text, context.cancel, context.progress, code);
  if (context.cancel) return kVcfCancelled;
  // BuildVcfText's own code says best what went wrong.
  if (code != kVcfSuccess) return code;
  if (text.empty()) return kVcfEmptyText;
  // Written beside the target and renamed into place: a failure leaves no
  // partial file and an older file as it was.
  if (!WriteBytesToFile(context.output_path, text.data(), text.size())) return kVcfSaveFailed;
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
