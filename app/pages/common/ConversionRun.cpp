/*
 * Decides where a page's conversions write, names their output files and reports how they ended. A
 * start goes through CheckSourceFormat and CheckedOutputDir, then MakeOutputPath for an input; an
 * ending job goes to EndJob, which shows the summary after the last one, while a merge reports
 * through ShowMergeOutcome. An empty output folder means writing beside the input. Folders made on
 * the way are remembered in madeFolders_ and removed again at the end if they are empty. Reserved
 * output paths are shared by all runs.
 */
#include "app/pages/common/ConversionRun.h"

#include <algorithm>
#include <tuple>

#include "app/dialogs/common/DialogText.h"
#include "app/pages/common/AfterOpenDialogs.h"
#include "app/pages/common/PageDialogs.h"
#include "app/pages/common/PageFiles.h"
#include "app/pages/common/ResultTexts.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/dialogs/DialogAnswer.h"
#include "controls/widgets/SComboBoxEx.h"
#include "engine/jobs/OutputSettings.h"
#include "engine/settings/ConfigInfoBase.h"
#include "foundation/files/FolderHelpers.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/jobs/ContextBase.h"
#include "foundation/text/StringConvert.h"
#include "names/WidgetNames.h"
#include "platform/kit/SWindow.h"

namespace {

const auto& W = names::WidgetNames;
constexpr char16_t kProductFolder[] = u"柏帆VCF转换器";

std::u16string Num(uint64_t n) { return Utf82W(std::to_string(n)); }

// One set for the whole process, so runs of different pages cannot claim the same file. It has no
// lock and must be used from one thread.
std::set<std::u16string>& ReservedPaths() {
  static auto* paths = new std::set<std::u16string>;
  return *paths;
}

std::u16string ParentOf(const std::u16string& path) {
  std::u16string folder;
  GetParentDir(path, folder);
  return folder;
}

void Show(kit::SWindow* w, bool visible) {
  if (w) w->SetVisible(visible, true);
}

}  // namespace

ConversionRun::ConversionRun(kit::SWindow* page, ConfigInfoBase* settings) : page_(page), settings_(settings) {}

kit::SWindow* ConversionRun::FindWidget(const char16_t* name) const {
  return page_ ? page_->FindChildByName(name) : nullptr;
}

SComboBoxEx* ConversionRun::OutputCombo() const { return kit::sobj_cast<SComboBoxEx>(FindWidget(W.cbx_out_file_path)); }

// ---- output folder ----

void ConversionRun::SetOutCustomDirText(const std::u16string& text) {
  // The first and last characters are wrapping and are cut off: "[D:\Out]" has eight characters
  // and gives "D:\Out". A text of two characters or fewer leaves no folder inside and clears the
  // setting.
  customDir_.SetFolder(text.size() > 2 ? text.substr(1, text.size() - 2) : std::u16string());
}

// Only a combo with three entries has a custom folder, and it is entry 0. With D:\Out and the
// attached name Sub the result is D:\Out\Sub.
std::u16string ConversionRun::GetOutputDir() const {
  SComboBoxEx* combo = OutputCombo();
  if (!combo || combo->GetCount() != 3 || combo->GetCurSel() != 0) return {};
  std::u16string dir = customDir_.GetFolder();
  // An empty custom folder is no folder: never the drive root.
  if (dir.empty()) return {};
  if (!attachDir_.GetFolder().empty()) dir += u"\\" + attachDir_.GetFolder();
  return dir;
}

void ConversionRun::RefreshOutputDirCombo() {
  SComboBoxEx* combo = OutputCombo();
  if (!combo) return;
  std::u16string text = customDir_.GetFolder();
  // A bare drive such as "D:" is shown as "D:\"; with an attached name the join already brings the
  // separator.
  if (!text.empty() && !attachDir_.GetFolder().empty())
    text += u"\\" + attachDir_.GetFolder();
  else if (text.size() == 2 && text[1] == u':')
    text += u"\\";
  const bool muted = combo->IsEventMuted();
  combo->SetEventMute(true);
  // Read before the deletion, which may move the selection. With three entries the first is
  // replaced; with fewer the text is put in front, and the same index is selected again.
  const int selected = combo->GetCurSel();
  if (combo->GetCount() == 3) combo->DeleteItem(0);
  combo->InsertItem(0, text);
  combo->SetCurSel(selected);
  combo->SetEventMute(muted);
  // Judged after the insertion, because only then do the count and the selection tell whether the
  // custom folder is in use.
  const bool custom = combo->GetCount() == 3 && combo->GetCurSel() == 0;
  if (auto* dark = FindWidget(W.btn_dir_dark)) dark->SetVisible(custom, true);
  combo->SetToolTipText(custom ? GetOutputDir() : std::u16string());
}

