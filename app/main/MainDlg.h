// CMainDlg: the program's one main window on "LAYOUT:XML_MAINWND": caption
// and bottom parts, the home page and the work area with the side bar and
// the three conversion pages, and the tray element. It owns the pages'
// settings objects and processors, switches pages, carries out the menu
// commands, routes messages (11110 to the runnable manager before any page
// sees them) and runs the close request. User-interface thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/main/MainDlgBase.h"
#include "app/main/MainDlgWiring.h"
#include "app/pages/BlockProcessorBase.h"
#include "app/pages/WidgetPageControls.h"
#include "controls/parts/ISCtrlPartHandler.h"
#include "controls/tooltips/STooltip.h"
#include "controls/widgets/SShellNotifyIcon.h"
#include "engine/settings/ToVcfConfigInfo.h"
#include "engine/settings/VcfToExcelConfigInfo.h"

// Sent by the update check once the updater runs: close without asking.
constexpr UINT kUpdaterStartedMessage = 1165;
// wParam 1 starts the tray icon's animation, anything else stops it.
constexpr UINT kTrayAnimationMessage = 1155;

// Menu commands (WM_COMMAND, notification code 0).
enum MainCommand : UINT { kCmdSettings = 9, kCmdHide = 41, kCmdShowOrHide = 42, kCmdExit = 43 };

class CMainDlg : public MainDlgBase, public IFloatWindowHolder {
 public:
  explicit CMainDlg(MainDlgWiring wiring);
  ~CMainDlg() override;

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;

  // 0 home, 1 Excel to vCard, 2 TXT to vCard, 3 vCard to Excel.
  void SwitchPage(unsigned page);
  unsigned GetCurrentPage() const { return currentPage_; }
  BlockProcessorBase* GetCurrentProcessor() const { return currentProcessor_; }
  const std::vector<std::unique_ptr<BlockProcessorBase>>& GetProcessors() const { return processors_; }
  // The close request: confirm, save, clear the page shown, quit.
  void OnClose();
  void Minimize();
  void Maximize();
  void Restore();

  bool IsInitialised() const { return initialised_ != 0; }
  UINT GetTaskbarCreatedMessage() const { return taskbarCreatedMsg_; }
  kit::SWindow* GetTrayElement() const { return trayElement_; }
  ISCtrlPartHandler* GetCaptionHandler() const { return captionHandler_.get(); }
  ISCtrlPartHandler* GetBottomHandler() const { return bottomHandler_.get(); }
  // The floating ball a caller attached (the window never makes one); the
  // tray offers to show it again while it is hidden.
  HWND GetFloatWindow() const override { return floatWnd_; }
  void AttachFloatWindow(HWND flow) { floatWnd_ = flow; }
  // The file lists' cell tooltip (the list adapters attach it).
  STooltip& GetTooltip() { return tooltip_; }
  TxtToVcfConfigInfo* GetTxtSettings() const { return txtSettings_.get(); }
  ExcelToVcfConfigInfo* GetExcelSettings() const { return excelSettings_.get(); }
  VcfToExcelConfigInfo* GetVcfSettings() const { return vcfSettings_.get(); }

 private:
  struct PageEntry {
    kit::SWindow* page = nullptr;
    kit::SWindow* sideButton = nullptr;
  };

  void OnCreate();
  void OnInitDialog();
  bool CreatePagesAndProcessors();
  // A required part is missing: told at once, and the program ends.
  void ReportMissing(const char16_t* what);
  bool OnCommand(UINT id);
  void OnSettingsCommand();
  void OnSize(UINT type);
  void OnUpdaterStarted();
  void CreateParts();
  void OnTrayAnimation(bool start);
  void BuildPageMaps();
  void ShowWelcome(bool show);
  HWND TipParent() const;

  MainDlgWiring wiring_;
  int initialised_ = 0;
  UINT taskbarCreatedMsg_ = 0;
  kit::SWindow* trayElement_ = nullptr;
  kit::SWindow* captionPart_ = nullptr;
  kit::SWindow* bottomPart_ = nullptr;
  std::unique_ptr<ISCtrlPartHandler> captionHandler_;
  std::unique_ptr<ISCtrlPartHandler> bottomHandler_;
  HWND floatWnd_ = nullptr;  // the floating ball, when one is attached
  STooltip tooltip_{150};
  std::vector<std::unique_ptr<WidgetPageControls>> pageControls_;
  std::unique_ptr<TxtToVcfConfigInfo> txtSettings_;
  std::unique_ptr<ExcelToVcfConfigInfo> excelSettings_;
  std::unique_ptr<VcfToExcelConfigInfo> vcfSettings_;
  unsigned currentPage_ = kPageWelcome;
  BlockProcessorBase* currentProcessor_ = nullptr;
  std::vector<std::unique_ptr<BlockProcessorBase>> processors_;  // Excel, TXT, vCard
  std::map<unsigned, PageEntry> pages_;  // built on first use
};

// Makes the main window with its wiring, initialises, centres and shows it
// on the first call; later calls return it.
CMainDlg* GetMainDlg(MainDlgWiring wiring);
// The main window when it exists, else null.
CMainDlg* FindMainDlg();
// Deletes the main window; false when there was none.
bool DeleteMainDlg();
