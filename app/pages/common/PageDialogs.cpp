/*
 * Supplies the conversion pages with their dialogs and system answers through one replaceable
 * table of functions. SetPageDialogs installs a set and fills its empty members with the defaults
 * defined here, so a page can call a member without testing it first. The default dialogs live on
 * the stack: they run modally, and their results are copied out before they are destroyed. Load,
 * merge and settings dialogs open over the top of the dialog stack, while tips and failure lists
 * open over the parent their caller passes.
 */
#include "app/pages/common/PageDialogs.h"

#include <tuple>

#include "app/dialogs/common/DialogText.h"
#include "app/dialogs/common/OpenFolder.h"
#include "app/dialogs/config/DlgExcelDataFormat.h"
#include "app/dialogs/config/DlgTxtDataFormat.h"
#include "app/dialogs/config/DlgVcfConfig.h"
#include "app/dialogs/load/DlgLoadExcel.h"
#include "app/dialogs/load/DlgLoadTxt.h"
#include "app/dialogs/load/DlgLoadVcf.h"
#include "app/dialogs/load/DlgMergeExcelToVcf.h"
#include "app/dialogs/load/DlgMergeTxtToVcf.h"
#include "app/dialogs/load/DlgMergeVcfToExcel.h"
#include "app/dialogs/tips/DlgErrorTip.h"
#include "app/dialogs/tips/DlgExportTip.h"
#include "app/main/TipPrompt.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "foundation/files/DriveTable.h"

namespace {

// The table is made on first use and never deleted, so it stays usable while static objects are
// destroyed at exit. Its members may still be empty here, which is why pages read it through
// GetPageDialogs.
PageDialogs& Current() {
  static auto* dialogs = new PageDialogs;
  return *dialogs;
}

// Asked again for each dialog, since the top of the stack changes as dialogs open and close.
HWND TopParent() { return CMgrDlgStack::GetInstance().GetParentWnd(); }

std::vector<LoadedTable> DefaultLoadExcel(HWND owner, const std::vector<std::u16string>& paths,
                                          const std::vector<std::u16string>& known) {
  DlgLoadExcel dlg(owner, paths, known);
  dlg.DoModal(TopParent());  // its answer says nothing: the files read count
  return dlg.TakeLoadedFiles();
}

std::vector<LoadedText> DefaultLoadTxt(HWND owner, const std::vector<std::u16string>& paths,
                                       const std::vector<std::u16string>& known) {
  DlgLoadTxt dlg(owner, paths, known, DlgText(u"load_adding_files"), DlgText(u"load_adding_files_label"));
  dlg.DoModal(TopParent());
  return dlg.TakeLoadedFiles();
}

std::vector<LoadedTable> DefaultLoadVcf(HWND owner, const std::vector<std::u16string>& paths,
                                        const std::vector<std::u16string>& known) {
  DlgLoadVcf dlg(owner, paths, known);
  dlg.DoModal(TopParent());
  return dlg.TakeLoadedFiles();
}

// A merge dialog's answer, the folder it wrote into and its failures.
template <typename MergeDialog>
MergeOutcome RunMerge(MergeDialog& dlg) {
  MergeOutcome outcome;
  // The modal run has to come first: the folder and the failures read below are its results. The
  // answer is kept as an int on the scale MergeOutcome describes, and the other two fields are
  // filled whatever the answer was.
  outcome.result = int(dlg.DoModal(TopParent()));
  outcome.output_folder = dlg.GetOutputDir();
  outcome.failures = dlg.GetFailures();
  return outcome;
}

MergeOutcome DefaultMergeExcel(HWND owner, const ExcelToVcfConfigInfo& settings, const std::vector<LoadedTable>& items,
                               const std::u16string& output) {
  DlgMergeExcelToVcf dlg(owner, settings, items, output);
  return RunMerge(dlg);
}

MergeOutcome DefaultMergeTxt(HWND owner, const TxtToVcfConfigInfo& settings,
                             const std::vector<std::pair<std::u16string, std::u16string>>& texts,
                             const std::u16string& output) {
  DlgMergeTxtToVcf dlg(owner, settings, texts, output);
  return RunMerge(dlg);
}

MergeOutcome DefaultMergeVcf(HWND owner, const std::vector<LoadedTable>& items, const VcfToExcelConfigInfo& settings,
                             const std::u16string& output) {
  DlgMergeVcfToExcel dlg(owner, items, settings, output);
  return RunMerge(dlg);
}

void DefaultExportTip(HWND parent, const std::u16string& folder) {
  DlgExportTip dlg(folder);
  dlg.DoModal(parent);
}

void DefaultErrorTip(HWND parent, const std::vector<FailureLine>& lines, const std::u16string& folder,
                     const std::u16string& heading) {
  DlgErrorTip dlg(lines, folder, heading);
  dlg.DoModal(parent);
}

// Import failures have no output folder to offer.
void DefaultLoadFailed(HWND parent, const std::vector<FailureLine>& lines, const std::u16string& heading) {
  DefaultErrorTip(parent, lines, u"", heading);
}

bool DefaultExcelDataFormat(HWND owner, ExcelToVcfConfigInfo& settings) {
  DlgExcelDataFormat dlg(owner, settings.field_ids, settings.header_line);
  // The settings are written back only after kAnswerOk, so with any other answer this function
  // leaves them as they were and returns false.
  if (dlg.DoModal(TopParent()) != kAnswerOk) return false;
  settings.field_ids = dlg.GetHeaderSels();
  settings.header_line = dlg.GetLinePos();
  return true;
}

bool DefaultTxtDataFormat(HWND owner, TxtToVcfConfigInfo& settings) {
  DlgTxtDataFormat dlg(owner, settings.field_ids, settings.delimiter);
  if (dlg.DoModal(TopParent()) != kAnswerOk) return false;
  // Field ids and delimiter come from one call and are stored together, so they belong to the same
  // answer.
  std::tie(settings.field_ids, settings.delimiter) = dlg.GetHeaderSelsAndDelimiter();
  return true;
}

bool DefaultVcfConfig(HWND, VcfToExcelConfigInfo& settings) {
  DlgVcfConfig dlg(settings.export_field_ids);
  if (dlg.DoModal(TopParent()) != kAnswerOk) return false;
  settings.SetSelectedFieldIds(dlg.GetHeaderSels());
  return true;
}

}  // namespace

