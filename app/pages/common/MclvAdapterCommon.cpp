/*
 * Keeps the rows of a conversion page's list and moves them through their jobs with a shared
 * ConversionRun. A start checks the data format and the output folder, then passes the inputs'
 * output paths to StartBatch or StartMerge; CompleteJob brings each result back into its row.
 * getView draws a row from its context's run state and outcome, and the row's buttons lead back to
 * the start, cancel, delete and open-folder methods. A context is deleted along with its row, so a
 * row whose job is submitted must stay in the list.
 */
#include "app/pages/common/MclvAdapterCommon.h"

#include <algorithm>

#include "app/dialogs/common/DialogText.h"
#include "app/main/MainDlg.h"
#include "app/pages/common/PageDialogs.h"
#include "controls/tooltips/SMgrTooltip.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/jobs/ContextBase.h"
#include "foundation/system/FreedMemory.h"
#include "foundation/text/StringConvert.h"
#include "names/WidgetNames.h"
#include "platform/kit/Events.h"
#include "platform/kit/SItemPanel.h"
#include "platform/kit/SProgress.h"
#include "platform/kit/SWindow.h"

namespace {

const auto& W = names::WidgetNames;
constexpr char16_t kTextNormal[] = u"ft-wryh-11--ct-333333";
constexpr char16_t kTextSuccess[] = u"ft-wryh-11--ct-08AF62";
constexpr char16_t kTextFailure[] = u"ft-wryh-11--ct-F73838";

std::u16string Num(uint64_t n) { return Utf82W(std::to_string(n)); }

void Show(kit::SWindow* w, bool visible) {
  if (w) w->SetVisible(visible, true);
}

}  // namespace

MclvAdapterCommon::MclvAdapterCommon(HWND owner, kit::SWindow* page, ConfigInfoBase* settings)
    : owner_(owner), page_(page), settings_(settings), run_(std::make_shared<ConversionRun>(page, settings)) {}

MclvAdapterCommon::~MclvAdapterCommon() = default;

// Column names count from one: column 0 is "col1".
std::u16string MclvAdapterCommon::GetColumnName(int column) const { return u"col" + Num(uint64_t(column + 1)); }

kit::SWindow* MclvAdapterCommon::FindWidget(const char16_t* name) const {
  return page_ ? page_->FindChildByName(name) : nullptr;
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
  // A submitted job still uses its context, so one such row keeps the whole list from being
  // cleared.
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
  // This only raises the flags and waits for nothing: rows can still be submitted on return, and
  // ClearItems then still refuses.
  for (McItem& item : items_)
    if (item.info.context) item.info.context->cancel = true;
}

const McItem* MclvAdapterCommon::FindItem(const ContextBase* context) const {
  for (const McItem& item : items_)
    if (item.info.context == context) return &item;
  return nullptr;
}

McItem* MclvAdapterCommon::FindItemMutable(const ContextBase* context) {
  // Dropping the const is legal because this method is not const, so the row found is one it may
  // change.
  return const_cast<McItem*>(FindItem(context));
}

void MclvAdapterCommon::SetItemErrorText(ContextBase* context, const std::u16string& text) {
  if (McItem* item = FindItemMutable(context)) item->info.error_text = text;
}

void MclvAdapterCommon::SetRowsOutputFolder(const ContextBase* context, const std::u16string& folder) {
  for (McItem& item : items_)
    if (item.info.context == context) item.info.output_folder = folder;
}

void MclvAdapterCommon::CompleteJob(ContextBase* context, ConversionRun::Counters& counters, ConversionResult code,
                                    const std::u16string& input_path, const std::u16string& output_path,
                                    const std::u16string& input_kind) {
  std::u16string folder;
  GetParentDir(output_path, folder);
  // Failure sets the row's error text and success its output folder; a cancelled job changes
  // neither.
  const int32_t outcome = context->GetOutcome();
  if (outcome == ContextBase::kFailed) {
    if (auto text = run_->RowFailureText(code, folder)) SetItemErrorText(context, *text);
  } else if (outcome != ContextBase::kCancelled) {
    SetRowsOutputFolder(context, folder);
  }
  // The row is filled in before EndJob, which may show the summary when this was the last job of
  // its start.
  run_->EndJob(context, counters, code, input_path, output_path, input_kind);
  notifyDataSetChanged();
}

// ---- starts ----

void MclvAdapterCommon::StartBatchConversion() {
  if (!run_->CheckSourceFormat()) return;
  const std::optional<std::u16string> folder = run_->CheckedOutputDir();
  // No value gives the start up, whereas an empty string is a valid answer and puts each output
  // beside its input.
  if (!folder) return;
  run_->ShowStartButtons(true);
  std::vector<ConversionRow> rows;
  // Holds the paths given out in this start, whose files do not exist yet. Without it "C:\a\x.vcf"
  // and "C:\b\x.vcf", written to one folder, could both be given the same output path.
  std::set<std::u16string> given;
  for (const McItem& item : items_) {
    // Rows that have finished, failed or been cancelled are taken again; only submitted rows and
    // rows without a context are passed over.
    if (!item.info.context || item.info.context->GetRunState() == ContextBase::kSubmitted) continue;
    rows.push_back(ConversionRow{item.input_path, run_->MakeOutputPath(item.input_path, *folder, given), item.info});
  }
  StartBatch(rows);
}

