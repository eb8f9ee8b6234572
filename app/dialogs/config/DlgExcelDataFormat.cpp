/*
 * Takes the column headers from one line of an Excel or CSV template. LoadTemplate reads the table
 * through a modal load dialog and keeps it, so ApplyTemplate can run again for another header line
 * without reading the file anew. The line number is typed by the user, cleaned up by
 * OnRowEditChanged while typing and checked against the table on apply. The caller gets the last
 * line applied with success, not the last one typed.
 */
#include "app/dialogs/config/DlgExcelDataFormat.h"

#include "app/dialogs/common/DialogText.h"
#include "app/dialogs/load/DlgLoadExcelTemplate.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "engine/charset/Charset.h"
#include "engine/jobs/LoadFailureRegistry.h"
#include "foundation/files/FilePicker.h"
#include "foundation/files/FolderHelpers.h"
#include "foundation/files/PathHelpers.h"
#include "foundation/text/FormatString.h"
#include "names/WidgetNames.h"
#include "platform/kit/SEdit.h"

namespace {
const names::WidgetNamesTable& N = names::WidgetNames;

// The cell's bytes are converted to UTF-16LE and then to a string. A cell that cannot be converted
// gives an empty text, so its column still has a row in the list. The row must lie within the
// table; ApplyTemplate checks that first.
std::u16string HeaderCellText(const ColumnTable& table, size_t column, size_t row) {
  std::string utf16;
  std::u16string text;
  std::string cell = table.GetConstColumn(column)[row].str();
  if (DetectAndConvertCharset(kCharsetUtf16Le, cell, utf16)) Utf16LeBytes2Unicode(utf16, text);
  return text;
}

// The leading digits' value, as the edit's text reads.
int32_t LeadingNumber(const std::u16string& text) {
  int32_t v = 0;
  for (char16_t c : text) {
    // Reading stops at the first other character, so "12a3" gives 12. The limit is tested before
    // each step, so v never passes 1000009 and cannot overflow.
    if (c < u'0' || c > u'9' || v > 100000) break;
    v = v * 10 + (c - u'0');
  }
  return v;
}
}  // namespace

DlgExcelDataFormat::DlgExcelDataFormat(HWND owner, const std::vector<int32_t>& fieldIds, int32_t headerLine)
    : owner_(owner), headerLine_(headerLine), fieldIds_(fieldIds), appliedLine_(headerLine) {
  SetPendingPositions(FieldIdsToPositions(fieldIds));
}

std::vector<int32_t> DlgExcelDataFormat::GetHeaderSels() const {
  // Before a template is applied the adapter has no rows, and its answer would wipe the page's
  // fields.
  return HasAppliedTemplate() ? adapter_->GetFieldIds() : fieldIds_;
}

std::u16string DlgExcelDataFormat::GetCopyFolder() const { return GetDataFolder() + u"\\template_excel"; }

std::u16string DlgExcelDataFormat::GetTemplateCopyPath() {
  std::vector<std::u16string> files;
  FindFilesRecursive(GetCopyFolder(), files);
  for (const std::u16string& f : files) {
    std::u16string ext = FindExtension(f);
    if (ext == u".xlsx" || ext == u".xls" || ext == u".csv") return f;
  }
  return std::u16string();
}

std::u16string DlgExcelDataFormat::ChooseTemplateFile() {
  std::vector<std::u16string> chosen;
  HRESULT hr = ShowFileOpenDialog(chosen, m_hWnd,
                                  {{u"EXCEL文件", u"*.xlsx;*.xls;*.csv"},
                                   {u"XLSX文件(*.xlsx)", u"*.xlsx"},
                                   {u"XLS文件(*.xls)", u"*.xls"},
                                   {u"CSV文件(*.csv)", u"*.csv"}},
                                  true, u"");
  // A cancelled or failed picker gives an empty path, which the base takes as "nothing chosen".
  return SUCCEEDED(hr) && !chosen.empty() ? chosen.front() : std::u16string();
}

