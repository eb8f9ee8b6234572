/*
 * Runs the steps both data-format dialogs go through, while the subclass supplies the file picker,
 * the loader and the second row. On opening, the stored copy is loaded if there is one; later a
 * chosen file takes the same way through LoadTemplate and then becomes the stored copy. The
 * subclass hands its header texts to ShowColumns, which fills the adapter behind the list.
 * Positions set before opening wait in pending_ until the first columns appear.
 */
#include "app/dialogs/config/DlgDataFormat.h"

#include <utility>

#include "app/dialogs/common/DialogText.h"
#include "controls/helpers/UrlOpen.h"
#include "controls/tooltips/SMgrTooltip.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/files/FolderHelpers.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/files/SpecialFolders.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"
#include "platform/kit/SListView.h"

namespace {
const names::WidgetNamesTable& N = names::WidgetNames;

// The string is never deleted, so no destructor runs for it at program exit.
std::u16string& DataFolderOverride() {
  static auto* folder = new std::u16string();
  return *folder;
}
}  // namespace

DlgDataFormat::DlgDataFormat()
    : SDlgBase(names::ResourceNames.LAYOUT.XML_OTHER_TO_VCF_CONFIG), adapter_(new DataFormatLvAdapter()) {}

DlgDataFormat::~DlgDataFormat() {
  // The manager outlives this member: it forgets the tip first.
  if (SMgrTooltip* mgr = GetMgrTooltip()) mgr->AttachTooltip(GetRoot(), nullptr, true);
  // Gives up the dialog's own reference from the constructor; the adapter is not deleted directly
  // because it is reference counted.
  adapter_->Release();
}

std::u16string DlgDataFormat::GetDataFolder() {
  // An override is used as it stands, without the subfolder added below.
  if (!DataFolderOverride().empty()) return DataFolderOverride();
  std::u16string folder;
  if (!GetCommonAppDataDir(folder)) return std::u16string();
  return folder + u"\\ZAVRO";
}

void DlgDataFormat::SetDataFolderForTesting(const std::u16string& folder) { DataFolderOverride() = folder; }

BOOL DlgDataFormat::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) {
  BOOL handled = SDlgBase::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
  if (msg == WM_INITDIALOG) {
    // The second row must be filled before OnInitDialog: loading a stored template applies it at
    // once, and that reads the header line or delimiter from this row.
    OnInitSecondRow();
    OnInitDialog();
  }
  return handled;
}

void DlgDataFormat::OnInitDialog() {
  if (SMgrTooltip* mgr = GetMgrTooltip())
    if (tooltip_.CreateTipWindow()) mgr->AttachTooltip(GetRoot(), &tooltip_, true);
  // The adapter is attached before a template is loaded, so that ShowColumns has a list to notify.
  if (auto* lv = FindChildByName2<kit::SListView>(N.lv_col_data)) lv->SetAdapter(adapter_);
  std::u16string copy = GetTemplateCopyPath();
  if (copy.empty()) {
    if (kit::SWindow* w = FindChildByName(N.part_selected_template)) w->SetVisible(false, true);
    if (kit::SWindow* w = FindChildByName(N.part_unselected_template)) w->SetVisible(true, true);
    // With no template loaded there is nothing to apply; a successful LoadTemplate enables the
    // button again.
    DisableSecondRowSave();
  } else if (LoadTemplate(copy)) {
    ShowSelected(copy);
  }
}

void DlgDataFormat::ShowSelected(const std::u16string& path) {
  if (kit::SWindow* w = FindChildByName(N.part_selected_template)) w->SetVisible(true, true);
  if (kit::SWindow* w = FindChildByName(N.part_unselected_template)) w->SetVisible(false, true);
  if (kit::SWindow* w = FindChildByName(N.text_file_path)) {
    std::u16string name = GetFileNamePart(path, false);
    // The label gets a shortened name, the tip the full one.
    w->SetWindowText(ShortenFileName(name));
    w->SetToolTipText(name);
  }
}

