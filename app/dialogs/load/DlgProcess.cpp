/*
 * Drives a background job from a modal dialog. Opening the dialog starts a refresh timer and then
 * the job; each tick pulls texts from the subclass and the percentage from the context. A close
 * click sets the context's cancel flag and starts a second timer that ends the dialog once no job
 * is submitted. Otherwise the job's completion callback ends it.
 */
#include "app/dialogs/load/DlgProcess.h"

#include "platform/kit/SProgress.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/jobs/RunnableManager.h"
#include "foundation/text/FormatString.h"
#include "platform/kit/Controls.h"
#include "platform/kit/SApplication.h"

namespace {
const names::WidgetNamesTable& N = names::WidgetNames;
// Both timers share this name; the numbers 1 and 2 given to Init tell them apart.
constexpr char kTimerName[] = "202310101509";
constexpr UINT kPeriodMs = 300;
}  // namespace

DlgProcess::DlgProcess() : SDlgBase(names::ResourceNames.LAYOUT.XML_LOAD_FILE) {
  if (kit::SApplication* app = kit::SApplication::getSingletonPtr()) {
    imageSkin_ = app->GetSkin(u"bg_loading");
  }
}

// The timers stop before the wait because WaitForJob dispatches messages, and a tick arriving now
// would reach UpdateProgress after the subclass part is gone.
DlgProcess::~DlgProcess() {
  refreshTimer_.Stop();
  closeTimer_.Stop();
  WaitForJob();
}

void DlgProcess::SetContext(ContextBase* context) {
  context_ = context;
  progress_ = context ? &context->progress : nullptr;
}

// Sets the flag before CancelJob, so a job already running can see it. The loop must dispatch
// messages: the completion arrives as one, and a plain blocking wait would never end.
void DlgProcess::WaitForJob() {
  RunnableManager& manager = GetRunnableManager();
  if (!context_ || !manager.IsSubmitted(context_)) return;
  context_->cancel = true;
  if (manager.CancelJob(context_)) return;  // it was still queued
  // Running: its completion comes as 11110 to the owner window.
  while (manager.IsSubmitted(context_)) {
    // There are no handles to wait for; the 50 ms limit makes the loop check the job again even
    // without input.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// Checking IsRunning as well as the id sends a late tick of a stopped timer to the base.
BOOL DlgProcess::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  if (msg == WM_INITDIALOG) {
    LRESULT ignored = 0;
    SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, ignored, id);
    OnInitDialog(hWnd);
    result = 0;
    return TRUE;
  }
  if (msg == WM_TIMER && refreshTimer_.IsRunning() && wp == refreshTimer_.GetId()) {
    OnRefresh();
    result = 0;
    return TRUE;
  }
  if (msg == WM_TIMER && closeTimer_.IsRunning() && wp == closeTimer_.GetId()) {
    OnCloseTick();
    result = 0;
    return TRUE;
  }
  return SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
}

// Title and label are copied to the window only here, so subclasses set them in their
// constructors. StartJob comes last, when widgets and timers are ready.
void DlgProcess::OnInitDialog(HWND hWnd) {
  txtFileName_ = FindChildByName(N.txt_file_name);
  txtProcess_ = FindChildByName(N.txt_process);
  btnClose_ = FindChildByName(N.btn_close);
  bar_ = kit::sobj_cast<kit::SProgress>(FindChildByName(N.progress));
  if (auto* img = kit::sobj_cast<kit::SImageWnd>(FindChildByName(N.img))) img->SetSkin(imageSkin_);
  if (kit::SWindow* title = FindChildByName(N.title)) title->SetWindowText(title_);
  if (kit::SWindow* pre = FindChildByName(N.txt_pre)) pre->SetWindowText(label_);
  ::SetWindowTextW(hWnd, title_.c_str());
  refreshTimer_.Init(hWnd, kTimerName, 1);
  closeTimer_.Init(hWnd, kTimerName, 2);
  refreshTimer_.Start(kPeriodMs);
  StartJob();
}

void DlgProcess::OnRefresh() {
  UpdateProgress();
  if (txtFileName_) {
    txtFileName_->SetWindowText(fileName_);
    txtFileName_->SetToolTipText(fileName_);
  }
  if (txtProcess_) txtProcess_->SetWindowText(progressText_);
  if (bar_ && progress_) bar_->SetValue(int(progress_->GetTotalPercent()));
}

BOOL DlgProcess::_HandleEvent(kit::EventArgs* evt) {
  if (evt->GetID() == kit::EVT_CMD && evt->nameFrom == N.btn_close) {
    OnCloseButton();
    return TRUE;
  }
  return SDlgBase::_HandleEvent(evt);
}

// The answer is ignored here: even with no job running, the dialog ends on the next close tick.
void DlgProcess::OnCloseButton() {
  OnCloseRequest();
  if (btnClose_) {
    btnClose_->ModifyState(kit::WndState_PushDown, 0, true);
    btnClose_->Invalidate();
  }
  closeTimer_.Start(kPeriodMs);
}

void DlgProcess::OnCloseTick() {
  if (OnCloseRequest()) EndDialog(kAnswerNo);
}

bool DlgProcess::RequestStop() {
  if (!context_ || context_->GetRunState() != ContextBase::kSubmitted) return true;
  context_->cancel = true;
  return false;
}

// The callback can also be dispatched by WaitForJob, after the modal loop has ended; there is then
// no dialog to end.
void DlgProcess::EndAfterLoad() {
  if (IsInModalLoop()) EndDialog(kAnswerClosed);
}

void DlgProcess::EndAfterMerge() {
  if (!IsInModalLoop() || !context_) return;
  int outcome = context_->GetOutcome();
  EndDialog(outcome == ContextBase::kSuccess     ? kAnswerOk
            : outcome == ContextBase::kCancelled ? kAnswerNo
                                                 : kAnswerClosed);
}

std::u16string DlgProcess::FolderOf(const std::u16string& outputPath) {
  std::u16string folder;
  GetParentDir(outputPath, folder);
  return folder;
}

std::u16string DlgProcess::PercentText() const {
  return FormatString(u"%u%%", progress_ ? progress_->GetTotalPercent() : 0u);
}
