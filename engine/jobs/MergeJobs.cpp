#include "engine/jobs/MergeJobs.h"

#include <exception>
#include <type_traits>
#include <utility>

#include "engine/convert/BuildVcfText.h"
#include "foundation/files/FileHelpers.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/TxtVcfSteps.h"
#include "engine/writers/TableExport.h"

namespace {

// Runs a merge body; an exception (out of memory on a huge merge) fails the
// job rather than leaving the worker.
template <typename Body>
void RunMerge(ContextBase* context, bool valid, Body body) {
  if (!valid) {
    if (context) context->SetOutcome(ContextBase::kFailed);
    return;
  }
  int32_t outcome = ContextBase::kFailed;
  try {
    outcome = body();
  } catch (const std::exception&) {
    outcome = ContextBase::kFailed;
  }
  if (context->cancel && outcome != ContextBase::kSuccess) outcome = ContextBase::kCancelled;
  context->SetOutcome(outcome);
  context->progress.CompleteAll();
}

// Writes the merged bytes; the outcome it gives, and on a failed write the
// code of why in save_code.
int32_t WriteMerged(const std::u16string& path, const std::string& bytes, const std::atomic<bool>& cancel,
                    ConversionResult& save_code) {
  if (cancel) return ContextBase::kCancelled;
  WriteFailure failure = WriteFailure::kNone;
  if (WriteBytesToFile(path, bytes.data(), bytes.size(), &failure)) return ContextBase::kSuccess;
  save_code = SaveFailureResult(failure);
  return ContextBase::kFailed;
}

}  // namespace

// ---- Excel --------------------------------------------------------------

int32_t MergeExcelToVcfRunnable::Merge() {
  MergeExcelToVcfContext& ctx = *context_;
  std::string merged;
  std::vector<const LoadedTable*> merged_items;
  for (LoadedTable& item : ctx.items) {
    if (ctx.cancel) return ContextBase::kCancelled;
    ConversionResult code = ConversionResult::kSuccess;
    std::string text;
    if (item.table.IsEmpty()) {
      code = ConversionResult::kNoData;
      ctx.progress.SetCurrentPercent(100);
      ctx.progress.NextStep();
    } else {
      text = BuildVcfText(item.table, ctx.options, ctx.cancel, ctx.progress, code);
    }
    item.table = ColumnTable();  // built: its memory can go
    if (ctx.cancel) return ContextBase::kCancelled;
    if (code == ConversionResult::kSuccess && text.empty()) code = ConversionResult::kNothingToWrite;
    if (code != ConversionResult::kSuccess) {
      ctx.failures.push_back({code, item.input_path});
      continue;
    }
    merged += text;
    merged_items.push_back(&item);
  }
  if (ctx.cancel) return ContextBase::kCancelled;
  if (merged.empty()) return ContextBase::kFailed;
  ConversionResult save_code = ConversionResult::kSaveFailed;
  int32_t outcome = WriteMerged(ctx.output_path, merged, ctx.cancel, save_code);
  if (outcome == ContextBase::kFailed)
    for (const LoadedTable* item : merged_items) ctx.failures.push_back({save_code, item->input_path});
  return outcome;
}

void MergeExcelToVcfRunnable::Run() {
  RunMerge(GetContext(), context_ != nullptr, [this] { return Merge(); });
}

// ---- TXT ----------------------------------------------------------------

MergeTxtToVcfContext::MergeTxtToVcfContext(HWND window, const TxtToVcfConfigInfo& config,
                                           const std::vector<std::pair<std::u16string, std::u16string>>& texts,
                                           const std::u16string& output)
    : MsgContext(window), options(config.GetVcfOptions()), delimiter(config.delimiter), output_path(output) {
  std::vector<uint32_t> weights;
  for (const auto& [text, path] : texts) {
    items.push_back({text, false, path, ConversionResult::kSuccess});
    weights.insert(weights.end(), {1, 1, 96, 1});
  }
  weights.push_back(1);
  progress.SetWeights(weights);  // a new context is idle: only its steps are set
}

