// MclvAdapterCommon: the file list of a conversion page. It owns the rows
// and their job contexts, draws each row by its job's state, answers the
// row buttons and gathers the rows of per-file, single-row and merged
// starts (the subclasses submit the jobs); the run they belong to (output
// folder, reserved paths, submission, summary, usage report) is the page's
// ConversionRun, which the page processor shares. UI thread only.
#pragma once

#include <windows.h>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/pages/common/ConversionRun.h"
#include "app/pages/common/PageRows.h"
#include "controls/widgets/McAdapterEx.h"
#include "engine/settings/ConfigInfoBase.h"

namespace kit {
class SWindow;
struct EventArgs;
}  // namespace kit

class MclvAdapterCommon : public SMcAdapterBaseEx {
 public:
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

  // The page's run, shared with its processor.
  const std::shared_ptr<ConversionRun>& GetRun() const { return run_; }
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

  const std::list<McItem>& GetItems() const { return items_; }
  const McItem* FindItem(const ContextBase* context) const;

 protected:
  // The completion of a per-file job (run state already 2): the row takes
  // its failure text or output folder, the run counts the end.
  void CompleteJob(ContextBase* context, ConversionRun::Counters& counters, ConversionResult code,
                   const std::u16string& input_path, const std::u16string& output_path,
                   const std::u16string& input_kind);
  // The first row's input, which a merge failure without entries names.
  std::u16string FirstInputPath() const { return items_.empty() ? u"" : items_.front().input_path; }
  void SetRowsOutputFolder(const ContextBase* context, const std::u16string& folder);
  kit::SWindow* FindWidget(const char16_t* name) const;

  HWND owner_;
  kit::SWindow* page_;
  ConfigInfoBase* settings_;
  std::shared_ptr<ConversionRun> run_;
  std::list<McItem> items_;
  std::set<std::u16string> paths_;

 private:
  McItem* FindItemMutable(const ContextBase* context);
  void BindButton(kit::SWindow* button, ContextBase* context, void (MclvAdapterCommon::*action)(ContextBase*));
};
