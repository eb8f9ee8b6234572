/*
 * Turns a conversion page's button events, timer ticks and dropped files into work on its file
 * list. The file picker, the folder picker and drops all end in the page class's ImportFiles,
 * which can build rows with AddLoadedRow and close with FinishImport. SetAdapter has to run before
 * the output-folder methods are used, because the run they work on comes from the adapter. A
 * change in the output-folder combo is posted to the owner window and comes back through
 * ProcessWindowMessage, so its folder dialog opens after the combo's own event has ended.
 */
#include "app/pages/common/BlockProcessorCommon.h"

#include "app/dialogs/common/DialogText.h"
#include "app/main/TipPrompt.h"
#include "names/WidgetNames.h"
#include "app/pages/common/DropHandler.h"
#include "app/pages/common/MclvAdapterCommon.h"
#include "app/pages/common/PageDialogs.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/helpers/DrawHelpers.h"
#include "controls/widgets/SComboBoxEx.h"
#include "controls/widgets/SMCListViewEx.h"
#include "app/pages/common/PageFiles.h"
#include "engine/jobs/LoadFailureRegistry.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/files/FilePicker.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/text/StringConvert.h"
#include "foundation/files/FolderHelpers.h"
#include "platform/kit/Events.h"
#include "platform/kit/SWindow.h"

namespace {

const auto& W = names::WidgetNames;

bool Is(kit::EventArgs* evt, const char16_t* name) {
  return evt->sender && evt->sender->GetName() == name;
}

}  // namespace

std::vector<std::u16string>& PendingImports() {
  static auto* paths = new std::vector<std::u16string>;
  return *paths;
}

BlockProcessorCommon::BlockProcessorCommon(kit::SWindow* page, HWND owner) : BlockProcessorBase(page, owner) {
  // The reference that comes with new belongs to the page until the destructor releases it. Drops
  // are taken on part_file_operation and the widgets below it.
  drop_ = new DropHandler(owner, kFilesDroppedMessage);
  if (page)
    if (kit::SWindow* area = page->FindChildByName(W.part_file_operation)) RegisterDragDropRecursive(area, drop_);
  timer_.Init(owner, "202310102035", 1);
  timer_.Start(300);
}

BlockProcessorCommon::~BlockProcessorCommon() {
  // The list lets go of the adapter before the page's reference is released; the other order could
  // leave the list with a pointer to a deleted adapter.
  if (kit::SWindow* page = GetPageWindow())
    if (auto* list = kit::sobj_cast<SMCListViewEx>(page->FindChildByName(W.mclv_file))) list->SetAdapter(nullptr);
  if (adapter_) adapter_->Release();
  // The dispatcher holds its own references; ours goes with the page.
  if (drop_) drop_->Release();
}

// The adapter must not be null. Taking its run makes page and adapter work on the same output
// folder.
void BlockProcessorCommon::SetAdapter(MclvAdapterCommon* adapter) {
  adapter_ = adapter;
  run_ = adapter_->GetRun();
  if (auto* list = kit::sobj_cast<SMCListViewEx>(Find(W.mclv_file))) list->SetAdapter(adapter_);
}

kit::SWindow* BlockProcessorCommon::Find(const char16_t* name) const {
  return GetPageWindow() ? GetPageWindow()->FindChildByName(name) : nullptr;
}

bool BlockProcessorCommon::HasFiles() const { return adapter_ && adapter_->getCount() > 0; }

// The drop area and the list exclude each other, and starting or clearing is possible only while
// there are rows.
void BlockProcessorCommon::ShowFileList(bool hasFiles) {
  if (auto* w = Find(W.part_drop_file)) w->SetVisible(!hasFiles, true);
  if (auto* w = Find(W.part_file_list)) w->SetVisible(hasFiles, true);
  if (auto* w = Find(W.btn_batch_trans)) w->EnableWindow(hasFiles, true);
  if (auto* w = Find(W.btn_del_all)) w->EnableWindow(hasFiles, true);
}

// When the adapter refuses because a job runs, the list and the buttons stay untouched. With no
// adapter there is nothing to empty and the call succeeds.
bool BlockProcessorCommon::ClearFileList() {
  if (adapter_ && !adapter_->ClearItems()) {
    ShowBusyTip();
    return false;
  }
  ShowFileList(false);
  return true;
}

void BlockProcessorCommon::ShowEmptyFolderTip() const {
  AskPageTip(DlgText(u"page_empty_folder"), u"", DlgText(u"confirm"), u"");
}