std::vector<FailureEntry> MergeTxtToVcfContext::GetFailures() const {
  std::vector<FailureEntry> failures;
  for (const auto& item : items)
    if (item.code != ConversionResult::kSuccess) failures.push_back({item.code, item.input_path});
  return failures;
}

int32_t MergeTxtToVcfRunnable::Merge() {
  MergeTxtToVcfContext& ctx = *context_;
  ProgressSteps& progress = ctx.progress;
  auto next = [&progress] {
    progress.SetCurrentPercent(100);
    progress.NextStep();
  };
  auto skip_steps = [&](int n) {
    for (int i = 0; i < n; ++i) next();
  };
  std::string merged;
  for (TxtMergeItem& item : ctx.items) {
    item.merged = false;
    item.code = ConversionResult::kSuccess;
    ColumnTable table;
    bool too_large = false;
    if (!txtvcf::ReadTable(item.text, ctx.delimiter, ctx.options, ctx.cancel, progress.CurrentPercentCell(), table,
                           &too_large)) {
      if (!too_large) return ContextBase::kCancelled;
      item.code = ConversionResult::kTooLarge;
      skip_steps(4);
      continue;
    }
    next();
    next();
    if (table.RowCount() == 0) {
      item.code = ConversionResult::kNothingToWrite;  // no row gives no card
      skip_steps(2);
      continue;
    }
    std::string cards;
    if (!txtvcf::BuildCards(table, ctx.options, ctx.cancel, progress.CurrentPercentCell(), cards)) {
      if (ctx.cancel) return ContextBase::kCancelled;
      item.code = ConversionResult::kBuildFailed;
      skip_steps(2);
      continue;
    }
    next();
    if (cards.empty()) {
      item.code = ConversionResult::kNothingToWrite;
      next();
      continue;
    }
    std::string bytes;
    bool encoded = txtvcf::EncodeText(ctx.options.charset, std::move(cards), bytes);
    next();
    if (ctx.cancel) return ContextBase::kCancelled;
    if (!encoded) {
      item.code = ConversionResult::kEncodeFailed;
      continue;
    }
    merged += bytes;
    item.merged = true;
  }
  // A cancel counts before "nothing merged".
  if (ctx.cancel) return ContextBase::kCancelled;
  if (merged.empty()) return ContextBase::kFailed;
  ConversionResult save_code = ConversionResult::kSaveFailed;
  int32_t outcome = WriteMerged(ctx.output_path, merged, ctx.cancel, save_code);
  if (outcome == ContextBase::kFailed)
    for (TxtMergeItem& item : ctx.items)
      if (item.merged) item.code = save_code;
  return outcome;
}

void MergeTxtToVcfRunnable::Run() {
  RunMerge(GetContext(), context_ != nullptr, [this] { return Merge(); });
}

// ---- vCard to table -----------------------------------------------------

namespace {

// Which merged column each source column fills: the k-th source column of
// an id goes to the k-th merged column of that id, made (empty in the rows
// so far) when merged has none yet.
std::vector<size_t> TargetColumns(ColumnTable& merged, const ColumnTable& source) {
  const size_t base = merged.RowCount();
  std::vector<size_t> target(source.ColumnCount());
  for (size_t c = 0; c < source.ColumnCount(); ++c) {
    const int32_t id = source.GetFieldId(c);
    size_t rank = 0;
    for (size_t k = 0; k < c; ++k) rank += source.GetFieldId(k) == id;
    size_t found = SIZE_MAX;
    for (size_t m = 0, seen = 0; m < merged.ColumnCount(); ++m) {
      if (merged.GetFieldId(m) != id) continue;
      if (seen++ == rank) {
        found = m;
        break;
      }
    }
    if (found == SIZE_MAX) {
      merged.AddColumn(id, ColumnTable::Column(base));
      found = merged.ColumnCount() - 1;
    }
    target[c] = found;
  }
  return target;
}

// Appends source's rows to merged by the targets; a source that is not
// const gives up its cells as they are copied.
template <typename Source>
bool AppendRows(ColumnTable& merged, Source& source, const std::vector<size_t>& target,
                const std::atomic<bool>& cancel) {
  constexpr bool kTake = !std::is_const_v<Source>;
  if (merged.ColumnCount() == 0) return true;
  const size_t rows = source.RowCount();
  const size_t base = merged.RowCount();
  // Each merged column gets its source column's cells in one piece, or
  // empty cells; the row count is the first column's, so it is set last.
  std::vector<size_t> source_of(merged.ColumnCount(), SIZE_MAX);
  for (size_t c = 0; c < source.ColumnCount(); ++c) source_of[target[c]] = c;
  for (size_t m = merged.ColumnCount(); m-- > 0;) {
    if (cancel) return false;
    auto& to = merged.GetColumn(m);
    if (source_of[m] == SIZE_MAX) {
      to.resize(base + rows);
      continue;
    }
    to.AppendColumn(source.GetConstColumn(source_of[m]));
    if constexpr (kTake) source.GetColumn(source_of[m]) = ColumnTable::Column();
  }
  return true;
}

template <typename Source>
bool AppendRows(ColumnTable& merged, Source& source, const std::atomic<bool>& cancel) {
  const std::vector<size_t> target = TargetColumns(merged, source);
  return AppendRows(merged, source, target, cancel);
}

}  // namespace

