#include "app/pages/common/PageDialogs.h"

#include "app/main/TipPrompt.h"
#include "engine/jobs/MergeJobs.h"
#include "foundation/files/DriveTable.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/jobs/RunnableManager.h"
#include "platform/core/Seams.h"

namespace {

PageDialogs& Current() {
  static auto* dialogs = new PageDialogs;
  return *dialogs;
}

// Until the merge progress dialogs land: the job runs on the pool while this
// loop keeps the windows (and message 11110) going.
template <typename Runnable, typename Context>
int RunJobPumped(Context& context, const std::vector<uint32_t>& weights) {
  if (!context.Reset(weights)) return 8;
  bool done = false;
  if (!GetRunnableManager().SubmitRunnable<Runnable>(&context, [&done](ContextBase*) { done = true; })) return 8;
  MSG msg;
  while (!done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  switch (context.GetOutcome()) {
    case ContextBase::kSuccess: return 1;
    case ContextBase::kCancelled: return 2;
    default: return 8;
  }
}

template <typename Runnable, typename Context>
int RunMergeJob(Context& context, uint32_t weight_per_item, size_t items) {
  return RunJobPumped<Runnable>(context, std::vector<uint32_t>(items ? items : 1, weight_per_item));
}

std::vector<LoadedTable> DefaultLoadExcel(HWND owner, const std::vector<std::u16string>& paths,
                                          const std::vector<std::u16string>& known) {
  LoadExcelContext context(owner);
  context.input_paths = paths;
  context.known_paths = known;
  RunJobPumped<LoadExcelRunnable>(context, {1});
  return std::move(context.results);
}

std::vector<LoadedText> DefaultLoadTxt(HWND owner, const std::vector<std::u16string>& paths,
                                       const std::vector<std::u16string>& known) {
  LoadTxtContext context(owner);
  context.input_paths = paths;
  context.known_paths = known;
  RunJobPumped<LoadTxtRunnable>(context, {1, 12, 3, 1});
  return std::move(context.results);
}

std::vector<LoadedTable> DefaultLoadVcf(HWND owner, const std::vector<std::u16string>& paths,
                                        const std::vector<std::u16string>& known) {
  LoadVcfContext context(owner, paths, known);
  RunJobPumped<LoadVcfRunnable>(context, {1});
  return std::move(context.results);
}

void DefaultErrorTip(HWND parent, const std::vector<FailureLine>& lines, const std::u16string&,
                     const std::u16string& heading);

void DefaultLoadFailed(HWND parent, const std::vector<FailureLine>& lines, const std::u16string& heading) {
  DefaultErrorTip(parent, lines, u"", heading);
}

std::u16string FolderOf(const std::u16string& path) {
  std::u16string folder;
  GetParentDir(path, folder);
  return folder;
}

MergeOutcome DefaultMergeExcel(HWND owner, const ExcelToVcfConfigInfo& settings, const std::vector<LoadedTable>& items,
                               const std::u16string& output) {
  MergeExcelToVcfContext context(owner, items, settings, output);
  MergeOutcome outcome;
  outcome.result = RunMergeJob<MergeExcelToVcfRunnable>(context, 2, items.size());
  outcome.output_folder = FolderOf(output);
  outcome.failures = context.failures;
  return outcome;
}

MergeOutcome DefaultMergeTxt(HWND owner, const TxtToVcfConfigInfo& settings,
                             const std::vector<std::pair<std::u16string, std::u16string>>& texts,
                             const std::u16string& output) {
  MergeTxtToVcfContext context(owner, settings, texts, output);
  MergeOutcome outcome;
  outcome.result = RunMergeJob<MergeTxtToVcfRunnable>(context, 4, texts.size());
  outcome.output_folder = FolderOf(output);
  outcome.failures = context.GetFailures();
  return outcome;
}

MergeOutcome DefaultMergeVcf(HWND owner, const std::vector<LoadedTable>& items, const VcfToExcelConfigInfo& settings,
                             const std::u16string& output) {
  MergeVcfToExcelContext context(owner, items, settings, output);
  MergeOutcome outcome;
  outcome.result = RunMergeJob<MergeVcfToExcelRunnable>(context, 1, items.size());
  outcome.output_folder = FolderOf(output);
  outcome.failures = context.failures;
  return outcome;
}

void DefaultOpenFolder(const std::u16string& folder) {
  // One argument: quoted, so a folder name can never read as a switch.
  seams::ShellExecuteOpen(nullptr, u"open", u"explorer.exe", u"\"" + folder + u"\"", u"", SW_SHOWDEFAULT);
}

// Until the result dialogs land the tip dialog says the same.
void DefaultExportTip(HWND parent, const std::u16string& folder) {
  if (ShowTipPrompt(parent, TipPromptText{u"提示", u"导出成功", folder, u"打开文件夹", u"取消"}) == 1)
    DefaultOpenFolder(folder);
}

void DefaultErrorTip(HWND parent, const std::vector<FailureLine>& lines, const std::u16string&,
                     const std::u16string& heading) {
  std::u16string text;
  for (const FailureLine& line : lines) text += (text.empty() ? u"" : u"\n") + line.text;
  ShowTipPrompt(parent, TipPromptText{u"提示", heading, text, u"确认", u""});
}

}  // namespace

PageDialogs SetPageDialogs(PageDialogs dialogs) {
  PageDialogs old = std::move(Current());
  Current() = std::move(dialogs);
  PageDialogs& now = Current();
  if (!now.exportTip) now.exportTip = DefaultExportTip;
  if (!now.errorTip) now.errorTip = DefaultErrorTip;
  if (!now.mergeExcelToVcf) now.mergeExcelToVcf = DefaultMergeExcel;
  if (!now.mergeTxtToVcf) now.mergeTxtToVcf = DefaultMergeTxt;
  if (!now.mergeVcfToExcel) now.mergeVcfToExcel = DefaultMergeVcf;
  if (!now.loadExcel) now.loadExcel = DefaultLoadExcel;
  if (!now.loadTxt) now.loadTxt = DefaultLoadTxt;
  if (!now.loadVcf) now.loadVcf = DefaultLoadVcf;
  if (!now.loadFailed) now.loadFailed = DefaultLoadFailed;
  // Without the data-format dialogs the settings stay as loaded.
  if (!now.excelDataFormat) now.excelDataFormat = [](HWND, ExcelToVcfConfigInfo&) { return false; };
  if (!now.txtDataFormat) now.txtDataFormat = [](HWND, TxtToVcfConfigInfo&) { return false; };
  if (!now.vcfConfig) now.vcfConfig = [](HWND, VcfToExcelConfigInfo&) { return false; };
  if (!now.freeSpace) now.freeSpace = [](const std::u16string& folder) { return CDriveTable::GetFreeSpace(folder); };
  if (!now.maxFreeFixedDrive) now.maxFreeFixedDrive = [] { return CDriveTable().GetMaxFreeDrive(DRIVE_FIXED); };
  if (!now.openFolder) now.openFolder = DefaultOpenFolder;
  return old;
}

const PageDialogs& GetPageDialogs() {
  static bool filled = (SetPageDialogs(PageDialogs{}), true);
  (void)filled;
  return Current();
}
