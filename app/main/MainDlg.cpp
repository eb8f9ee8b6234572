/*
 * Builds the main window, moves the user between the home page and the three conversion pages, and
 * ends the program on request. WM_CREATE registers the window for drops; WM_INITDIALOG then makes
 * the parts, pages and processors and sets initialised_, which page switching, sizing and the
 * saving of settings depend on. Messages not claimed by the window's own switch go to the runnable
 * manager, then to the current processor, and only then to the tray and updater cases and the
 * base. currentProcessor_ is a bare pointer into processors_ and is null on the home page.
 */
#include "app/main/MainDlg.h"

#include <ole2.h>

#include "app/main/SPartBottom.h"
#include "app/main/SPartCaption.h"
#include "app/main/TipPrompt.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/parts/SCtrlPart.h"
#include "engine/jobs/LoadFailureRegistry.h"
#include "engine/jobs/OutputSettings.h"
#include "foundation/dispatch/MainThreadDispatcher.h"
#include "foundation/jobs/RunnableManager.h"
#include "foundation/text/FormatString.h"
#include "foundation/window/WindowHelpers.h"
#include "names/WidgetNames.h"
#include "platform/core/Seams.h"
#include "platform/kit/DropTarget.h"
#include "platform/kit/Events.h"
#include "services/report/ReportParams.h"

namespace {

const auto& W = names::WidgetNames;

CMainDlg* g_mainDlg = nullptr;

// The first two fields point at members of WidgetNames, not at the text, so the name is read when
// the widget is looked up. sideButton is null for the home page, which has no button in the side
// bar.
struct PageInfo {
  const char16_t* const* pageName;
  const char16_t* const* sideButton;
  const char16_t* switchName;
  const char16_t* functionModule;
};

// Indexed by page number.
const PageInfo kPages[] = {
    {&W.page_welcome, nullptr, u"首页", u"other"},
    {&W.page_excel_to_vcf, &W.btn_sider_excel_to_vcf, u"EXCEL转VCF", u"EXCEL to VCF"},
    {&W.page_txt_to_vcf, &W.btn_sider_txt_to_vcf, u"TXT转VCF", u"TXT to VCF"},
    {&W.page_vcf_to_excel, &W.btn_sider_vcf_to_excel, u"VCF转EXCEL", u"VCF to EXCEL"},
};

bool Is(const kit::EventArgs* evt, const char16_t* name) { return evt->nameFrom == name; }

}  // namespace

CMainDlg::CMainDlg(MainDlgWiring wiring) : MainDlgBase(u"LAYOUT:XML_MAINWND"), wiring_(std::move(wiring)) {
  // The id is only known at run time, so it cannot be a case label in ProcessWindowMessage. It is
  // 0 when registration fails, which is why it is tested there before the comparison.
  taskbarCreatedMsg_ = RegisterWindowMessageW(u"TaskbarCreated");
}

CMainDlg::~CMainDlg() {
  // Destroyed here, not by the base: WM_DESTROY then still reaches this
  // window's map (the drop target is revoked) while the pages exist.
  if (IsWindow()) DestroyWindow();
  tooltip_.DestroyWindow();
  // The processors (and the adapters and job contexts they own) point at the
  // settings objects, so they go first.
  currentProcessor_ = nullptr;
  processors_.clear();
  txtSettings_.reset();
  excelSettings_.reset();
  vcfSettings_.reset();
  // The settings objects were given bare pointers to these controls, so the controls go after
  // them.
  pageControls_.clear();
}

HWND CMainDlg::TipParent() const { return CMgrDlgStack::GetInstance().GetParentWnd(); }

void CMainDlg::OnCreate() {
  // Needs OLE initialised on this thread. A failure is told to the user, but the window goes on
  // without taking drops.
  HRESULT hr = ::RegisterDragDrop(m_hWnd, GetDropTargetDispatcher());
  if (FAILED(hr)) seams::ShowMessageBox(nullptr, u"Error:主窗口无法注册拖拽", u"提示", MB_OK);
}