// The old set is moved out before the new one is stored, and a caller can hand it back later to
// restore it. A set with only freeSpace filled keeps that function and gets the defaults for the
// rest; an empty set brings back the defaults throughout.
PageDialogs SetPageDialogs(PageDialogs dialogs) {
  PageDialogs old = std::move(Current());
  Current() = std::move(dialogs);
  // The gaps are filled in the stored set, because the parameter has been moved from and must not
  // be read any more.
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
  if (!now.excelDataFormat) now.excelDataFormat = DefaultExcelDataFormat;
  if (!now.txtDataFormat) now.txtDataFormat = DefaultTxtDataFormat;
  if (!now.vcfConfig) now.vcfConfig = DefaultVcfConfig;
  if (!now.freeSpace) now.freeSpace = [](const std::u16string& folder) { return CDriveTable::GetFreeSpace(folder); };
  if (!now.maxFreeFixedDrive) now.maxFreeFixedDrive = [] { return CDriveTable().GetMaxFreeDrive(DRIVE_FIXED); };
  // The lambda supplies the null first argument, for which the one-argument member has no place.
  if (!now.openFolder) now.openFolder = [](const std::u16string& folder) { OpenFolderInExplorer(nullptr, folder); };
  return old;
}

const PageDialogs& GetPageDialogs() {
  static bool filled = (SetPageDialogs(PageDialogs{}), true);
  (void)filled;
  return Current();
}

// This question does not pass through the PageDialogs table, so replacing the set leaves it
// unchanged. The caller chooses the lines and button texts; the title is fixed.
int AskPageTip(const std::u16string& line1, const std::u16string& line2, const std::u16string& ok,
               const std::u16string& no) {
  return ShowTipPrompt(TopParent(), TipPromptText{DlgText(u"tip"), line1, line2, ok, no});
}