void BlockProcessorCommon::ShowBusyTip() const {
  AskPageTip(DlgText(u"page_busy"), DlgText(u"page_busy_detail"), DlgText(u"confirm"), u"");
}

// Ownership of the context passes in with the call: it goes on into the row, or is deleted here
// when there is no adapter to take it.
void BlockProcessorCommon::AddLoadedRow(const std::u16string& input_path, ContextBase* context) {
  if (!adapter_) {
    delete context;
    return;
  }
  McItemInfo info;
  info.context = context;
  GetFileNameFromPath(input_path, true, info.file_name);
  info.size_text = FormatFileSize(GetFileSize64(input_path));
  adapter_->AddItem(input_path, info);
}

// Each group becomes a reason line followed by its paths, and the count covers paths only: groups
// of two and one paths give five lines and a count of 3.
void BlockProcessorCommon::FinishImport() {
  std::vector<FailureLine> lines;
  size_t failed = 0;
  for (const FailureGroup& group : GetLoadFailureRegistry().TakeFailures()) {
    lines.push_back(FailureLine{true, group.text});
    for (const std::u16string& path : group.paths) lines.push_back(FailureLine{false, path});
    failed += group.paths.size();
  }
  if (failed > 0)
    GetPageDialogs().loadFailed(CMgrDlgStack::GetInstance().GetParentWnd(), lines,
                                Utf82W(std::to_string(failed)) + DlgText(u"page_import_failed"));
  // Tests the whole list, so rows from earlier imports stay shown even when this import failed
  // completely.
  if (HasFiles()) ShowFileList(true);
}

// ---- events ----

BOOL BlockProcessorCommon::_HandleEvent(kit::EventArgs* evt) {
  if (!evt) return FALSE;
  // Both indexes travel in one WPARAM, the old in the high word and the new in the low word: from
  // 1 to 2 gives 0x00010002. OnOutputDirChoice unpacks them.
  if (evt->GetID() == kit::EVT_CB_SELCHANGING && Is(evt, W.cbx_out_file_path)) {
    auto* change = static_cast<kit::EventCBSelChanging*>(evt);
    PostMessageW(GetOwnerWindow(), kOutputDirChoiceMessage,
                 WPARAM(((change->nOldSel & 0xFFFF) << 16) | (change->nNewSel & 0xFFFF)),
                 reinterpret_cast<LPARAM>(evt->sender));
    return TRUE;
  }
  if (evt->GetID() != kit::EVT_CMD) return FALSE;
  if (Is(evt, W.part_drop_file) || Is(evt, W.btn_add_file)) {
    AddFiles();
  } else if (Is(evt, W.btn_add_dir)) {
    AddFolders();
  } else if (Is(evt, W.btn_del_all)) {
    RemoveAll();
  } else if (Is(evt, W.btn_batch_trans)) {
    if (!adapter_) return TRUE;
    // Merging needs the checked box and at least two rows; a single file takes the batch path even
    // with the box checked.
    kit::SWindow* combine = Find(W.check_combine);
    if (combine && combine->IsChecked() && adapter_->getCount() > 1)
      adapter_->StartMergeConversion();
    else
      adapter_->StartBatchConversion();
  } else if (Is(evt, W.btn_batch_cancel)) {
    // Disabled at once so that it cannot be pressed again while the jobs wind down; ConversionRun
    // enables it again with the closing summary.
    evt->sender->EnableWindow(false, true);
    if (adapter_) adapter_->CancelAll();
  } else if (Is(evt, W.btn_dir_dark)) {
    OpenOutputDir();
  } else {
    return FALSE;
  }
  return TRUE;
}

// The folder is created first, because nothing may have been written to it yet. An empty folder
// means that no custom one is selected, and nothing is opened.
void BlockProcessorCommon::OpenOutputDir() {
  const std::u16string dir = run_->GetOutputDir();
  if (dir.empty()) return;
  CreateDirectoryTree(dir);
  GetPageDialogs().openFolder(dir);
}

void BlockProcessorCommon::AddFiles() {
  const FileFilterList list = GetFileFilters();
  std::vector<std::u16string> chosen;
  if (FAILED(ShowFileOpenDialog(chosen, GetOwnerWindow(), list.filters, list.single_selection, u"")) ||
      chosen.empty())
    return;
  // Paths already waiting come first. The swap empties the shared queue before ImportFiles starts,
  // so nothing is imported twice if another import begins meanwhile.
  auto& pending = PendingImports();
  pending.insert(pending.end(), chosen.begin(), chosen.end());
  std::vector<std::u16string> batch;
  batch.swap(pending);
  ImportFiles(batch);
}

