// What the main window takes from the parts of the program built on top of
// it: the page processors, settings persistence and the settings dialog.
// Each is optional; the defaults give every page a plain processor, load and
// save nothing, and have no settings dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "app/pages/BlockProcessorBase.h"

class CMainDlg;
class ConfigInfoBase;

namespace kit {
class SWindow;
}

enum MainPage : unsigned { kPageWelcome = 0, kPageExcelToVcf = 1, kPageTxtToVcf = 2, kPageVcfToExcel = 3 };

struct MainDlgPlugins {
  // The processor of page 1-3 (page window, main window, the page's settings).
  using ProcessorFactory = std::function<std::unique_ptr<BlockProcessorBase>(
      MainPage page, kit::SWindow* pageWnd, HWND owner, ConfigInfoBase* settings)>;
  ProcessorFactory makeProcessor;
  std::function<void(CMainDlg& main)> loadSettings;
  std::function<void(CMainDlg& main)> saveSettings;
  // Runs the settings dialog modally; its answer (1 OK).
  std::function<int(HWND parent)> settingsDialog;
};

// Replaces the plug-ins (empty members take the defaults); returns the old.
MainDlgPlugins SetMainDlgPlugins(MainDlgPlugins plugins);
const MainDlgPlugins& GetMainDlgPlugins();