void CMainDlg::OnInitDialog() {
  // A connection nobody made would leave its menu or button silently dead.
  if (const char16_t* missing = wiring_.FirstMissing()) {
    ReportMissing(missing);
    return;
  }
  captionPart_ = FindChildByName(W.part_caption);
  bottomPart_ = FindChildByName(W.part_bottom);
  AddPart(captionPart_);
  AddPart(bottomPart_);
  CreateParts();

  trayElement_ = FindChildByName(W.tray_ui);
  if (!trayElement_) {
    seams::ShowMessageBox(nullptr, FormatString(u"Error:缺乏元素,%s", std::u16string(W.tray_ui)), u"提示", MB_OK);
    // Not initialised: nothing to save, so no question and no saving.
    PostQuitMessage(0);
    return;
  }
  // A failure has already posted the quit message, so there is nothing to do here but leave
  // initialised_ at 0.
  if (!CreatePagesAndProcessors()) return;
  if (tooltip_.CreateTipWindow()) {
    tooltip_.SendMessage(WM_INITDIALOG);
    tooltip_.ShowWindow(SW_HIDE);
  }
  RegisterLoadFailureTexts(GetLoadFailureRegistry());
  // Runs once the settings objects exist, and before InitPage, so that the processors set up their
  // pages with the loaded values in place.
  wiring_.loadSettings(*this);
  for (auto& processor : processors_) processor->InitPage();
  // Set last. After any earlier return it stays 0, so SwitchPage does nothing and OnClose quits
  // without asking or saving.
  initialised_ = 1;
}

void CMainDlg::CreateParts() {
  captionHandler_ = std::make_unique<SPartCaption>(this, captionPart_);
  bottomHandler_ = std::make_unique<SPartBottom>(this, bottomPart_);
  const std::pair<kit::SWindow*, std::pair<const char16_t*, ISCtrlPartHandler*>> parts[] = {
      {captionPart_, {u"LAYOUTGLOBAL:part_main_caption", captionHandler_.get()}},
      {bottomPart_, {u"LAYOUT:PART_BOTTOM", bottomHandler_.get()}},
  };
  for (const auto& [element, what] : parts) {
    // A null element or one of another class gives null here and is skipped; its handler then
    // exists but is never initialised by this loop.
    auto* part = dynamic_cast<SCtrlPart*>(element);
    if (!part) continue;
    // The layout must be loaded before the handler is set, because OnInit looks up widgets inside
    // the part.
    part->SetAttribute(u"src", what.first);
    // OnInit runs here: the caption's drives the start-up channel.
    part->SetPartHandler(what.second);
  }
}

void CMainDlg::OnTrayAnimation(bool start) {
  auto* tray = dynamic_cast<SShellNotifyIcon*>(trayElement_);
  if (!tray) return;
  if (start) tray->StartAnimation();
  else tray->StopAnimation();
}

bool CMainDlg::CreatePagesAndProcessors() {
  kit::SWindow* excelPage = FindChildByName(W.page_excel_to_vcf);
  kit::SWindow* txtPage = FindChildByName(W.page_txt_to_vcf);
  kit::SWindow* vcfPage = FindChildByName(W.page_vcf_to_excel);
  if (!excelPage || !txtPage || !vcfPage) {
    PostQuitMessage(0);
    return false;
  }
  // This order fixes the indexes used below: 0 TXT, 1 Excel, 2 vCard. It differs from the order of
  // processors_, which starts with Excel.
  for (kit::SWindow* page : {txtPage, excelPage, vcfPage})
    pageControls_.push_back(std::make_unique<WidgetPageControls>(page));
  txtSettings_ = std::make_unique<TxtToVcfConfigInfo>(pageControls_[0].get());
  excelSettings_ = std::make_unique<ExcelToVcfConfigInfo>(pageControls_[1].get());
  vcfSettings_ = std::make_unique<VcfToExcelConfigInfo>(pageControls_[2].get());
  const std::pair<MainPage, std::pair<kit::SWindow*, ConfigInfoBase*>> made[] = {
      {kPageExcelToVcf, {excelPage, excelSettings_.get()}},
      {kPageTxtToVcf, {txtPage, txtSettings_.get()}},
      {kPageVcfToExcel, {vcfPage, vcfSettings_.get()}},
  };
  for (const auto& [page, where] : made) {
    auto processor = wiring_.makeProcessor(page, where.first, m_hWnd, where.second);
    if (!processor) {
      // Processors made before this one stay in processors_, but with initialised_ still 0 no page
      // can be switched to.
      ReportMissing(u"makeProcessor");
      return false;
    }
    processors_.push_back(std::move(processor));
  }
  return true;
}

