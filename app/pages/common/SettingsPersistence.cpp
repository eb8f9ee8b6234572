/*
 * Carries the pages' settings between an ini file and the main window's settings objects, with one
 * section for each page and a global one for the attach-folder switch. The custom output folder
 * takes another path: it is kept by the run of the page's processor, not by the settings object.
 * Saving first reads the controls into the settings objects, then writes through Writer, which
 * remembers a failure. A page without a settings object is skipped in both directions. Keys,
 * sections and processor indexes must agree between LoadSettings and SaveSettings.
 */
#include "app/pages/common/SettingsPersistence.h"

#include "app/dialogs/common/DialogText.h"
#include "app/main/MainDlg.h"
#include "app/main/TipPrompt.h"
#include "app/pages/common/BlockProcessorCommon.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "engine/jobs/OutputSettings.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/settings/FileIni.h"

namespace {

// The page processors in the main window's order: Excel, TXT, vCard.
BlockProcessorCommon* Processor(CMainDlg& main, size_t index) {
  // Gives null when the list is too short or the processor is of another type, so callers test the
  // result.
  const auto& all = main.GetProcessors();
  return index < all.size() ? dynamic_cast<BlockProcessorCommon*>(all[index].get()) : nullptr;
}

// The ids are stored as one text joined by hyphens; what GetHeaderSels returns on saving must use
// the same separator.
std::vector<std::u16string> SplitIds(const CFileIni& ini, const std::u16string& key) {
  return ini.GetStringList(key, u"-");
}

// The Excel and TXT sections use the same keys, so the caller must select the section before this
// call.
void LoadToVcf(CFileIni& ini, ToVcfConfigInfo& s) {
  s.SetEncodeSel(ini.GetInt(u"encodeSel", 0));
  s.SetVersionSel(ini.GetInt(u"versionSel", 0));
  s.SetOutFormatSel(ini.GetInt(u"outFormatSel", 0));
  s.SetCombineCheck(ini.GetBool(u"combineCheck", false));
  s.SetHeaderCheck(ini.GetBool(u"headerCheck", true));
}

void LoadCustomDir(CFileIni& ini, BlockProcessorCommon* processor, const std::u16string& fallback) {
  if (processor) processor->GetRun().SetOutCustomDirText(ini.GetString(u"outCustomDir", fallback));
}

// Writes and remembers whether every value went in.
struct Writer {
  CFileIni& ini;
  bool ok = true;
  // The write stands before "&& ok" on purpose: turned round, the first failure would
  // short-circuit the later writes and their values would not be tried.
  void Str(const char16_t* key, const std::u16string& v) { ok = ini.SetString(key, v) && ok; }
  void Int(const char16_t* key, int32_t v) { ok = ini.SetInt(key, v) && ok; }
  void Bool(const char16_t* key, bool v) { ok = ini.SetBool(key, v) && ok; }
};

void SaveToVcf(Writer& w, const ToVcfConfigInfo& s) {
  w.Int(u"outFormatSel", s.GetOutFormatSel());
  w.Int(u"encodeSel", s.GetEncodeSel());
  w.Int(u"versionSel", s.GetVersionSel());
  w.Bool(u"combineCheck", s.GetCombineCheck());
  w.Bool(u"headerCheck", s.GetHeaderCheck());
  w.Str(u"headerSels", s.GetHeaderSels());
}

// Writes the combo index from the settings object and the folder text from the processor's run.
// Without a processor the folder key is not written.
void SaveTail(Writer& w, int32_t index, BlockProcessorCommon* processor) {
  w.Int(u"outCustomDirSel", index);
  if (processor) w.Str(u"outCustomDir", processor->GetRun().GetOutCustomDirText());
}

}  // namespace