void MclvAdapterCommon::ConvertItem(ContextBase* context) {
  if (!run_->CheckSourceFormat()) return;
  const std::optional<std::u16string> folder = run_->CheckedOutputDir();
  if (!folder) return;
  const McItem* item = FindItem(context);
  // The row is tested first: when no row holds the context any more, the pointer is not followed.
  if (!item || context->GetRunState() == ContextBase::kSubmitted) return;
  std::set<std::u16string> given;
  StartBatch({ConversionRow{item->input_path, run_->MakeOutputPath(item->input_path, *folder, given), item->info}});
}

void MclvAdapterCommon::StartMergeConversion() {
  // The list must not be empty, because the merged file's path is made from the first row's input.
  if (!run_->CheckSourceFormat() || items_.empty()) return;
  // No folder chosen: the merged file goes beside the first input.
  const std::optional<std::u16string> folder = run_->CheckedOutputDir();
  if (!folder) return;
  std::set<std::u16string> given;
  StartMerge(run_->MakeOutputPath(items_.front().input_path, *folder, given));
}

// ---- row buttons ----

void MclvAdapterCommon::DeleteItem(ContextBase* context) {
  if (AskPageTip(DlgText(u"page_remove_file"), u"", DlgText(u"confirm"), DlgText(u"cancel")) != kAnswerOk) return;
  // The state is read after the question is answered, so a job submitted while the dialog was open
  // still blocks the removal.
  if (context && context->GetRunState() == ContextBase::kSubmitted) {
    AskPageTip(DlgText(u"page_busy"), DlgText(u"page_busy_detail"), DlgText(u"confirm"), u"");
    return;
  }
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->info.context != context) continue;
    delete it->info.context;
    // The path is taken out of paths_ while the iterator is still valid; the erase on the next
    // line ends its life, which is why the loop must break afterwards.
    paths_.erase(it->input_path);
    items_.erase(it);
    // Comes after the erase so that the count is already the shortened one: removing one of five
    // rows drops from index 4.
    DropRowsFrom(getCount());
    notifyDataSetChanged();
    ReturnFreedMemory();
    break;
  }
  // With the last row gone the page returns to its drop area, and the buttons that need rows are
  // disabled.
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
  // Panels are reused for other rows, so the context is renewed on every draw, and the click
  // handler reads it from the button at the time of the click.
  button->SetUserData(reinterpret_cast<ULONG_PTR>(context));
  // The attribute marks a button that already has its handler. Without this test each redraw would
  // subscribe again and one click would run the action several times. The first action bound to a
  // button therefore stays with it.
  if (!button->GetAttribute(u"rowaction").empty()) return;
  button->SetAttribute(u"rowaction", u"1", true);
  button->subscribeEvent(kit::EVT_CMD, [this, button, action](kit::EventArgs*) {
    (this->*action)(reinterpret_cast<ContextBase*>(button->GetUserData()));
    return true;
  });
}

void MclvAdapterCommon::getView(int row, kit::SItemPanel* panel, pugi::xml_node tmpl) {
  if (row < 0 || row >= getCount() || !panel) return;
  // Only a new panel is built from the template; a reused one keeps its widgets and the marks set
  // on them.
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
  // A row without a context is drawn as one that has not started.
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
    // A cancelled job is drawn like a failed one, since any outcome other than success counts
    // here.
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
  // The mark is set only once the tooltip is attached, so a draw that finds no main dialog or
  // tooltip manager leaves it to a later one.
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
  // With nothing running the bar is hidden, and the return also keeps the total below from being
  // zero.
  if (running == 0) {
    part->SetVisible(false, true);
    return;
  }
  const uint32_t finished = run_->GetFinishedCount();
  const uint32_t total = finished + running;
  // Counts whole jobs, not the progress inside them. With 3 finished and 5 running the total is 8
  // and 300 / 8 gives 37, shown as "37%" and "3/8". Multiplying first matters: 3 / 8 in integers
  // would be 0. Rows that are still idle are not part of the total.
  const uint32_t q = finished * 100 / total;
  if (auto* bar = kit::sobj_cast<kit::SProgress>(part->FindChildByName(W.progress))) bar->SetValue(int(q));
  if (auto* t = part->FindChildByName(W.txt_progress)) t->SetWindowText(Num(q) + u"%");
  if (auto* t = part->FindChildByName(W.txt_ratio)) t->SetWindowText(Num(finished) + u"/" + Num(total));
  part->SetVisible(true, true);
}