// With an attached name in the settings, the path is cut before the product folder, so D:\柏帆VCF转换器
// is stored as "D:". GetOutputDir appends the run's attached name itself, and storing the full
// path would nest one folder in another.
void ConversionRun::StoreCustomOutputDir(const std::u16string& folder) {
  std::u16string stored = folder;
  if (!GetOutputSettings().GetAttachDirName().empty()) {
    size_t at = stored.find(std::u16string(u"\\") + kProductFolder);
    if (at != std::u16string::npos) stored.resize(at);
  }
  SetOutCustomDir(stored);
  RefreshOutputDirCombo();
}

// Returns the folder to write to, which may differ from the one passed in, or an empty string when
// the user gives up. A folder that cannot be written can be exchanged for one on the desktop, and
// the free-space check then applies to that one.
std::u16string ConversionRun::CheckOutputDir(const std::u16string& folder) {
  std::u16string f = folder;
  const PageDialogs& dialogs = GetPageDialogs();
  if (!TestDirWritable(f, &madeFolders_)) {
    if (AskPageTip(DlgText(u"page_dir_cannot_create"), DlgText(u"page_restore_default_dir"), DlgText(u"ok"),
                   DlgText(u"cancel")) != kAnswerOk)
      return {};
    // Trailing backslashes go first so that the join below puts in exactly one.
    std::u16string desktop = CSysSpecialFolder::GetDesktopDirectoryPath();
    while (!desktop.empty() && desktop.back() == u'\\') desktop.pop_back();
    f = desktop.empty() ? std::u16string() : desktop + u"\\" + kProductFolder;
    StoreCustomOutputDir(f);
  }
  if (dialogs.freeSpace(f) >= kMinFreeBytes) return f;
  // The recommendation is offered only when there is a fixed drive with
  // room where its folder can be written. A standard user may make folders
  // but not files in a drive's root, so the folder itself is made and
  // probed; unless it is taken, a folder made here goes again.
  std::u16string root = dialogs.maxFreeFixedDrive();
  // The drive is joined without a separator, so it has to come with its backslash: "D:\" gives
  // "D:\柏帆VCF转换器".
  std::u16string recommended = root.empty() ? std::u16string() : root + kProductFolder;
  const std::u16string full = DlgText(u"page_low_space");
  if (!recommended.empty() && dialogs.freeSpace(root) >= kMinFreeBytes) {
    // Must be asked before the write test, since that test can create the folder.
    const bool made = !PathExists(recommended);
    // Zero stands for a question never asked: if the write test fails, it stays zero and the plain
    // low-space question at the end is used.
    int answer = 0;
    if (TestDirWritable(recommended))
      answer = AskPageTip(full, DlgText(u"page_recommend_dir") + recommended, DlgText(u"page_use_recommended"),
                          DlgText(u"page_continue"));
    if (answer == kAnswerOk) {
      StoreCustomOutputDir(recommended);
      return recommended;
    }
    // RemoveDirectoryW deletes only empty folders, so a folder that has gained content stays.
    if (made) RemoveDirectoryW(recommended.c_str());
    // No keeps the user's own folder despite the low space; closing the question stops the start.
    if (answer != 0) return answer == kAnswerNo ? f : std::u16string();
  }
  // No better drive: going on keeps the user's folder.
  return AskPageTip(full, u"", DlgText(u"page_continue"), u"") == kAnswerOk ? f : std::u16string();
}

// ---- starts ----

bool ConversionRun::CheckSourceFormat() {
  // The settings are read from the page first, because the selection test looks at them and not at
  // the widgets.
  settings_->ReadFromPage();
  if (settings_->HasHeaderSelection()) return true;
  AskPageTip(DlgText(u"page_set_format_first"), u"", DlgText(u"confirm"), u"");
  return false;
}

// There are three results: nullopt stops the start, an empty string writes beside each input, and
// anything else is a folder that has passed CheckOutputDir. The assignment inside the condition
// keeps a replacement folder the user accepted.
std::optional<std::u16string> ConversionRun::CheckedOutputDir() {
  std::u16string folder = GetOutputDir();
  if (!folder.empty() && (folder = CheckOutputDir(folder)).empty()) return std::nullopt;
  return folder;
}