void CMainDlg::ReportMissing(const char16_t* what) {
  seams::ShowMessageBox(nullptr, FormatString(u"Error:缺乏元素,%s", std::u16string(what)), u"提示", MB_OK);
  PostQuitMessage(0);
}

void CMainDlg::BuildPageMaps() {
  // The widgets are looked up once. One that is not found is stored as null, so users of the map
  // test each pointer.
  if (!pages_.empty()) return;
  for (unsigned i = 0; i < std::size(kPages); ++i) {
    PageEntry entry;
    entry.page = FindChildByName(*kPages[i].pageName);
    if (kPages[i].sideButton) entry.sideButton = FindChildByName(*kPages[i].sideButton);
    pages_[i] = entry;
  }
}

void CMainDlg::ShowWelcome(bool show) {
  if (kit::SWindow* welcome = FindChildByName(W.page_welcome)) welcome->SetVisible(show);
  if (kit::SWindow* main = FindChildByName(W.page_main)) main->SetVisible(!show);
}

// Everything that can refuse the switch comes before the first visible change, so a refusal leaves
// the old page as it was. Going from page 1 to page 2 with files listed asks the user, clears the
// list, hides page 1, finds the processor whose window is pages_[2].page, shows it and checks only
// side button 2.
void CMainDlg::SwitchPage(unsigned page) {
  // The number is unsigned, so one comparison covers the range: with four pages, 4 and above are
  // refused. Choosing the page already shown does nothing, so its file list is kept.
  if (!initialised_ || page >= std::size(kPages) || page == currentPage_) return;
  BuildPageMaps();
  if (currentPage_ == kPageWelcome) {
    ShowWelcome(false);
  } else {
    if (currentProcessor_ && currentProcessor_->HasFiles()) {
      TipPromptText tip{u"提示", u"切换将清除当前列表文件",
                        std::u16string(u"是否确认切换至") + kPages[page].switchName + u"?", u"确定", u"取消"};
      if (ShowTipPrompt(TipParent(), tip) != kAnswerOk) return;
    }
    // The processor can still refuse after the user has agreed; the page then stays.
    if (currentProcessor_ && !currentProcessor_->ClearFileList()) return;
    if (kit::SWindow* shown = pages_[currentPage_].page) shown->SetVisible(false);
  }
  if (page == kPageWelcome) {
    ShowWelcome(true);
    currentProcessor_ = nullptr;
  } else {
    currentProcessor_ = nullptr;
    // Matched by page window and not by index, because processors_ has no entry for the home page:
    // page 1 is processors_[0].
    for (auto& processor : processors_) {
      if (processor->GetPageWindow() == pages_[page].page) currentProcessor_ = processor.get();
    }
    if (currentProcessor_) currentProcessor_->ShowPage();
    for (unsigned i = kPageExcelToVcf; i < std::size(kPages); ++i) {
      // Set for every side button, so the one of the page just left is unchecked in the same pass.
      if (kit::SWindow* button = pages_[i].sideButton) button->SetCheck(i == page);
    }
  }
  currentPage_ = page;
  // Reached only after a completed switch, so the report parameter keeps naming the page that is
  // shown.
  CReportParams::GetInstance()->SetParam(u"function_module", kPages[page].functionModule);
}

