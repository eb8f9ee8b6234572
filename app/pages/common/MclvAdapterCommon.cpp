#include "app/pages/common/MclvAdapterCommon.h"

#include <algorithm>
#include <tuple>

#include "app/dialogs/common/DialogText.h"
#include "app/main/MainDlg.h"
#include "app/main/TipPrompt.h"
#include "app/pages/common/AfterOpenDialogs.h"
#include "app/pages/common/PageDialogs.h"
#include "app/pages/common/PageFiles.h"
#include "app/pages/common/ResultTexts.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/tooltips/SMgrTooltip.h"
#include "engine/jobs/OutputSettings.h"
#include "foundation/files/FolderHelpers.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/jobs/ContextBase.h"
#include "foundation/jobs/RunnableManager.h"
#include "foundation/system/FreedMemory.h"
#include "foundation/text/StringConvert.h"
#include "names/WidgetNames.h"
#include "platform/kit/Events.h"
#include "platform/kit/SItemPanel.h"
#include "platform/kit/SProgress.h"
#include "platform/kit/SWindow.h"

namespace {

const auto& W = names::WidgetNames;
constexpr char16_t kProductFolder[] = u"柏帆VCF转换器";
constexpr char16_t kTextNormal[] = u"ft-wryh-11--ct-333333";
constexpr char16_t kTextSuccess[] = u"ft-wryh-11--ct-08AF62";
constexpr char16_t kTextFailure[] = u"ft-wryh-11--ct-F73838";

std::u16string Num(uint64_t n) { return Utf82W(std::to_string(n)); }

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

MclvAdapterCommon::MclvAdapterCommon(HWND owner, kit::SWindow* page, ConfigInfoBase* settings)
    : owner_(owner), page_(page), settings_(settings) {}

MclvAdapterCommon::~MclvAdapterCommon() = default;

std::u16string MclvAdapterCommon::GetColumnName(int column) const { return u"col" + Num(uint64_t(column + 1)); }

kit::SWindow* MclvAdapterCommon::FindWidget(const char16_t* name) const {
  return page_ ? page_->FindChildByName(name) : nullptr;
}

int MclvAdapterCommon::AskTip(const std::u16string& line1, const std::u16string& line2, const std::u16string& ok,
                              const std::u16string& no) const {
  return ShowTipPrompt(CMgrDlgStack::GetInstance().GetParentWnd(),
                       TipPromptText{DlgText(u"tip"), line1, line2, ok, no});
}

void MclvAdapterCommon::AddItem(const std::u16string& input_path, const McItemInfo& info) {
  items_.push_back(McItem{input_path, info});
  paths_.insert(input_path);
  notifyDataSetChanged();
}

std::vector<std::u16string> MclvAdapterCommon::GetItemPaths() const {
  std::vector<std::u16string> out;
  for (const McItem& item : items_) out.push_back(item.input_path);
  return out;
}

bool MclvAdapterCommon::IsBusy() const {
  return std::any_of(items_.begin(), items_.end(), [](const McItem& i) {
    return i.info.context && i.info.context->GetRunState() == ContextBase::kSubmitted;
  });
}

bool MclvAdapterCommon::HasIdleItem() const {
  return std::any_of(items_.begin(), items_.end(), [](const McItem& i) {
    return i.info.context && i.info.context->GetRunState() == ContextBase::kIdle;
  });
}

bool MclvAdapterCommon::ClearItems() {
  if (IsBusy()) return false;
  for (McItem& item : items_) delete item.info.context;
  items_.clear();
  paths_.clear();
  DropRowsFrom(0);
  notifyDataSetChanged();
  // The rows' tables can be gigabytes: the system gets them back at once.
  ReturnFreedMemory();
  return true;
}

void MclvAdapterCommon::CancelAll() {
  for (McItem& item : items_)
    if (item.info.context) item.info.context->cancel = true;
}

const McItem* MclvAdapterCommon::FindItem(const ContextBase* context) const {
  for (const McItem& item : items_)
    if (item.info.context == context) return &item;
  return nullptr;
}

McItem* MclvAdapterCommon::FindItemMutable(const ContextBase* context) {
  return const_cast<McItem*>(FindItem(context));
}

void MclvAdapterCommon::SetItemErrorText(ContextBase* context, const std::u16string& text) {
  if (McItem* item = FindItemMutable(context)) item->info.error_text = text;
}

void MclvAdapterCommon::SetRowsOutputFolder(const ContextBase* context, const std::u16string& folder) {
  for (McItem& item : items_)
    if (item.info.context == context) item.info.output_folder = folder;
}

bool MclvAdapterCommon::ReserveOutputPath(const std::u16string& path) { return ReservedPaths().insert(path).second; }

void MclvAdapterCommon::ReleaseOutputPath(const std::u16string& path) { ReservedPaths().erase(path); }

void MclvAdapterCommon::ReportConversionUsage(const UsageKindCounts& inputs, const UsageKindCounts& outputs) {
  ::ReportConversionUsage(inputs, outputs);
}

std::u16string MclvAdapterCommon::KindOfPath(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  const size_t dot = path.rfind(u'.');
  std::u16string ext = dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)
                           ? std::u16string()
                           : path.substr(dot + 1);
  for (char16_t& c : ext)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return ext;
}

