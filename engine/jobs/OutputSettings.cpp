/*
 * Builds the data folder path and derives the settings file path from it, an empty folder giving
 * an empty path. The attach folder name depends only on a flag.
 */
#include "engine/jobs/OutputSettings.h"

#include "foundation/files/PathHelpers.h"
#include "foundation/files/SpecialFolders.h"

std::u16string OutputSettings::GetDataFolderPath() const {
  std::u16string folder;
  if (!GetCommonAppDataDir(folder)) return {};
  NormalizeDirPath(folder);
  folder += u"ZAVRO";
  return NormalizeDirPath(folder);
}

std::u16string OutputSettings::GetConfigFilePath() const {
  std::u16string folder = GetDataFolderPath();
  return folder.empty() ? folder : folder + u"config.ini";
}

std::u16string OutputSettings::GetAttachDirName() const {
  static const std::u16string kTitle = u"柏帆VCF转换器";
  return attach_dir_ ? kTitle : std::u16string();
}

OutputSettings& GetOutputSettings() {
  // Held by pointer, so no destructor runs at exit.
  static OutputSettings* settings = new OutputSettings();
  return *settings;
}
