/*
 * Takes the column headers from the first line of a text template, split at a delimiter the user
 * picks. LoadTemplate keeps the text, so ApplyTemplate can split it again with another delimiter
 * without reading the file anew. The delimiter comes from a combo with comma, tab and a custom
 * entry, the last read from an edit that is visible only for it. The caller gets the delimiter of
 * the last successful split, or its own if there was none.
 */
#include "app/dialogs/config/DlgTxtDataFormat.h"

#include "app/dialogs/common/DialogText.h"
#include "app/dialogs/load/DlgLoadTxt.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/widgets/SComboBoxEx.h"
#include "engine/jobs/LoadFailureRegistry.h"
#include "engine/readers/TxtTableReader.h"
#include "foundation/files/FilePicker.h"
#include "foundation/files/FolderHelpers.h"
#include "foundation/files/PathHelpers.h"
#include "names/WidgetNames.h"

namespace {
const names::WidgetNamesTable& N = names::WidgetNames;
// The combo item for a delimiter typed by hand; items 0 and 1 are comma and tab.
constexpr int kCustomItem = 2;
}  // namespace

DlgTxtDataFormat::DlgTxtDataFormat(HWND owner, const std::vector<int32_t>& fieldIds, char16_t delimiter)
    : owner_(owner), delimiter_(delimiter), fieldIds_(fieldIds) {
  SetPendingPositions(FieldIdsToPositions(fieldIds));
}

std::pair<std::vector<int32_t>, char16_t> DlgTxtDataFormat::GetHeaderSelsAndDelimiter() const {
  // Fields and delimiter change together in ApplyTemplate, so the pair returned belongs to the
  // same split.
  return {HasAppliedTemplate() ? adapter_->GetFieldIds() : fieldIds_, delimiter_};
}

std::u16string DlgTxtDataFormat::GetCopyFolder() const { return GetDataFolder() + u"\\template_txt"; }

std::u16string DlgTxtDataFormat::GetTemplateCopyPath() {
  std::vector<std::u16string> files;
  const std::u16string folder = GetCopyFolder();
  FindFilesRecursive(folder, files);
  for (const std::u16string& f : files) {
    std::u16string parent;
    // The search also goes into subfolders, but only a file lying directly in the copy folder
    // counts as the stored copy.
    if (FindExtension(f) == u".txt" && GetParentDir(f, parent) && IsSamePath(parent, folder)) return f;
  }
  return std::u16string();
}

std::u16string DlgTxtDataFormat::ChooseTemplateFile() {
  std::vector<std::u16string> chosen;
  HRESULT hr = ShowFileOpenDialog(chosen, m_hWnd, {{u"TXT文件(*.txt)", u"*.txt"}}, true, u"");
  return SUCCEEDED(hr) && !chosen.empty() ? chosen.front() : std::u16string();
}

bool DlgTxtDataFormat::LoadTemplate(const std::u16string& path) {
  std::vector<LoadedText> loaded;
  {
    DlgLoadTxt load(owner_, {path}, {}, DlgText(u"load_reading_template"), DlgText(u"load_reading_template_label"));
    load.DoModal(CMgrDlgStack::GetInstance().GetParentWnd());
    loaded = load.TakeLoadedFiles();
  }
  // A template is no page import: its failures are not reported with one.
  GetLoadFailureRegistry().TakeFailures();
  const LoadedText* first = nullptr;
  for (const LoadedText& t : loaded)
    if (!t.text.empty()) {
      first = &t;
      break;
    }
  // Without any text the template kept from before stays in use.
  if (!first) {
    ShowNotice(DlgText(u"template_load_failed"));
    return false;
  }
  EnableSaveIn(N.part_row2_txt, true);
  // Copied out, because first points into the local list.
  templateText_ = first->text;
  // A missing or unfit delimiter is refused here, yet the load still succeeds: the user can pick
  // another one and apply again.
  ApplyTemplate();
  return true;
}

void DlgTxtDataFormat::DisableSecondRowSave() { EnableSaveIn(N.part_row2_txt, false); }

void DlgTxtDataFormat::OnInitSecondRow() {
  if (kit::SWindow* w = FindChildByName(N.part_row2_txt)) w->SetVisible(true, true);
  if (kit::SWindow* w = FindChildByName(N.part_row2_excel)) w->SetVisible(false, true);
  auto* combo = FindChildByName2<SComboBoxEx>(N.cbx_delimiter_type);
  kit::SWindow* edit = FindChildByName(N.edit_delimiter);
  // Without a delimiter from the caller the row stays as the layout made it.
  if (!combo || delimiter_ == 0) return;
  combo->SetEventMute(true);
  // A ';' selects the custom item, and the edit below then shows ";".
  combo->SetCurSel(delimiter_ == u',' ? 0 : delimiter_ == u'\t' ? 1 : kCustomItem);
  combo->SetEventMute(false);
  if (delimiter_ != u',' && delimiter_ != u'\t' && edit) {
    edit->SetWindowText(std::u16string(1, delimiter_));
    edit->SetVisible(true, true);
  }
}

char16_t DlgTxtDataFormat::GetDelimiter() const {
  // The lookup is not const, hence the cast; nothing in the dialog is changed.
  auto* combo = const_cast<DlgTxtDataFormat*>(this)->FindChildByName2<SComboBoxEx>(N.cbx_delimiter_type);
  int sel = combo ? combo->GetCurSel() : 0;
  if (sel == 0) return u',';
  if (sel == 1) return u'\t';
  kit::SWindow* edit = const_cast<DlgTxtDataFormat*>(this)->FindChildByName(N.edit_delimiter);
  // Only the first character counts, so "||" splits at '|'. An empty edit gives 0, which
  // ApplyTemplate refuses.
  return edit && !edit->GetWindowText().empty() ? edit->GetWindowText()[0] : u'\0';
}

void DlgTxtDataFormat::ApplyTemplate() {
  if (templateText_.empty()) {
    ShowNotice(DlgText(u"template_text_empty"));
    return;
  }
  char16_t d = GetDelimiter();
  if (d == 0) {  // splitting at the character 0 would give one cell
    ShowNotice(DlgText(u"delimiter_missing"));
    return;
  }
  std::vector<std::u16string> cells;
  if (!SplitFirstLine(templateText_, d, cells) || cells.empty()) {
    ShowNotice(DlgText(u"template_split_failed"));
    return;
  }
  // Stored only after the split worked, so a refused try leaves the earlier delimiter for the
  // caller.
  delimiter_ = d;
  ShowColumns(cells);
}

bool DlgTxtDataFormat::OnSecondRowEvent(kit::EventArgs* evt) {
  if (evt->GetID() != kit::EVT_CB_SELCHANGING || evt->nameFrom != N.cbx_delimiter_type) return false;
  auto* e = static_cast<kit::EventCBSelChanging*>(evt);
  // Uses the selection carried by the event, since the combo itself may still report the old one
  // while it is changing.
  if (kit::SWindow* edit = FindChildByName(N.edit_delimiter)) edit->SetVisible(e->nNewSel == kCustomItem, true);
  return true;
}