void DlgDataFormat::ShowColumns(const std::vector<std::u16string>& texts) {
  if (kit::SWindow* w = FindChildByName(N.part_lv)) w->SetVisible(true, true);
  std::vector<std::u16string> rows = TrimEmptyEnds(texts);
  // Applying the same header again keeps the choices made in the combos.
  if (!applied_ || rows != adapter_->GetTexts()) adapter_->SetColumns(rows);
  // Positions handed in by the caller are used for the first columns shown and then dropped;
  // otherwise they would overwrite the user's choices at each later apply.
  if (!pending_.empty()) {
    adapter_->SetPositions(pending_);
    pending_.clear();
  }
  // From here on the subclasses answer with the adapter's fields instead of those they were opened
  // with.
  applied_ = true;
  adapter_->notifyDataSetChanged();
}

void DlgDataFormat::EnableSaveIn(const char16_t* rowName, bool enable) {
  kit::SWindow* row = FindChildByName(rowName);
  // Searched inside the named row, so that a button of the same name in the other row is left
  // alone.
  if (kit::SWindow* save = row ? row->FindChildByName(N.btn_save_config) : nullptr) save->EnableWindow(enable, true);
}

void DlgDataFormat::OnChooseTemplate() {
  std::u16string chosen = ChooseTemplateFile();
  if (chosen.empty()) return;
  templatePath_ = chosen;
  if (!LoadTemplate(chosen)) return;
  // Reached only after loading succeeded, so a file that cannot be read as a template does not
  // push out the stored copy.
  ReplaceTemplateCopy(chosen);
  ShowSelected(chosen);
}

void DlgDataFormat::ReplaceTemplateCopy(const std::u16string& chosen) {
  // Looked up before the new file is written, since afterwards the search could find the new one
  // instead.
  std::u16string old = GetTemplateCopyPath();
  std::u16string folder = GetCopyFolder();
  std::u16string copy = folder + u"\\" + GetFileNamePart(chosen, false);
  if (IsSamePath(chosen, copy)) return;  // the stored copy itself was chosen
  std::string bytes;
  ReadFileToString(chosen, bytes);
  // Written beside and moved into place: the old copy stays until then.
  if (!CreateDirectoryTree(folder) || !WriteBytesToFile(copy, bytes.data(), bytes.size())) {
    ShowNotice(DlgText(u"template_copy_failed"));
    return;
  }
  // When both names are the same, the write has already replaced the old copy, and deleting it
  // would remove the new one.
  if (!old.empty() && !IsSamePath(old, copy)) DeleteFileW(old.c_str());
}

void DlgDataFormat::OpenTutorial() { OpenUrlOrDefault(m_hWnd, DlgText(u"data_format_tutorial_url"), u""); }

BOOL DlgDataFormat::_HandleEvent(kit::EventArgs* evt) {
  // The subclass sees each event first, because its row raises edit and combo events that the
  // command filter below would pass on to the base.
  if (OnSecondRowEvent(evt)) return TRUE;
  if (evt->GetID() != kit::EVT_CMD) return SDlgBase::_HandleEvent(evt);
  static const std::pair<const char16_t* const*, void (*)(DlgDataFormat&)> kHandlers[] = {
      {&N.btn_close, [](DlgDataFormat& d) { d.EndDialog(kAnswerClosed); }},
      {&N.btn_ok, [](DlgDataFormat& d) { d.EndDialog(kAnswerOk); }},
      {&N.btn_add_template, [](DlgDataFormat& d) { d.OnChooseTemplate(); }},
      {&N.btn_reselect, [](DlgDataFormat& d) { d.OnChooseTemplate(); }},
      {&N.btn_tutorial, [](DlgDataFormat& d) { d.OpenTutorial(); }},
      {&N.btn_save_config, [](DlgDataFormat& d) { d.ApplyTemplate(); }},
  };
  for (const auto& [name, handler] : kHandlers)
    if (evt->nameFrom == *name) {
      handler(*this);
      return TRUE;
    }
  return SDlgBase::_HandleEvent(evt);
}