void MclvAdapterCommon::CompleteJob(ContextBase* context, RunCounters& counters, ConversionResult code,
                                    const std::u16string& input_path, const std::u16string& output_path,
                                    const std::u16string& input_kind) {
  ReleaseOutputPath(output_path);
  const int32_t outcome = context->GetOutcome();
  if (outcome == ContextBase::kFailed) {
    std::u16string folder;
    GetParentDir(output_path, folder);
    auto text = resultTexts_.find(code);
    if (text != resultTexts_.end()) SetItemErrorText(context, FailureText(text->second, code, folder));
    counters.failures.push_back(FailureEntry{code, input_path, folder});
  } else if (outcome == ContextBase::kCancelled) {
    context->SetRunState(ContextBase::kIdle);
    context->SetOutcome(ContextBase::kSuccess);
  } else {
    ++counters.successes;
    ReportConversionUsage({{input_kind, 1}}, {{KindOfPath(output_path), 1}});
    ++finished_;
    SetRowsOutputFolder(context, ParentOf(output_path));
    counters.last_success_folder = ParentOf(output_path);
  }
  if (counters.pending-- == 1) {
    ConversionSummary summary;
    summary.reset_buttons = true;
    summary.success_count = counters.successes;
    summary.failures = counters.failures;
    // The folder of the last job that succeeded, not of the last that ended.
    if (summary.success_count > 0) summary.output_folder = counters.last_success_folder;
    counters.failures.clear();
    counters.successes = 0;
    counters.last_success_folder.clear();
    ForgetMadeFolders();
    ShowConversionSummary(summary);
  }
  notifyDataSetChanged();
}

void MclvAdapterCommon::ForgetMadeFolders() {
  RemoveEmptyFolders(madeFolders_);
  madeFolders_.clear();
}

void MclvAdapterCommon::ShowMergeOutcome(const MergeOutcome& outcome, uint32_t success_count) {
  ForgetMadeFolders();
  ConversionSummary summary;
  if (outcome.result == kAnswerOk) {
    // A merge that skipped inputs still lists them: it is no full success.
    summary.success_count = success_count;
    summary.output_folder = outcome.output_folder;
    summary.failures = outcome.failures;
  } else if (outcome.result == kAnswerClosed) {
    summary.failures = outcome.failures;
    for (FailureEntry& failure : summary.failures)
      if (failure.output_folder.empty()) failure.output_folder = outcome.output_folder;
    if (summary.failures.empty())
      summary.failures.push_back(
          FailureEntry{ConversionResult::kOtherError, items_.empty() ? u"" : items_.front().input_path});
  } else {
    return;
  }
  ShowConversionSummary(summary);
}

// ---- output folder ----

void MclvAdapterCommon::StoreCustomOutputDir(const std::u16string& folder) {
  std::u16string stored = folder;
  if (!GetOutputSettings().GetAttachDirName().empty()) {
    size_t at = stored.find(std::u16string(u"\\") + kProductFolder);
    if (at != std::u16string::npos) stored.resize(at);
  }
  if (host_) {
    host_->SetOutCustomDir(stored);
    host_->RefreshOutputDirCombo();
  }
}

