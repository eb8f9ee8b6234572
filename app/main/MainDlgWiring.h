// What the main window takes from the parts of the program built on top of
// it: the page processors, the settings file and the settings dialog. Every
// member is required: the one constructor names them all, and the main
// window refuses to start when one is empty. The program makes its wiring
// in MakeProgramWiring.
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

struct MainDlgWiring {
  // The processor of page 1-3 (page window, main window, the page's settings).
  using ProcessorFactory = std::function<std::unique_ptr<BlockProcessorBase>(
      MainPage page, kit::SWindow* pageWnd, HWND owner, ConfigInfoBase* settings)>;
  using SettingsFile = std::function<void(CMainDlg& main)>;
  // Runs the settings dialog modally over parent; its answer (a DialogAnswer).
  using SettingsDialog = std::function<int(HWND parent)>;

  MainDlgWiring(ProcessorFactory makeProcessor, SettingsFile loadSettings, SettingsFile saveSettings,
                SettingsDialog settingsDialog)
      : makeProcessor(std::move(makeProcessor)),
        loadSettings(std::move(loadSettings)),
        saveSettings(std::move(saveSettings)),
        settingsDialog(std::move(settingsDialog)) {}

  // The name of the first empty member; null when every one is set.
  const char16_t* FirstMissing() const {
    if (!makeProcessor) return u"makeProcessor";
    if (!loadSettings) return u"loadSettings";
    if (!saveSettings) return u"saveSettings";
    if (!settingsDialog) return u"settingsDialog";
    return nullptr;
  }

  ProcessorFactory makeProcessor;
  SettingsFile loadSettings;
  SettingsFile saveSettings;
  SettingsDialog settingsDialog;
};