// One folder without files ends the whole import: with three chosen and the second empty, the
// first one's files are dropped too.
void BlockProcessorCommon::AddFolders() {
  std::vector<std::u16string> folders;
  if (FAILED(ShowFolderOpenDialog(folders, GetOwnerWindow(), false, u"")) || folders.empty()) return;
  auto& pending = PendingImports();
  for (const std::u16string& folder : folders) {
    std::vector<std::u16string> files;
    FindFilesRecursive(folder, files);
    if (files.empty()) {
      // An abandoned import leaves nothing waiting for the next one.
      pending.clear();
      ShowEmptyFolderTip();
      return;
    }
    pending.insert(pending.end(), files.begin(), files.end());
  }
  std::vector<std::u16string> batch;
  batch.swap(pending);
  ImportFiles(batch);
}

// The question comes only when there are rows, and after a yes ClearFileList can still refuse
// because a job runs.
void BlockProcessorCommon::RemoveAll() {
  if (!HasFiles()) return;
  if (ShowTipPrompt(GetOwnerWindow(), TipPromptText{DlgText(u"tip"), DlgText(u"page_remove_all"), u"",
                                                    DlgText(u"confirm"), DlgText(u"cancel")}) != kAnswerOk)
    return;
  ClearFileList();
}

// ---- messages ----

BOOL BlockProcessorCommon::ProcessWindowMessage(HWND, UINT msg, WPARAM wp, LPARAM, LRESULT& result, DWORD) {
  // The id is compared because the owner window can have other timers, whose ticks must pass on.
  if (msg == WM_TIMER && timer_.GetId() != 0 && wp == timer_.GetId()) {
    if (adapter_) {
      // While a job runs the visible rows are drawn again, so its row shows
      // the percent as it climbs; an idle list is not redrawn for nothing.
      if (adapter_->IsBusy()) adapter_->notifyDataSetChanged();
      adapter_->UpdateTotalProgress();
    }
    result = 0;
    return TRUE;
  }
  if (msg == kOutputDirChoiceMessage) {
    OnOutputDirChoice(wp);
    result = 0;
    return TRUE;
  }
  if (msg == kFilesDroppedMessage) {
    OnFilesDropped();
    result = 0;
    return TRUE;
  }
  return FALSE;
}

void BlockProcessorCommon::OnOutputDirChoice(WPARAM wp) {
  SComboBoxEx* combo = run_->OutputCombo();
  if (!combo) return;
  const int chosen = int(wp & 0xFFFF);
  const int previous = int((wp >> 16) & 0xFFFF);
  // The last entry is the one that asks for a folder: index 2 of three. Other choices need only
  // the refresh below.
  if (chosen + 1 == combo->GetCount()) {
    const bool muted = combo->IsEventMuted();
    // Muted because SetCurSel could otherwise raise the changing event and post this same message
    // again. The former state is put back, not simply switched on.
    combo->SetEventMute(true);
    std::vector<std::u16string> folders;
    if (FAILED(ShowFolderOpenDialog(folders, GetOwnerWindow(), true, u"")) || folders.empty()) {
      combo->SetCurSel(previous);
    } else {
      run_->SetOutCustomDir(folders.front());
      // The custom folder lives at index 0, so it is selected before the refresh rewrites that
      // entry.
      combo->SetCurSel(0);
    }
    combo->SetEventMute(muted);
  }
  // Runs for every choice, since the folder button and the tooltip depend on what is selected.
  RefreshOutputDirCombo();
}

void BlockProcessorCommon::OnFilesDropped() {
  // Dropping folder A and file b gives b followed by A's files. Going backwards, an erase moves
  // only entries already visited, so the lower indexes stay right. An empty folder is simply left
  // out; the tip comes when nothing remains at all.
  std::vector<std::u16string> paths = drop_->TakeDroppedPaths();
  // Last to first; a folder's files go to the end and are not walked again.
  for (size_t i = paths.size(); i-- > 0;) {
    if (!IsFolder(paths[i])) continue;
    std::vector<std::u16string> files;
    FindFilesRecursive(paths[i], files);
    paths.insert(paths.end(), files.begin(), files.end());
    paths.erase(paths.begin() + std::ptrdiff_t(i));
  }
  if (paths.empty()) {
    ShowEmptyFolderTip();
    return;
  }
  ImportFiles(paths);
}
