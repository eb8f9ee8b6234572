// MclvAdapterCommon: the file list of a conversion page and its conversion
// controller. It owns the rows and their job contexts, draws each row by its
// job's state, decides and checks the output folder, starts per-file,
// single-row and merged conversions (the subclasses submit the jobs) and
// shows the summary once the last job of the page has ended. UI thread only.
#pragma once

#include <windows.h>

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/pages/common/PageOutputHost.h"
#include "app/pages/common/PageRows.h"
#include "controls/widgets/McAdapterEx.h"
#include "engine/settings/ConfigInfoBase.h"
#include "services/report/ConversionUsageReport.h"

namespace kit {
class SWindow;
struct EventArgs;
}  // namespace kit

class MclvAdapterCommon : public SMcAdapterBaseEx {
 public:
  static constexpr uint64_t kMinFreeBytes = 104857600;

  MclvAdapterCommon(HWND owner, kit::SWindow* page, ConfigInfoBase* settings);
  ~MclvAdapterCommon() override;

  int getCount() override { return static_cast<int>(items_.size()); }
  void getView(int row, kit::SItemPanel* panel, pugi::xml_node tmpl) override;
  std::u16string GetColumnName(int column) const override;
  bool MoveItems(int, const std::list<int>&) override { return false; }

  virtual void StartMerge(const std::u16string& output_path) = 0;
  virtual void StartBatch(const std::vector<ConversionRow>& rows) = 0;
  // The page's completion callback of a per-file job.
  virtual void OnJobFinished(ContextBase* context) = 0;

  void SetOutputHost(PageOutputHost* host) { host_ = host; }
  void AddItem(const std::u16string& input_path, const McItemInfo& info);
  std::vector<std::u16string> GetItemPaths() const;
  bool ContainsPath(const std::u16string& path) const { return paths_.count(path) > 0; }
  bool IsBusy() const;
  bool HasIdleItem() const;
  bool ClearItems();
  void CancelAll();
  void UpdateTotalProgress();
  void StartBatchConversion();
  void StartMergeConversion();
  void ConvertItem(ContextBase* context);
  // Removes the row after asking; refused while its job runs.
  void DeleteItem(ContextBase* context);
  void CancelItem(ContextBase* context);
  void OpenItemDir(ContextBase* context);

  void SetItemErrorText(ContextBase* context, const std::u16string& text);
  void ShowConversionSummary(const ConversionSummary& summary);
  std::vector<FailureLine> GroupFailures(const std::vector<FailureEntry>& failures) const;
  bool CheckSourceFormat();
  // The folder to write to, or empty to give the start up.
  std::u16string CheckOutputDir(const std::u16string& folder);
  std::u16string GetCustomOutputDir() const { return host_ ? host_->GetOutputDir() : std::u16string(); }

  const std::list<McItem>& GetItems() const { return items_; }
  const McItem* FindItem(const ContextBase* context) const;
  uint32_t GetFinishedCount() const { return finished_; }

  // Output paths of queued and running jobs of every page: no later start
  // may pick one of them.
  static bool ReserveOutputPath(const std::u16string& path);
  static void ReleaseOutputPath(const std::u16string& path);

 protected:
  // One page class's run counters (one page per class, so one set each).
  struct RunCounters {
    int32_t pending = 0;
    uint32_t successes = 0;
    std::vector<FailureEntry> failures;
    std::u16string last_success_folder;
  };

  // Queues the row's job, its output path reserved until it ends; false
  // when the manager refused it (nothing counted).
  template <typename Runnable>
  bool SubmitJob(ContextBase* context, const std::u16string& output_path, RunCounters& counters);
  // The completion of a per-file job (run state already 2).
  void CompleteJob(ContextBase* context, RunCounters& counters, ConversionResult code, const std::u16string& input_path,
                   const std::u16string& output_path, const std::u16string& input_kind);
  // The summary of a merge: partial results show their failures.
  void ShowMergeOutcome(const MergeOutcome& outcome, uint32_t success_count);
  // At the end of a run: the output folders it made and wrote nothing into
  // go again.
  void ForgetMadeFolders();
  // Upper-case extension without its dot ("VCF", "XLSX").
  static std::u16string KindOfPath(const std::u16string& path);

  void ReportConversionUsage(const UsageKindCounts& inputs, const UsageKindCounts& outputs);
  // The unique output path of one input, against existing files, reserved
  // paths and the paths already given out in this start.
  std::u16string MakeOutputPath(const std::u16string& input, const std::u16string& folder,
                                std::set<std::u16string>& given) const;
  void SetRowsOutputFolder(const ContextBase* context, const std::u16string& folder);
  void ShowStartButtons(bool running);
  void StoreCustomOutputDir(const std::u16string& folder);
  kit::SWindow* FindWidget(const char16_t* name) const;
  int AskTip(const std::u16string& line1, const std::u16string& line2, const std::u16string& ok,
             const std::u16string& no) const;

  HWND owner_;
  kit::SWindow* page_;
  ConfigInfoBase* settings_;
  std::list<McItem> items_;
  std::set<std::u16string> paths_;
  std::map<ConversionResult, std::u16string> resultTexts_;
  uint32_t finished_ = 0;
  PageOutputHost* host_ = nullptr;
  // The folders the runs in hand made for their outputs, outer first.
  mutable std::vector<std::u16string> madeFolders_;

 private:
  // Gone with the adapter: a result still waiting for a dialog to close is
  // then not shown.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  McItem* FindItemMutable(const ContextBase* context);
  void ShowSummaryDialog(const ConversionSummary& summary);
  void BindButton(kit::SWindow* button, ContextBase* context, void (MclvAdapterCommon::*action)(ContextBase*));
};

#include "foundation/jobs/RunnableManager.h"

template <typename Runnable>
bool MclvAdapterCommon::SubmitJob(ContextBase* context, const std::u16string& output_path, RunCounters& counters) {
  ReserveOutputPath(output_path);
  if (!GetRunnableManager().SubmitRunnable<Runnable>(context, [this](ContextBase* done) { OnJobFinished(done); })) {
    ReleaseOutputPath(output_path);
    return false;
  }
  ++counters.pending;
  return true;
}