std::u16string MclvAdapterCommon::CheckOutputDir(const std::u16string& folder) {
  std::u16string f = folder;
  const PageDialogs& dialogs = GetPageDialogs();
  if (!TestDirWritable(f, &madeFolders_)) {
    if (AskTip(DlgText(u"page_dir_cannot_create"), DlgText(u"page_restore_default_dir"), DlgText(u"ok"),
               DlgText(u"cancel")) != kAnswerOk)
      return {};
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
  std::u16string recommended = root.empty() ? std::u16string() : root + kProductFolder;
  const std::u16string full = DlgText(u"page_low_space");
  if (!recommended.empty() && dialogs.freeSpace(root) >= kMinFreeBytes) {
    const bool made = !PathExists(recommended);
    int answer = 0;
    if (TestDirWritable(recommended))
      answer = AskTip(full, DlgText(u"page_recommend_dir") + recommended, DlgText(u"page_use_recommended"),
                      DlgText(u"page_continue"));
    if (answer == kAnswerOk) {
      StoreCustomOutputDir(recommended);
      return recommended;
    }
    if (made) RemoveDirectoryW(recommended.c_str());
    if (answer != 0) return answer == kAnswerNo ? f : std::u16string();
  }
  // No better drive: going on keeps the user's folder.
  return AskTip(full, u"", DlgText(u"page_continue"), u"") == kAnswerOk ? f : std::u16string();
}

bool MclvAdapterCommon::CheckSourceFormat() {
  settings_->ReadFromPage();
  if (settings_->HasHeaderSelection()) return true;
  AskTip(DlgText(u"page_set_format_first"), u"", DlgText(u"confirm"), u"");
  return false;
}

std::u16string MclvAdapterCommon::MakeOutputPath(const std::u16string& input, const std::u16string& folder,
                                                 std::set<std::u16string>& given) const {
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
  std::set<std::u16string> taken = ReservedPaths();
  taken.insert(given.begin(), given.end());
  MakeUniqueFilePath(path, taken);
  given.insert(path);
  return path;
}

// ---- starts ----

void MclvAdapterCommon::ShowStartButtons(bool running) {
  Show(FindWidget(W.btn_batch_cancel), running);
  Show(FindWidget(W.btn_batch_trans), !running);
}

void MclvAdapterCommon::StartBatchConversion() {
  if (!CheckSourceFormat()) return;
  std::u16string folder = GetCustomOutputDir();
  if (!folder.empty() && (folder = CheckOutputDir(folder)).empty()) return;
  ShowStartButtons(true);
  std::vector<ConversionRow> rows;
  std::set<std::u16string> given;
  for (const McItem& item : items_) {
    if (!item.info.context || item.info.context->GetRunState() == ContextBase::kSubmitted) continue;
    rows.push_back(ConversionRow{item.input_path, MakeOutputPath(item.input_path, folder, given), item.info});
  }
  StartBatch(rows);
}

void MclvAdapterCommon::ConvertItem(ContextBase* context) {
  if (!CheckSourceFormat()) return;
  std::u16string folder = GetCustomOutputDir();
  if (!folder.empty() && (folder = CheckOutputDir(folder)).empty()) return;
  const McItem* item = FindItem(context);
  if (!item || context->GetRunState() == ContextBase::kSubmitted) return;
  std::set<std::u16string> given;
  StartBatch({ConversionRow{item->input_path, MakeOutputPath(item->input_path, folder, given), item->info}});
}

void MclvAdapterCommon::StartMergeConversion() {
  if (!CheckSourceFormat() || items_.empty()) return;
  std::u16string folder = GetCustomOutputDir();
  if (!folder.empty() && (folder = CheckOutputDir(folder)).empty()) return;
  if (folder.empty()) {
    folder = ParentOf(items_.front().input_path);
    const std::u16string attach = GetOutputSettings().GetAttachDirName();
    if (!attach.empty()) folder += (folder.back() == u'\\' ? u"" : u"\\") + attach;
  }
  std::set<std::u16string> given;
  StartMerge(MakeOutputPath(items_.front().input_path, folder, given));
}

// ---- row buttons ----

void MclvAdapterCommon::DeleteItem(ContextBase* context) {
  if (AskTip(DlgText(u"page_remove_file"), u"", DlgText(u"confirm"), DlgText(u"cancel")) != kAnswerOk) return;
  if (context && context->GetRunState() == ContextBase::kSubmitted) {
    AskTip(DlgText(u"page_busy"), DlgText(u"page_busy_detail"), DlgText(u"confirm"), u"");
    return;
  }
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->info.context != context) continue;
    delete it->info.context;
    paths_.erase(it->input_path);
    items_.erase(it);
    DropRowsFrom(getCount());
    notifyDataSetChanged();
    ReturnFreedMemory();
    break;
  }
  if (items_.empty()) {
    Show(FindWidget(W.part_file_list), false);
    Show(FindWidget(W.part_drop_file), true);
    if (auto* b = FindWidget(W.btn_batch_trans)) b->EnableWindow(false, true);
    if (auto* b = FindWidget(W.btn_del_all)) b->EnableWindow(false, true);
  }
}