bool MergeVcfToExcelRunnable::MergeRows(ColumnTable& merged, const ColumnTable& source,
                                        const std::atomic<bool>& cancel) {
  return AppendRows(merged, source, cancel);
}

bool MergeVcfToExcelRunnable::MergeRows(ColumnTable& merged, ColumnTable&& source, const std::atomic<bool>& cancel) {
  return AppendRows(merged, source, cancel);
}

int32_t MergeVcfToExcelRunnable::Merge() {
  MergeVcfToExcelContext& ctx = *context_;
  ColumnTable merged;
  // The merged columns first, then each sized once for all its cells and
  // text, then the rows item by item.
  std::vector<std::vector<size_t>> targets;
  size_t total_rows = 0;
  for (const LoadedTable& item : ctx.items) {
    targets.push_back(TargetColumns(merged, item.table));
    total_rows += item.table.RowCount();
  }
  std::vector<size_t> text_bytes(merged.ColumnCount(), 0);
  for (size_t i = 0; i < ctx.items.size(); ++i) {
    for (size_t c = 0; c < targets[i].size(); ++c)
      text_bytes[targets[i][c]] += ctx.items[i].table.GetConstColumn(c).TextBytes();
  }
  for (size_t c = 0; c < merged.ColumnCount(); ++c) merged.GetColumn(c).reserve(total_rows, text_bytes[c]);
  for (size_t i = 0; i < ctx.items.size(); ++i) {
    // The job's own copy of the item: its cells move into the merge.
    const bool merged_all = AppendRows(merged, ctx.items[i].table, targets[i], ctx.cancel);
    ctx.items[i].table = ColumnTable();
    if (!merged_all) return ContextBase::kCancelled;
    // One step per item; the writer moves the last one.
    if (i + 1 < ctx.items.size()) {
      ctx.progress.SetCurrentPercent(100);
      ctx.progress.NextStep();
    }
  }
  ExportTable table =
      VcfToExcelRunnable::BuildExportTable(std::move(merged), ctx.settings.export_field_ids, ctx.settings.header);
  if (table.table.IsEmpty()) {
    ctx.result_code = ConversionResult::kNoData;
    for (const auto& item : ctx.items) ctx.failures.push_back({ConversionResult::kNoData, item.input_path});
    return ContextBase::kFailed;
  }
  ctx.result_code = WriteExportTable(table, ctx.settings.output_extension, ctx.output_path,
                                     ctx.progress.CurrentPercentCell(), ctx.cancel);
  if (ctx.result_code == ConversionResult::kSuccess) return ContextBase::kSuccess;
  if (ctx.result_code == ConversionResult::kCancelled) return ContextBase::kCancelled;
  for (const auto& item : ctx.items) ctx.failures.push_back({ctx.result_code, item.input_path});
  return ContextBase::kFailed;
}

void MergeVcfToExcelRunnable::Run() {
  RunMerge(GetContext(), context_ != nullptr, [this] { return Merge(); });
}
