// OutputSettings: where the settings file lives and whether output files go
// into an extra folder named after the program. User-interface thread only.
#pragma once

#include <string>

class OutputSettings {
 public:
  OutputSettings() = default;

  // <all-users application data>\ZAVRO\ (ends in "\"); empty when the
  // system has no such folder. The start-up check and the settings file
  // both start from it.
  std::u16string GetDataFolderPath() const;
  // GetDataFolderPath() + "config.ini"; empty without a data folder.
  std::u16string GetConfigFilePath() const;
  // The program title while the attach folder is on, else empty.
  std::u16string GetAttachDirName() const;
  void SetAttachDir(bool on) { attach_dir_ = on; }
  bool HasAttachDir() const { return attach_dir_; }

 private:
  bool attach_dir_ = true;
};

// The process-wide settings, made on first use and never destroyed.
OutputSettings& GetOutputSettings();