void MclvAdapterCommon::CancelItem(ContextBase* context) {
  if (context) context->cancel = true;
}

void MclvAdapterCommon::OpenItemDir(ContextBase* context) {
  const McItem* item = FindItem(context);
  if (item && !item->info.output_folder.empty()) GetPageDialogs().openFolder(item->info.output_folder);
}

// ---- drawing ----

void MclvAdapterCommon::BindButton(kit::SWindow* button, ContextBase* context,
                                   void (MclvAdapterCommon::*action)(ContextBase*)) {
  if (!button) return;
  button->SetUserData(reinterpret_cast<ULONG_PTR>(context));
  if (!button->GetAttribute(u"rowaction").empty()) return;
  button->SetAttribute(u"rowaction", u"1", true);
  button->subscribeEvent(kit::EVT_CMD, [this, button, action](kit::EventArgs*) {
    (this->*action)(reinterpret_cast<ContextBase*>(button->GetUserData()));
    return true;
  });
}

void MclvAdapterCommon::getView(int row, kit::SItemPanel* panel, pugi::xml_node tmpl) {
  if (row < 0 || row >= getCount() || !panel) return;
  if (panel->GetChildrenCount() == 0) panel->InitFromXml(tmpl);
  auto it = items_.begin();
  std::advance(it, row);
  const McItem& item = *it;
  ContextBase* context = item.info.context;
  auto find = [panel](const char16_t* name) { return panel->FindChildByName(name); };
  kit::SWindow* progressInfo = find(W.progress_info);
  kit::SWindow* pending = find(W.progress_pending);
  kit::SWindow* smile = find(W.img_smile);
  kit::SWindow* sad = find(W.img_sad);
  kit::SWindow* question = find(W.btn_question);
  kit::SWindow* cancel = find(W.btn_cancel);
  kit::SWindow* restart = find(W.btn_restart);
  kit::SWindow* text = find(W.text_process);
  auto* progress = kit::sobj_cast<kit::SProgress>(find(W.progress));
  if (kit::SWindow* name = find(W.file_name)) {
    name->SetWindowText(item.info.file_name);
    name->SetToolTipText(item.info.file_name);
  }
  if (kit::SWindow* size = find(W.file_size)) size->SetWindowText(item.info.size_text);
  const int32_t state = context ? context->GetRunState() : ContextBase::kIdle;
  const int32_t outcome = context ? context->GetOutcome() : ContextBase::kSuccess;
  // A recycled panel starts clean: no other row's tip or failure skin.
  if (question) question->SetToolTipText(u"");
  if (progress) progress->SetAttribute(u"bkgndSkin", u"bg_progress_bkgnd", false);
  if (state == ContextBase::kIdle) {
    Show(progressInfo, false);
    Show(pending, true);
    BindButton(find(W.btn_start), context, &MclvAdapterCommon::ConvertItem);
  } else if (state == ContextBase::kSubmitted) {
    Show(progressInfo, true);
    Show(pending, false);
    Show(sad, false);
    Show(smile, false);
    Show(question, false);
    const uint32_t p = context->progress.GetTotalPercent();
    if (progress) {
      progress->SetAttribute(u"posSkin", u"bg_progress_value", false);
      progress->SetValue(int(p));
    }
    if (text) {
      text->SetAttribute(u"class", kTextNormal, false);
      text->SetWindowText(Num(p) + u"%");
    }
    Show(restart, false);
    Show(cancel, true);
    BindButton(cancel, context, &MclvAdapterCommon::CancelItem);
  } else {
    const bool failed = outcome != ContextBase::kSuccess;
    Show(sad, failed);
    Show(smile, !failed);
    if (failed) {
      if (text) {
        text->SetWindowText(DlgText(u"page_row_failed"));
        text->SetAttribute(u"class", kTextFailure, false);
      }
      Show(question, true);
      if (question) question->SetToolTipText(item.info.error_text);
      // The whole bar turns to the failure colour: no fill of the progress made.
      if (progress) {
        progress->SetAttribute(u"bkgndSkin", u"bg_progress_value_failed", false);
        progress->SetValue(0);
      }
    } else {
      if (progress) progress->SetValue(100);
      if (text) {
        text->SetAttribute(u"class", kTextSuccess, false);
        text->SetWindowText(u"100%");
      }
      Show(question, false);
    }
    Show(progressInfo, true);
    Show(pending, false);
    Show(restart, true);
    Show(cancel, false);
    BindButton(restart, context, &MclvAdapterCommon::ConvertItem);
  }
  if (kit::SWindow* dir = find(W.btn_dir)) {
    dir->EnableWindow(state == ContextBase::kFinished && outcome != ContextBase::kFailed, false);
    BindButton(dir, context, &MclvAdapterCommon::OpenItemDir);
  }
  BindButton(find(W.btn_del), context, &MclvAdapterCommon::DeleteItem);
  if (question && question->GetAttribute(u"tipattached").empty()) {
    if (CMainDlg* main = FindMainDlg()) {
      if (SMgrTooltip* tips = main->GetMgrTooltip()) {
        tips->AttachTooltip(question, &main->GetTooltip(), true);
        question->SetAttribute(u"tipattached", u"1", true);
      }
    }
  }
}

