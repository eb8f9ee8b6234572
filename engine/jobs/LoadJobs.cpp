/*
 * Each job supplies its accepted extensions and a read callback to the shared load loop, which
 * calls it once per accepted file on the same thread. A successful read appends one entry to the
 * context's results, and the discard callback removes that last entry if the file proves to have
 * changed meanwhile. Failures need only be returned, since the loop records them.
 */
#include "engine/jobs/LoadJobs.h"

#include <utility>

#include "engine/readers/TableFileReader.h"
#include "engine/readers/TxtFileReader.h"

// ---- tables -------------------------------------------------------------

LoadExcelRunnable::LoadExcelRunnable(ContextBase* context)
    : MsgRunnable(context), context_(dynamic_cast<LoadExcelContext*>(context)) {}

// A context of another type leaves context_ null, and the run then ends without reading or setting
// an outcome.
void LoadExcelRunnable::Run() {
  if (!context_) return;
  LoadExcelContext& ctx = *context_;
  LoadInputGate gate(ctx.known_paths, {u".xlsx", u".xls", u".csv"});
  RunLoadLoop(ctx, ctx.input_paths, gate, {ctx.current_file_name, ctx.file_index, 0}, [&](const std::u16string& path) {
    ColumnTable table;
    const LoadResult code = ReadTableFile(path, ctx.cancel, ctx.progress.CurrentPercentCell(), table);
    ctx.progress.SetCurrentPercent(100);
    // The step is finished for failed reads too, so progress moves on whatever the code.
    ctx.progress.NextStep();
    if (code == LoadResult::kOk) ctx.results.push_back({path, std::move(table)});
    // The loop discards only straight after a kOk read, so the last entry is the file in hand.
    return code;
  }, [&ctx] { ctx.results.pop_back(); });
}

// ---- TXT ----------------------------------------------------------------

LoadTxtRunnable::LoadTxtRunnable(ContextBase* context)
    : MsgRunnable(context), context_(dynamic_cast<LoadTxtContext*>(context)) {}

void LoadTxtRunnable::Run() {
  if (!context_) return;
  LoadTxtContext& ctx = *context_;
  LoadInputGate gate(ctx.known_paths, {u".txt"});
  auto finish_step = [&ctx] {
    ctx.progress.SetCurrentPercent(100);
    ctx.progress.NextStep();
  };
  RunLoadLoop(ctx, ctx.input_paths, gate, {ctx.current_file_name, ctx.file_index, 1}, [&](const std::u16string& path) {
    // Ends the check step, which the gate has already done; the reader gets the same callback to
    // end its own steps.
    finish_step();
    LoadedText loaded{path, {}};
    const LoadResult code = ReadTxtFile(path, ctx.cancel, finish_step, loaded.text);
    // Such a path is noted here in addition to the registry entry the loop makes from the returned
    // code.
    if (code == LoadResult::kCannotOpen) ctx.unopened_paths.push_back(path);
    if (code != LoadResult::kOk) return code;
    ctx.results.push_back(std::move(loaded));
    return LoadResult::kOk;
  }, [&ctx] { ctx.results.pop_back(); });
}

// ---- vCard --------------------------------------------------------------

LoadVcfContext::LoadVcfContext(HWND window, const std::vector<std::u16string>& inputs,
                               const std::vector<std::u16string>& known)
    : MsgContext(window), input_paths(inputs), known_paths(known) {}

LoadVcfRunnable::LoadVcfRunnable(ContextBase* context)
    : MsgRunnable(context), context_(dynamic_cast<LoadVcfContext*>(context)) {
  // Uses the base pointer, so the single step is set even when the cast gave null.
  if (context) context->progress.SetWeights({1});
}

void LoadVcfRunnable::Run() {
  if (!context_) return;
  LoadVcfContext& ctx = *context_;
  LoadInputGate gate(ctx.known_paths, {u".vcf"});
  // Lives outside the callback so that one buffer serves all files of the run.
  std::string scratch;
  RunLoadLoop(ctx, ctx.input_paths, gate, {ctx.current_file_name, ctx.file_index, 0}, [&](const std::u16string& path) {
    ColumnTable table;
    // No step is finished here, unlike in the other two jobs: the loop completes the only step
    // after each file that did not cancel.
    const LoadResult code = ReadTableFile(path, ctx.cancel, ctx.progress.CurrentPercentCell(), table, &scratch);
    if (code == LoadResult::kOk) ctx.results.push_back({path, std::move(table)});
    return code;
  }, [&ctx] { ctx.results.pop_back(); });
}