std::u16string ConversionRun::MakeOutputPath(const std::u16string& input, const std::u16string& folder,
                                             std::set<std::u16string>& given) const {
  // Without a chosen folder the output goes beside the input, below the attached name if there is
  // one: C:\in\x.csv with the name Sub goes to C:\in\Sub.
  std::u16string dir = folder;
  if (dir.empty()) {
    dir = ParentOf(input);
    const std::u16string attach = GetOutputSettings().GetAttachDirName();
    if (!attach.empty()) dir += (dir.empty() || dir.back() != u'\\' ? u"\\" : u"") + attach;
  }
  CreateDirectoryTree(dir, &madeFolders_);
  std::u16string name;
  GetFileNameFromPath(input, false, name);
  std::u16string path = dir + (dir.empty() || dir.back() != u'\\' ? u"\\" : u"") + name + settings_->output_extension;
  // A copy, so the shared set stays unchanged; reserving is left to ReserveOutputPath. The given
  // set adds the paths handed out earlier in this start: a\x.csv and b\x.csv going to one folder
  // must not get the same name.
  std::set<std::u16string> taken = ReservedPaths();
  taken.insert(given.begin(), given.end());
  MakeUniqueFilePath(path, taken);
  given.insert(path);
  return path;
}

void ConversionRun::ShowStartButtons(bool running) {
  Show(FindWidget(W.btn_batch_cancel), running);
  Show(FindWidget(W.btn_batch_trans), !running);
}

// False when the path is already reserved, and the caller must then not write to it.
bool ConversionRun::ReserveOutputPath(const std::u16string& path) { return ReservedPaths().insert(path).second; }

void ConversionRun::ReleaseOutputPath(const std::u16string& path) { ReservedPaths().erase(path); }

// ---- jobs ----

void ConversionRun::EndJob(ContextBase* context, Counters& counters, ConversionResult code, const std::u16string& input_path,
                           const std::u16string& output_path, const std::u16string& input_kind) {
  // Released whatever the outcome, or the path would stay blocked for later jobs.
  ReleaseOutputPath(output_path);
  const int32_t outcome = context->GetOutcome();
  if (outcome == ContextBase::kFailed) {
    counters.failures.push_back(FailureEntry{code, input_path, ParentOf(output_path)});
  } else if (outcome == ContextBase::kCancelled) {
    // A cancelled row goes back to its starting state and counts neither as success nor as
    // failure.
    context->SetRunState(ContextBase::kIdle);
    context->SetOutcome(ContextBase::kSuccess);
  } else {
    ++counters.successes;
    ReportConversionUsage({{input_kind, 1}}, {{KindOfPath(output_path), 1}});
    ++finished_;
    counters.last_success_folder = ParentOf(output_path);
  }
  // The old value is compared, so this holds for the last job alone: 3 becomes 2 and nothing
  // happens, 1 becomes 0 and the summary is made. The pending count must therefore cover the jobs
  // of a batch before the first one ends.
  if (counters.pending-- == 1) {
    ConversionSummary summary;
    summary.reset_buttons = true;
    summary.success_count = counters.successes;
    summary.failures = counters.failures;
    // The folder of the last job that succeeded, not of the last that ended.
    if (summary.success_count > 0) summary.output_folder = counters.last_success_folder;
    // The summary has its own copies by now. The counters are cleared before it is shown, because
    // a new batch could start while its dialog is open.
    counters.failures.clear();
    counters.successes = 0;
    counters.last_success_folder.clear();
    ForgetMadeFolders();
    ShowConversionSummary(summary);
  }
}

// Folders that received files stay. The list is emptied so that a later run does not touch folders
// of this one.
void ConversionRun::ForgetMadeFolders() {
  RemoveEmptyFolders(madeFolders_);
  madeFolders_.clear();
}

// ---- results ----

std::optional<std::u16string> ConversionRun::RowFailureText(ConversionResult code, const std::u16string& output_folder) const {
  // A code without a text gives nullopt, and the caller chooses what to show instead.
  auto text = resultTexts_.find(code);
  if (text == resultTexts_.end()) return std::nullopt;
  return FailureText(text->second, code, output_folder);
}

