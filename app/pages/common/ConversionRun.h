// ConversionRun: a conversion page's run, apart from the rows it starts
// from: the output folder (the custom and attach folders and the page's
// folder combo) and its checks, the output paths reserved across pages, the
// submission of jobs and the counting of their ends, the summary and the
// usage report. The page's list adapter and its processor share it. UI
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/pages/common/FilePathParts.h"
#include "app/pages/common/PageRows.h"
#include "engine/convert/ConversionResult.h"
#include "services/report/ConversionUsageReport.h"

class ConfigInfoBase;
class ContextBase;
class SComboBoxEx;

namespace kit {
class SWindow;
}  // namespace kit

class ConversionRun {
 public:
  static constexpr uint64_t kMinFreeBytes = 104857600;

  // One page class's run counters (one page per class, so one set each).
  struct Counters {
    int32_t pending = 0;
    uint32_t successes = 0;
    std::vector<FailureEntry> failures;
    std::u16string last_success_folder;
  };

  ConversionRun(kit::SWindow* page, ConfigInfoBase* settings);
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  // ---- output folder ----
  // The custom folder as the settings file stores it: "[folder]".
  std::u16string GetOutCustomDirText() const { return u"[" + customDir_.GetFolder() + u"]"; }
  void SetOutCustomDirText(const std::u16string& text);
  void SetOutCustomDir(const std::u16string& folder) { customDir_.SetFolder(folder); }
  const std::u16string& GetOutCustomDir() const { return customDir_.GetFolder(); }
  void SetAttachDirName(const std::u16string& name) { attachDir_.SetFolder(name); }
  // The custom folder plus the attach folder when the combo selects it,
  // else empty (output beside each input).
  std::u16string GetOutputDir() const;
  // The page's output-folder combo: the custom folder, beside each input,
  // and a choice of another folder.
  SComboBoxEx* OutputCombo() const;
  void RefreshOutputDirCombo();
  // The folder to write to, or empty to give the start up.
  std::u16string CheckOutputDir(const std::u16string& folder);

  // ---- starts ----
  // Reads the page's settings; false (after telling the user) when the
  // data format is still to be set.
  bool CheckSourceFormat();
  // The chosen output folder checked: the folder to write to (empty: beside
  // each input), or none to give the start up.
  std::optional<std::u16string> CheckedOutputDir();
  // The unique output path of one input, against existing files, reserved
  // paths and the paths already given out in this start.
  std::u16string MakeOutputPath(const std::u16string& input, const std::u16string& folder,
                                std::set<std::u16string>& given) const;
  void ShowStartButtons(bool running);

  // Output paths of queued and running jobs of every page: no later start
  // may pick one of them.
  static bool ReserveOutputPath(const std::u16string& path);
  static void ReleaseOutputPath(const std::u16string& path);

  // ---- jobs ----
  // Queues the row's job, its output path reserved until it ends; false
  // when the manager refused it (nothing counted).
  template <typename Runnable>
  bool SubmitJob(ContextBase* context, const std::u16string& output_path, Counters& counters,
                 std::function<void(ContextBase*)> on_finished);
  // The end of a per-file job (run state already 2): counted, reported, and
  // after the last of its start the summary.
  void EndJob(ContextBase* context, Counters& counters, ConversionResult code, const std::u16string& input_path,
              const std::u16string& output_path, const std::u16string& input_kind);
  uint32_t GetFinishedCount() const { return finished_; }

  // ---- results ----
  void SetResultTexts(std::map<ConversionResult, std::u16string> texts) { resultTexts_ = std::move(texts); }
  // A failed row's text; none for a code the page has no text for.
  std::optional<std::u16string> RowFailureText(ConversionResult code, const std::u16string& output_folder) const;
  std::vector<FailureLine> GroupFailures(const std::vector<FailureEntry>& failures) const;
  // The summary of a merge: partial results show their failures; a failure
  // without its entries names the first input.
  void ShowMergeOutcome(const MergeOutcome& outcome, uint32_t success_count, const std::u16string& first_input);
  void ShowConversionSummary(const ConversionSummary& summary);

  void ReportConversionUsage(const UsageKindCounts& inputs, const UsageKindCounts& outputs);
  // Upper-case extension without its dot ("VCF", "XLSX").
  static std::u16string KindOfPath(const std::u16string& path);

 private:
  kit::SWindow* FindWidget(const char16_t* name) const;
  void StoreCustomOutputDir(const std::u16string& folder);
  // At the end of a run: the output folders it made and wrote nothing into
  // go again.
  void ForgetMadeFolders();
  void ShowSummaryDialog(const ConversionSummary& summary);

  kit::SWindow* page_;
  ConfigInfoBase* settings_;
  FilePathParts customDir_;
  FilePathParts attachDir_;
  std::map<ConversionResult, std::u16string> resultTexts_;
  uint32_t finished_ = 0;
  // The folders the runs in hand made for their outputs, outer first.
  mutable std::vector<std::u16string> madeFolders_;
  // Gone with the run: a result still waiting for a dialog to close is then
  // not shown.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

#include "foundation/jobs/RunnableManager.h"

template <typename Runnable>
bool ConversionRun::SubmitJob(ContextBase* context, const std::u16string& output_path, Counters& counters,
                              std::function<void(ContextBase*)> on_finished) {
  ReserveOutputPath(output_path);
  if (!GetRunnableManager().SubmitRunnable<Runnable>(context, std::move(on_finished))) {
    ReleaseOutputPath(output_path);
    return false;
  }
  ++counters.pending;
  return true;
}
