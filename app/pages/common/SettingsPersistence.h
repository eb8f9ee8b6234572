// The pages' settings and the attach-folder switch in config.ini: read once
// when the main window starts, written when the user confirms closing.
#pragma once

#include <string>

class CMainDlg;

// An empty path takes OutputSettings::GetConfigFilePath.
void LoadSettings(CMainDlg& main, const std::u16string& path = {});
// False when a value could not be written (the user has been told once).
bool SaveSettings(CMainDlg& main, const std::u16string& path = {});