std::vector<FailureLine> ConversionRun::GroupFailures(const std::vector<FailureEntry>& failures) const {
  // Sorting a copy brings equal reasons together, with their paths in order. Two inputs failing
  // with the same code and folder give three lines: the reason, then both paths.
  std::vector<FailureEntry> sorted = failures;
  // A reason that names the output folder is one line per folder.
  std::sort(sorted.begin(), sorted.end(), [](const FailureEntry& a, const FailureEntry& b) {
    return std::tie(a.code, a.output_folder, a.input_path) < std::tie(b.code, b.output_folder, b.input_path);
  });
  std::vector<FailureLine> lines;
  std::u16string reason;
  for (const FailureEntry& entry : sorted) {
    std::u16string line = RowFailureText(entry.code, entry.output_folder).value_or(DlgText(u"page_unknown_error_code"));
    // Texts are compared, not codes, so neighbouring codes with the same wording share one
    // heading. The empty test makes sure that the first entry gets its heading even if its text is
    // empty.
    if (lines.empty() || line != reason) {
      lines.push_back(FailureLine{true, line});
      reason = line;
    }
    lines.push_back(FailureLine{false, entry.input_path});
  }
  return lines;
}

void ConversionRun::ShowMergeOutcome(const MergeOutcome& outcome, uint32_t success_count,
                                     const std::u16string& first_input) {
  // Done before the result is looked at, so a merge that ends without a summary also leaves no
  // empty folders.
  ForgetMadeFolders();
  ConversionSummary summary;
  if (outcome.result == kAnswerOk) {
    // A merge that skipped inputs still lists them: it is no full success.
    summary.success_count = success_count;
    summary.output_folder = outcome.output_folder;
    summary.failures = outcome.failures;
  } else if (outcome.result == kAnswerClosed) {
    // This answer stands for a failed merge. Missing folders are filled in because some reasons
    // name the folder, and with no failure listed the first input stands in, so that the user
    // still gets an error.
    summary.failures = outcome.failures;
    for (FailureEntry& failure : summary.failures)
      if (failure.output_folder.empty()) failure.output_folder = outcome.output_folder;
    if (summary.failures.empty()) summary.failures.push_back(FailureEntry{ConversionResult::kOtherError, first_input});
  } else {
    return;
  }
  ShowConversionSummary(summary);
}

void ConversionRun::ShowConversionSummary(const ConversionSummary& summary) {
  if (summary.reset_buttons) {
    // The cancel button disabled itself when it was pressed, so it is enabled again here before it
    // is hidden for the next start.
    if (auto* b = FindWidget(W.btn_batch_cancel)) b->EnableWindow(true, true);
    if (auto* b = FindWidget(W.btn_batch_trans)) b->EnableWindow(true, true);
    ShowStartButtons(false);
  }
  finished_ = 0;
  // A question open when the jobs end (the close question, a busy tip) is
  // answered first: the result comes after it, never over it.
  std::weak_ptr<int> alive = alive_;
  // The task may run after the page has gone. The weak pointer tells whether this run still exists
  // before a member is touched, and the summary is captured by value because the caller's ends
  // with the call.
  RunAfterOpenDialogs([this, alive, summary] {
    if (!alive.expired()) ShowSummaryDialog(summary);
  });
}

void ConversionRun::ShowSummaryDialog(const ConversionSummary& summary) {
  const HWND parent = CMgrDlgStack::GetInstance().GetParentWnd();
  // With neither successes nor failures, as when every job was cancelled, no dialog appears.
  if (summary.failures.empty() && summary.success_count > 0) {
    GetPageDialogs().exportTip(parent, summary.output_folder);
  } else if (!summary.failures.empty()) {
    // Three successes and two failures give a heading with both numbers; with no success the
    // all-failed text is used without numbers.
    std::u16string heading = summary.success_count > 0
                                 ? DlgText(u"page_summary_success") + Num(summary.success_count) +
                                       DlgText(u"page_summary_failed") + Num(summary.failures.size()) +
                                       DlgText(u"page_summary_reasons")
                                 : std::u16string(DlgText(u"page_summary_all_failed"));
    GetPageDialogs().errorTip(parent, GroupFailures(summary.failures), summary.output_folder, heading);
  }
}

// The leading :: picks the free function of the same name; without it the method would call
// itself.
void ConversionRun::ReportConversionUsage(const UsageKindCounts& inputs, const UsageKindCounts& outputs) {
  ::ReportConversionUsage(inputs, outputs);
}

std::u16string ConversionRun::KindOfPath(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  const size_t dot = path.rfind(u'.');
  // A dot before the last separator belongs to a folder: C:\a.b\file has no kind, while
  // C:\a.b\x.vcf gives VCF.
  std::u16string ext = dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)
                           ? std::u16string()
                           : path.substr(dot + 1);
  // Only a to z are raised, so the result does not depend on the locale.
  for (char16_t& c : ext)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return ext;
}