// ---- progress and summary ----

void MclvAdapterCommon::UpdateTotalProgress() {
  kit::SWindow* part = FindWidget(W.part_progress);
  if (!part) return;
  uint32_t running = 0;
  for (const McItem& item : items_)
    if (item.info.context && item.info.context->GetRunState() == ContextBase::kSubmitted) ++running;
  if (running == 0) {
    part->SetVisible(false, true);
    return;
  }
  const uint32_t total = finished_ + running;
  const uint32_t q = finished_ * 100 / total;
  if (auto* bar = kit::sobj_cast<kit::SProgress>(part->FindChildByName(W.progress))) bar->SetValue(int(q));
  if (auto* t = part->FindChildByName(W.txt_progress)) t->SetWindowText(Num(q) + u"%");
  if (auto* t = part->FindChildByName(W.txt_ratio)) t->SetWindowText(Num(finished_) + u"/" + Num(total));
  part->SetVisible(true, true);
}

std::vector<FailureLine> MclvAdapterCommon::GroupFailures(const std::vector<FailureEntry>& failures) const {
  std::vector<FailureEntry> sorted = failures;
  // A reason that names the output folder is one line per folder.
  std::sort(sorted.begin(), sorted.end(), [](const FailureEntry& a, const FailureEntry& b) {
    return std::tie(a.code, a.output_folder, a.input_path) < std::tie(b.code, b.output_folder, b.input_path);
  });
  std::vector<FailureLine> lines;
  std::u16string reason;
  for (const FailureEntry& entry : sorted) {
    auto text = resultTexts_.find(entry.code);
    std::u16string line = text == resultTexts_.end() ? DlgText(u"page_unknown_error_code")
                                                     : FailureText(text->second, entry.code, entry.output_folder);
    if (lines.empty() || line != reason) {
      lines.push_back(FailureLine{true, line});
      reason = line;
    }
    lines.push_back(FailureLine{false, entry.input_path});
  }
  return lines;
}

void MclvAdapterCommon::ShowConversionSummary(const ConversionSummary& summary) {
  if (summary.reset_buttons) {
    if (auto* b = FindWidget(W.btn_batch_cancel)) b->EnableWindow(true, true);
    if (auto* b = FindWidget(W.btn_batch_trans)) b->EnableWindow(true, true);
    ShowStartButtons(false);
  }
  finished_ = 0;
  // A question open when the jobs end (the close question, a busy tip) is
  // answered first: the result comes after it, never over it.
  std::weak_ptr<int> alive = alive_;
  RunAfterOpenDialogs([this, alive, summary] {
    if (!alive.expired()) ShowSummaryDialog(summary);
  });
}

void MclvAdapterCommon::ShowSummaryDialog(const ConversionSummary& summary) {
  const HWND parent = CMgrDlgStack::GetInstance().GetParentWnd();
  if (summary.failures.empty() && summary.success_count > 0) {
    GetPageDialogs().exportTip(parent, summary.output_folder);
  } else if (!summary.failures.empty()) {
    std::u16string heading = summary.success_count > 0
                                 ? DlgText(u"page_summary_success") + Num(summary.success_count) +
                                       DlgText(u"page_summary_failed") + Num(summary.failures.size()) +
                                       DlgText(u"page_summary_reasons")
                                 : std::u16string(DlgText(u"page_summary_all_failed"));
    GetPageDialogs().errorTip(parent, GroupFailures(summary.failures), summary.output_folder, heading);
  }
}