void LoadSettings(CMainDlg& main, const std::u16string& path) {
  std::u16string desktop = CSysSpecialFolder::GetDesktopDirectoryPath();
  while (!desktop.empty() && desktop.back() == u'\\') desktop.pop_back();
  const std::u16string fallback = desktop.empty() ? u"[" : u"[" + desktop + u"]";
  CFileIni ini;
  ini.SetFilePath(path.empty() ? GetOutputSettings().GetConfigFilePath() : path);
  ini.SetSection(u"global");
  GetOutputSettings().SetAttachDir(ini.GetBool(u"hasAttachDir", true));

  if (ExcelToVcfConfigInfo* s = main.GetExcelSettings()) {
    ini.SetSection(u"excel_to_vcf");
    LoadToVcf(ini, *s);
    // linePos belongs to the Excel page alone, so it is read here and not in LoadToVcf.
    s->header_line = ini.GetInt(u"linePos", 1);
    s->SetHeaderSels(SplitIds(ini, u"headerSels"));
    s->output_folder_index = ini.GetInt(u"outCustomDirSel", 0);
    LoadCustomDir(ini, Processor(main, 0), fallback);
  }
  if (TxtToVcfConfigInfo* s = main.GetTxtSettings()) {
    ini.SetSection(u"txt_to_vcf");
    LoadToVcf(ini, *s);
    s->SetHeaderSels(SplitIds(ini, u"headerSels"));
    s->SetDelimiterText(ini.GetString(u"delimiter", u""));
    s->output_folder_index = ini.GetInt(u"outCustomDirSel", 0);
    LoadCustomDir(ini, Processor(main, 1), fallback);
  }
  if (VcfToExcelConfigInfo* s = main.GetVcfSettings()) {
    ini.SetSection(u"vcf_to_excel");
    s->SetOutFormatSel(ini.GetInt(u"outFormatSel", 0));
    s->SetHeaderCheck(ini.GetBool(u"headerCheck", true));
    s->SetCombineCheck(ini.GetBool(u"combineCheck", false));
    s->SetHeaderSels(SplitIds(ini, u"headerSels"));
    // Tested after the stored list has been applied, so it covers a missing list as well as one
    // that yields no ids. The vCard page then starts with the default fields.
    if (s->export_field_ids.empty()) s->SetSelectedFieldIds(DefaultExportFieldIds());
    s->output_folder_index = ini.GetInt(u"outCustomDirSel", 0);
    LoadCustomDir(ini, Processor(main, 2), fallback);
  }
}

bool SaveSettings(CMainDlg& main, const std::u16string& path) {
  // The controls hold the user's latest choices; without these calls the values from the last read
  // would be written.
  if (auto* s = main.GetTxtSettings()) s->ReadFromPage();
  if (auto* s = main.GetExcelSettings()) s->ReadFromPage();
  if (auto* s = main.GetVcfSettings()) s->ReadFromPage();
  CFileIni ini;
  ini.SetFilePath(path.empty() ? GetOutputSettings().GetConfigFilePath() : path);
  Writer w{ini};
  ini.SetSection(u"global");
  // Only whether there is an attach folder is stored, not its name; LoadSettings passes the flag
  // to SetAttachDir.
  w.Bool(u"hasAttachDir", !GetOutputSettings().GetAttachDirName().empty());
  if (const ExcelToVcfConfigInfo* s = main.GetExcelSettings()) {
    ini.SetSection(u"excel_to_vcf");
    SaveToVcf(w, *s);
    w.Int(u"linePos", s->header_line);
    SaveTail(w, s->output_folder_index, Processor(main, 0));
  }
  if (const TxtToVcfConfigInfo* s = main.GetTxtSettings()) {
    ini.SetSection(u"txt_to_vcf");
    SaveToVcf(w, *s);
    w.Str(u"delimiter", s->GetDelimiterText());
    SaveTail(w, s->output_folder_index, Processor(main, 1));
  }
  if (const VcfToExcelConfigInfo* s = main.GetVcfSettings()) {
    ini.SetSection(u"vcf_to_excel");
    w.Int(u"outFormatSel", s->GetOutFormatSel());
    w.Bool(u"combineCheck", s->GetCombineCheck());
    w.Bool(u"headerCheck", s->GetHeaderCheck());
    w.Str(u"headerSels", s->GetHeaderSels());
    SaveTail(w, s->output_folder_index, Processor(main, 2));
  }
  // Checked once after the last section, so several failed values lead to a single prompt, which
  // shows the path of the file.
  if (!w.ok)
    ShowTipPrompt(CMgrDlgStack::GetInstance().GetParentWnd(),
                  TipPromptText{DlgText(u"tip"), DlgText(u"page_settings_not_saved"), ini.GetFilePath(),
                                DlgText(u"confirm"), u""});
  return w.ok;
}