void CMainDlg::OnClose() {
  if (!initialised_) {
    PostQuitMessage(0);
    return;
  }
  TipPromptText tip{u"提示", u"是否关闭客户端", u"", u"确定", u"取消"};
  if (ShowTipPrompt(TipParent(), tip) != kAnswerOk) return;
  // Saved before the list is cleared. If ClearFileList then refuses, the window stays open with
  // the settings already written.
  wiring_.saveSettings(*this);
  if (currentProcessor_ && !currentProcessor_->ClearFileList()) return;
  PostQuitMessage(0);
}

void CMainDlg::OnUpdaterStarted() {
  // The updater replaces the program: no question, but the settings are kept
  // and no job goes on writing.
  if (initialised_) wiring_.saveSettings(*this);
  if (RunnableManager* manager = FindRunnableManager()) manager->CancelAll();
  PostQuitMessage(0);
}

void CMainDlg::OnSettingsCommand() {
  if (!initialised_ || wiring_.settingsDialog(TipParent()) != kAnswerOk) return;
  ShowTipPrompt(TipParent(), TipPromptText{u"提示", u"配置成功", u"", u"确定", u""});
  // Read after the dialog has closed, so each processor gets the name as the dialog left it before
  // its output combo is refreshed.
  const std::u16string name = GetOutputSettings().GetAttachDirName();
  for (auto& processor : processors_) {
    processor->SetAttachDirName(name);
    processor->RefreshOutputDirCombo();
  }
}

bool CMainDlg::OnCommand(UINT id) {
  switch (id) {
    case kCmdSettings:
      OnSettingsCommand();
      return true;
    case kCmdHide:
      ShowWindow(SW_HIDE);
      return true;
    case kCmdShowOrHide:
      if (::IsWindowVisible(m_hWnd)) ShowWindow(SW_HIDE);
      else BringWindowToFront(m_hWnd, HWND_TOP);
      return true;
    case kCmdExit:
      OnClose();
      return true;
    default:
      return false;  // the caption and bottom parts' own commands
  }
}

void CMainDlg::OnSize(UINT type) {
  if (!initialised_) return;
  kit::SWindow* maxButton = FindChildByName(W.btn_max);
  kit::SWindow* restoreButton = FindChildByName(W.btn_restore);
  if (!maxButton || !restoreButton) return;
  // Just one of the two buttons shows at a time. Other size types, such as minimising, match
  // neither branch and leave them as they were.
  if (type == SIZE_MAXIMIZED) {
    restoreButton->SetVisible(true, false);
    maxButton->SetVisible(false, false);
  } else if (type == SIZE_RESTORED) {
    restoreButton->SetVisible(false, false);
    maxButton->SetVisible(true, false);
  }
}

// These go through WM_SYSCOMMAND, so the buttons take the same path as the window's system menu.
void CMainDlg::Minimize() { SendMessage(WM_SYSCOMMAND, SC_MINIMIZE); }
void CMainDlg::Maximize() { SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE); }
void CMainDlg::Restore() { SendMessage(WM_SYSCOMMAND, SC_RESTORE); }

BOOL CMainDlg::_HandleEvent(kit::EventArgs* evt) {
  // A command from an unnamed widget cannot be matched by name, so it is treated like any other
  // event.
  const bool command = evt->GetID() == kit::EVT_CMD && !evt->nameFrom.empty();
  if (command) {
    // The caption buttons are tested before the page gets the event, so no page can take over
    // closing or sizing the window.
    if (Is(evt, W.btn_close)) return OnClose(), TRUE;
    if (Is(evt, W.btn_min)) return Minimize(), TRUE;
    if (Is(evt, W.btn_max)) return Maximize(), TRUE;
    if (Is(evt, W.btn_restore)) return Restore(), TRUE;
  }
  // The page sees every event of its widgets, not only commands: its output
  // combo's choice comes as a selection-changing event.
  if (currentPage_ != kPageWelcome && currentProcessor_ && currentProcessor_->_HandleEvent(evt)) return TRUE;
  if (!command) return MainDlgBase::_HandleEvent(evt);
  // The home page's button and the side bar's button lead to the same switch; SwitchPage tells the
  // two cases apart by currentPage_.
  if (Is(evt, W.btn_excel_to_vcf) || Is(evt, W.btn_sider_excel_to_vcf)) return SwitchPage(kPageExcelToVcf), TRUE;
  if (Is(evt, W.btn_txt_to_vcf) || Is(evt, W.btn_sider_txt_to_vcf)) return SwitchPage(kPageTxtToVcf), TRUE;
  if (Is(evt, W.btn_vcf_to_excel) || Is(evt, W.btn_sider_vcf_to_excel)) return SwitchPage(kPageVcfToExcel), TRUE;
  if (Is(evt, W.btn_back_welcome)) return SwitchPage(kPageWelcome), TRUE;
  return MainDlgBase::_HandleEvent(evt);
}

