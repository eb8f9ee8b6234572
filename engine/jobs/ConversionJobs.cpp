#include "engine/jobs/ConversionJobs.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "engine/convert/BuildVcfText.h"
#include "engine/jobs/TxtVcfSteps.h"
#include "engine/table/FieldId.h"
#include "engine/writers/TableExport.h"

namespace {

// Runs a conversion body and stores its code and outcome; an exception (out
// of memory on a huge input) fails the job rather than leaving the worker.
template <typename Context, typename Body>
void RunConversion(ContextBase* base, Context* context, Body body) {
  if (!context) {
    if (base) base->SetOutcome(ContextBase::kFailed);
    return;
  }
  ConversionResult code = ConversionResult::kOtherError;
  try {
    code = body();
  } catch (const std::bad_alloc&) {
    code = ConversionResult::kTooLarge;  // more than this machine can hold
  } catch (const std::exception&) {
    code = ConversionResult::kOtherError;
  }
  if (context->cancel && code != ConversionResult::kSuccess) code = ConversionResult::kCancelled;
  context->result_code = code;
  context->SetOutcome(OutcomeOf(code));
}

}  // namespace

int32_t OutcomeOf(ConversionResult code) {
  return code == ConversionResult::kSuccess     ? ContextBase::kSuccess
         : code == ConversionResult::kCancelled ? ContextBase::kCancelled
                                                : ContextBase::kFailed;
}

// ---- table to vCard -----------------------------------------------------

ConversionResult TableToVcfRunnable::Convert() {
  TableToVcfContext& context = *context_;
  const ColumnTable& table = context.table;
  if (table.IsEmpty()) return ConversionResult::kNoData;
  // Written beside the target as the cards are made and renamed into place
  // at the end: a failure leaves no partial file and an older file as it was.
  const ConversionResult code =
      WriteVcfFile(table, context.options, context.cancel, context.progress, context.output_path);
  if (code == ConversionResult::kSuccess) context.progress.CompleteAll();
  return code;
}

void TableToVcfRunnable::Run() {
  RunConversion(GetContext(), context_, [this] { return Convert(); });
}

// ---- TXT to vCard -------------------------------------------------------

ConversionResult TxtToVcfRunnable::Convert() {
  TxtToVcfContext& ctx = *context_;
  ProgressSteps& progress = ctx.progress;
  auto next = [&progress] {
    progress.SetCurrentPercent(100);
    progress.NextStep();
  };
  ColumnTable table;
  bool too_large = false;
  if (!txtvcf::ReadTable(ctx.text, ctx.delimiter, ctx.options, ctx.cancel, progress.CurrentPercentCell(), table,
                         &too_large))
    return too_large ? ConversionResult::kTooLarge : ConversionResult::kCancelled;
  // No row gives no card: the built text would be empty.
  if (table.RowCount() == 0) return ConversionResult::kNothingToWrite;
  next();
  // The cards go to the file as they are made, beside the target and moved
  // over it at the end; nothing is written once the user has asked to stop.
  const ConversionResult code = WriteCardPieces(
      ctx.output_path, ctx.options.charset, ctx.cancel,
      [&](const VCardBuilder::PieceCall& finish, const VCardBuilder::PieceCall& take) {
        return txtvcf::BuildCardPieces(table, ctx.options, ctx.cancel, progress.CurrentPercentCell(), finish, take);
      });
  for (int step = 0; step < 3; ++step) next();
  return code;
}

void TxtToVcfRunnable::Run() {
  RunConversion(GetContext(), context_, [this] { return Convert(); });
}

// ---- vCard to table -----------------------------------------------------

namespace {

// The columns of the listed ids, grouped in list order and, within one id,
// in their previous order; every other column is left out. Only references
// are taken: the cells stay where they are.
void PickExportColumns(const ColumnTable& table, const std::vector<int32_t>& export_ids, bool header,
                       ExportTable& out) {
  std::vector<int32_t> seen;
  for (int32_t id : export_ids) {
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    for (size_t c = 0; c < table.ColumnCount(); ++c) {
      if (table.GetFieldId(c) != id) continue;
      const auto& cells = table.GetConstColumn(c);
      // Family and given names that are empty throughout are left out.
      bool name = id == kFieldFamilyName || id == kFieldGivenName;
      if (name && std::all_of(cells.begin(), cells.end(), [](const std::string& s) { return s.empty(); })) continue;
      out.table.Pick(cells, id);
      if (header) out.header.emplace_back(FieldExportHeader(id));
    }
  }
}

}  // namespace

ExportTable VcfToExcelRunnable::BuildExportTable(const ColumnTable& table, const std::vector<int32_t>& export_ids,
                                                 bool header) {
  ExportTable out;
  PickExportColumns(table, export_ids, header, out);
  return out;
}

ExportTable VcfToExcelRunnable::BuildExportTable(ColumnTable&& table, const std::vector<int32_t>& export_ids,
                                                 bool header) {
  ExportTable out;
  out.table = ExportColumns::Owning(std::move(table));
  PickExportColumns(out.table.Owned(), export_ids, header, out);
  return out;
}

ConversionResult VcfToExcelRunnable::Convert() {
  VcfToExcelContext& ctx = *context_;
  ExportTable table = BuildExportTable(ctx.table, ctx.settings.export_field_ids, ctx.settings.header);
  if (table.table.IsEmpty()) return ConversionResult::kNoData;
  return WriteExportTable(table, ctx.settings.output_extension, ctx.output_path, ctx.progress.CurrentPercentCell(),
                          ctx.cancel);
}

void VcfToExcelRunnable::Run() {
  RunConversion(GetContext(), context_, [this] { return Convert(); });
}