bool DlgExcelDataFormat::LoadTemplate(const std::u16string& path) {
  ColumnTable table;
  {
    DlgLoadExcelTemplate load(owner_, path);
    load.DoModal(CMgrDlgStack::GetInstance().GetParentWnd());
    // Taken inside the block, since the load dialog is gone after it.
    table = load.GetLoadedTable();
  }
  // A template is no page import: its failures are not reported with one.
  GetLoadFailureRegistry().TakeFailures();
  // A table without columns counts as a failed load, and the table kept from before stays in use.
  if (table.ColumnCount() == 0) {
    ShowNotice(DlgText(u"template_load_failed"));
    return false;
  }
  EnableSaveIn(N.part_row2_excel, true);
  templateTable_ = std::move(table);
  // A header line outside the table is refused here, yet the template still counts as loaded: the
  // user can correct the line and apply again.
  ApplyTemplate();
  return true;
}

void DlgExcelDataFormat::DisableSecondRowSave() { EnableSaveIn(N.part_row2_excel, false); }

void DlgExcelDataFormat::OnInitSecondRow() {
  if (kit::SWindow* w = FindChildByName(N.part_row2_txt)) w->SetVisible(false, true);
  if (kit::SWindow* w = FindChildByName(N.part_row2_excel)) w->SetVisible(true, true);
  if (kit::SWindow* edit = FindChildByName(N.edit_row)) {
    // Muted, so that filling in the number is not treated as typing.
    edit->SetEventMute(true);
    edit->SetWindowText(FormatString(u"%d", headerLine_));
    edit->SetEventMute(false);
  }
}

void DlgExcelDataFormat::ApplyTemplate() {
  kit::SWindow* edit = FindChildByName(N.edit_row);
  // An empty field stands for the first line.
  if (edit && edit->GetWindowText().empty()) edit->SetWindowText(u"1");
  headerLine_ = edit ? LeadingNumber(edit->GetWindowText()) : headerLine_;
  if (templateTable_.ColumnCount() == 0) {
    ShowNotice(DlgText(u"template_missing"));
    return;
  }
  if (uint32_t(headerLine_ - 1) >= templateTable_.RowCount()) {
    ShowNotice(DlgText(u"header_line_out_of_range"));
    return;
  }
  std::vector<std::u16string> headers;
  for (size_t c = 0; c < templateTable_.ColumnCount(); ++c)
    headers.push_back(HeaderCellText(templateTable_, c, size_t(headerLine_ - 1)));
  ShowColumns(headers);
  // Set only after the columns are shown, so that GetLinePos matches the fields returned by
  // GetHeaderSels even if a later line is refused.
  appliedLine_ = headerLine_;
}

void DlgExcelDataFormat::OnRowEditChanged(kit::SWindow* edit) {
  std::u16string text = edit->GetWindowText();
  int32_t v = LeadingNumber(text);
  // The number is written back and compared with the text: "12" is left alone, while "012" and
  // "12a" both become "12".
  std::u16string decimal = FormatString(u"%d", v);
  if (decimal == text) {
    if (v == 0) decimal.clear();  // "0" is no line
    else return;
  }
  // Without muting, the new text would raise the change event again and call this method from
  // within itself.
  edit->SetEventMute(true);
  edit->SetWindowText(v == 0 ? std::u16string() : decimal);
  // Puts the caret after the last digit, so typing goes on at the end.
  if (auto* e = kit::sobj_cast<kit::SEdit>(edit)) e->SetSel(int(e->GetWindowText().size()), int(e->GetWindowText().size()));
  edit->SetEventMute(false);
}

bool DlgExcelDataFormat::OnSecondRowEvent(kit::EventArgs* evt) {
  if (evt->GetID() != kit::EVT_RE_NOTIFY || evt->nameFrom != N.edit_row) return false;
  if (static_cast<kit::EventRENotify*>(evt)->iNotify == kit::kEditNotifyChange) OnRowEditChanged(evt->sender);
  // The edit's other notifications end here too, without any action.
  return true;
}