BOOL CMainDlg::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                    DWORD msgMapID) {
  // The handlers below can bring further messages into this window, such as while a prompt is
  // open, and those can change the flag. It is put back before the message goes on.
  const BOOL saved = IsMsgHandled();
  BOOL handled = TRUE;
  lResult = 0;
  switch (uMsg) {
    case WM_CREATE:
      OnCreate();
      // Left unhandled so that the base still does its own work for the message, as with the other
      // cases that clear the flag.
      handled = FALSE;
      break;
    case WM_INITDIALOG:
      OnInitDialog();
      handled = FALSE;
      break;
    case WM_CLOSE:
      OnClose();
      break;
    case WM_COMMAND:
      // Ids that OnCommand does not know stay unhandled and travel on. Command 4, posted by the
      // bottom part's update button, gets past this window that way.
      handled = HIWORD(wParam) == 0 && OnCommand(LOWORD(wParam));
      break;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam));
      handled = FALSE;  // the kit lays the window out again
      break;
    case WM_DESTROY:
      ::RevokeDragDrop(hWnd);
      handled = FALSE;
      break;
    default:
      handled = FALSE;
  }
  SetMsgHandled(saved);
  if (handled) return TRUE;
  if (RunnableManager* manager = FindRunnableManager()) {
    if (manager->HandleMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID)) return TRUE;
  }
  if (currentProcessor_ && currentProcessor_->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID))
    return TRUE;
  if (uMsg == kTrayAnimationMessage) {
    OnTrayAnimation(wParam == 1);
    lResult = 1;
    return TRUE;
  }
  if (taskbarCreatedMsg_ && uMsg == taskbarCreatedMsg_) {
    // Only top-level windows get the broadcast, not the tray's message-only one.
    if (auto* tray = dynamic_cast<SShellNotifyIcon*>(trayElement_)) tray->ReAddIcon();
    return TRUE;
  }
  if (uMsg == kUpdaterStartedMessage) {
    OnUpdaterStarted();
    return TRUE;
  }
  return MainDlgBase::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID);
}

CMainDlg* GetMainDlg(MainDlgWiring wiring) {
  // Later calls drop the wiring they were given; the first one stays in force.
  if (g_mainDlg) return g_mainDlg;
  g_mainDlg = new CMainDlg(std::move(wiring));
  if (!g_mainDlg->Create(nullptr)) {
    // No window, no loop to wait for: the program ends.
    PostQuitMessage(0);
    // The object is kept although it has no window, so FindMainDlg and later calls return it and
    // DeleteMainDlg still has to free it.
    return g_mainDlg;
  }
  // Set before WM_INITDIALOG, so that tasks for the main thread have a window to go to while the
  // pages are being built.
  CMainThreadDispatcher::GetInstance().SetWindow(g_mainDlg->m_hWnd);
  // Sent and not posted: OnInitDialog has finished before the window is centred and shown.
  g_mainDlg->SendMessage(WM_INITDIALOG);
  g_mainDlg->CenterWindow();
  g_mainDlg->ShowWindow(SW_SHOWNORMAL);
  return g_mainDlg;
}

CMainDlg* FindMainDlg() { return g_mainDlg; }

bool DeleteMainDlg() {
  if (!g_mainDlg) return false;
  // The pointer is cleared only afterwards, so FindMainDlg still returns the object while its
  // destructor runs.
  delete g_mainDlg;
  g_mainDlg = nullptr;
  return true;
}
