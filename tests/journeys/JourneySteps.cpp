/*
 * Drives the program's windows through a JourneyApp and reports by return value whether a step
 * worked, so steps can be chained with && or put in ASSERT_TRUE. A typical step clicks an element
 * of a named window, then polls the UI map until the effect shows. Steps build on each other: a
 * page is opened, files are added, the data format is set, the conversion runs, its result is
 * closed, and the program is closed last. Other helpers write and read the journey's files, or
 * compare the desktop's windows before and after a click to find what the shell opened.
 */
#include "tests/journeys/JourneySteps.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "foundation/files/FolderHelpers.h"
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/RealInput.h"

namespace journeys {

std::u16string MakeFolder(const testsupport::UnixTempFolder& files, const std::string& name) {
  std::u16string path = files.WindowsFile(name);
  // The result is not looked at: a folder that exists already is fine, and the path comes back
  // either way.
  CreateDirectoryW(path.c_str(), nullptr);
  return path;
}

std::vector<std::u16string> FilesBelow(const std::u16string& folder, const std::u16string& ext) {
  std::vector<std::u16string> all, found;
  FindFilesRecursive(folder, all);
  // The length test comes first because the sizes are unsigned: for a name shorter than ext the
  // subtraction would wrap. The comparison is case-sensitive, so ".vcf" does not match "A.VCF".
  for (const std::u16string& f : all)
    if (f.size() >= ext.size() && f.compare(f.size() - ext.size(), ext.size(), ext) == 0) found.push_back(f);
  return found;
}

bool WriteContactsCsv(const std::string& unixPath, size_t rows) {
  std::string out = "\xEF\xBB\xBF姓,名,手机\r\n";
  // A row takes 21 bytes plus the digits of i, so 28 fits up to seven digits; longer rows just let
  // the string grow.
  out.reserve(out.size() + rows * 28);
  char line[64];
  for (size_t i = 0; i < rows; ++i) {
    // Row 12 becomes "张12,三,13000000012", so the name and number tell rows apart. Even a 20-digit
    // i needs 52 bytes, so the line is not cut and n is its true length.
    const int n = std::snprintf(line, sizeof line, "张%zu,三,13%09zu\r\n", i, i);
    out.append(line, size_t(n));
  }
  return testsupport::WriteUnixFile(unixPath, out);
}

int RowPercent(const journey::UiMap& map, long row) {
  // RowText gives an empty string for a missing or hidden cell, which ends in -1 like any text
  // without a closing percent sign.
  const std::u16string text = RowText(map, u"text_process", row);
  if (text.empty() || text.back() != u'%') return -1;
  int v = 0;
  for (char16_t c : text.substr(0, text.size() - 1)) {
    if (c < u'0' || c > u'9') return -1;
    // For "37%" v goes 0, 3, 37.
    v = v * 10 + (c - u'0');
  }
  return v;
}

bool OpenPage(journey::JourneyApp& app, std::u16string_view tile) {
  if (!app.ClickIn(u"XML_MAINWND", tile)) return false;
  // The add button showing is the sign that the page is up. The picture is taken whether or not it
  // came, so a failed wait leaves one too.
  const bool shown = app.WaitShown(u"btn_add_file").has_value();
  app.Shot("page");
  return shown;
}

std::u16string RowText(const journey::UiMap& map, std::u16string_view element, long row) {
  const journey::UiWindow* main = map.Window(u"XML_MAINWND");
  const journey::UiElement* e = main ? main->Find(element, row) : nullptr;
  // An empty result can also mean a shown element without text, as in a row still pending.
  return e && e->Shown() ? e->text : std::u16string();
}

int ListedRows(const journey::UiMap& map) {
  const journey::UiWindow* main = map.Window(u"XML_MAINWND");
  // A modal dialog disables the main window. Since -1 equals no row count, a wait for 0 rows
  // cannot succeed while a question still covers the list.
  if (!main || !IsWindowEnabled(main->hwnd)) return -1;
  int rows = 0;
  for (const journey::UiElement* e : main->FindAll(u"file_name")) rows += e->Shown();
  return rows;
}

std::string SettingsText(const std::u16string& path) {
  const std::string bytes = testsupport::ReadFileBytes(path);
  // FF FE is the UTF-16LE byte order mark; without it the bytes are returned unconverted.
  if (bytes.size() < 2 || bytes[0] != '\xff' || bytes[1] != '\xfe') return bytes;
  std::u16string wide;
  // Low byte first: 2D 4E gives 0x4E2D. The unsigned casts keep bytes from 0x80 up from being
  // sign-extended into the other half, and an odd last byte is dropped.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    wide += char16_t(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return testsupport::ToUtf8(wide);
}

bool AddFile(journey::JourneyApp& app, const std::u16string& path, const std::u16string& shownName,
             DWORD timeoutMs) {
  if (!app.ClickIn(u"XML_MAINWND", u"btn_add_file") || !app.AnswerFilePicker(path, false)) return false;
  // The wait goes by the shown name alone, so a file of that name must not be listed already.
  const bool listed = app.WaitFor("the row of " + testsupport::ToUtf8(shownName), [&](const journey::UiMap& map) {
    const journey::UiWindow* main = map.Window(u"XML_MAINWND");
    if (!main || !IsWindowEnabled(main->hwnd)) return false;  // a modal dialog is still up
    for (const journey::UiElement* e : main->FindAll(u"file_name"))
      if (e->Shown() && e->text == shownName) return true;
    return false;
  }, timeoutMs);
  app.Shot("file_added");
  return listed;
}

bool OpenDataFormat(journey::JourneyApp& app) {
  if (!app.ClickIn(u"XML_MAINWND", u"btn_config") || !app.WaitWindow(u"XML_OTHER_TO_VCF_CONFIG")) return false;
  app.Shot("data_format");
  return true;
}

bool ChooseTemplate(journey::JourneyApp& app, const std::u16string& path, long lastRow, const std::u16string& lastCell) {
  if (!app.ClickIn(u"XML_OTHER_TO_VCF_CONFIG", u"btn_add_template") || !app.AnswerFilePicker(path, false)) return false;
  // lastRow counts from 0: for the header 姓,名,手机 callers pass 2 and 手机. The dialog must also be
  // enabled again, or the clicks that follow would not reach it. dlg is not null where it is used
  // last, because last is found through it.
  const bool shown = app.WaitFor("the template's columns", [&](const journey::UiMap& map) {
    const journey::UiWindow* dlg = map.Window(u"XML_OTHER_TO_VCF_CONFIG");
    const journey::UiElement* last = dlg ? dlg->Find(u"col_data", lastRow) : nullptr;
    return last && last->Shown() && last->text == lastCell && IsWindowEnabled(dlg->hwnd);
  });
  app.Shot("template_columns");
  return shown;
}

bool MapColumns(journey::JourneyApp& app, const std::vector<std::u16string>& fields) {
  // Field i goes to row i, so fields must follow the template's column order. The first failure
  // stops the loop and leaves the earlier choices made.
  for (size_t row = 0; row < fields.size(); ++row)
    if (!app.ChooseInCombo(u"cbx_type", fields[row], long(row))) return false;
  app.Shot("columns_mapped");
  return true;
}

bool SetUpDataFormat(journey::JourneyApp& app, const std::u16string& templatePath, long lastRow,
                     const std::u16string& lastCell, const std::vector<std::u16string>& fields) {
  // The chain stops at the first step that fails. Waiting for the dialog to go matters because the
  // next steps click in the main window.
  return OpenDataFormat(app) && ChooseTemplate(app, templatePath, lastRow, lastCell) && MapColumns(app, fields) &&
         app.ClickIn(u"XML_OTHER_TO_VCF_CONFIG", u"btn_ok") && app.WaitWindowGone(u"XML_OTHER_TO_VCF_CONFIG");
}

bool PrepareBigCsv(journey::JourneyApp& app, const testsupport::UnixTempFolder& files, const std::string& name,
                   size_t rows) {
  // The folder has to exist before the csv is written into it. The template is the same csv with 0
  // rows, so just its header.
  MakeFolder(files, "in");
  if (!WriteContactsCsv(files.File("in/" + name), rows) || !WriteContactsCsv(files.File("template.csv"), 0)) {
    ADD_FAILURE() << "cannot write " << name;
    return false;
  }
  // Loading takes about two seconds a million rows here.
  const DWORD loading = DWORD(60000 + rows / 1000 * 20);
  // For 16,000,000 rows the loading limit is 60000 + 16000 * 20 = 380000 ms; below 1000 rows the
  // division gives 0 and the minute alone remains.
  return OpenPage(app, u"btn_excel_to_vcf") &&
         AddFile(app, files.WindowsFile("in/" + name), testsupport::ToUtf16(name), loading) &&
         SetUpDataFormat(app, files.WindowsFile("template.csv"), 2, u"手机", {u"姓", u"名", u"电话（手机）"}) &&
         app.ChooseInCombo(u"cbx_out_file_path", u"源目录");
}

bool TickCombine(journey::JourneyApp& app) {
  // The click alone does not prove the tick, so the state is read back from the map.
  return app.ClickIn(u"XML_MAINWND", u"check_combine") &&
         app.WaitFor("\"合并为一个文件\" ticked", [](const journey::UiMap& map) {
           const journey::UiWindow* main = map.Window(u"XML_MAINWND");
           const journey::UiElement* check = main ? main->Find(u"check_combine") : nullptr;
           return check && check->Shown() && check->checked;
         });
}

bool Convert(journey::JourneyApp& app) {
  if (!app.ClickIn(u"XML_MAINWND", u"btn_batch_trans")) return false;
  // A job gets one minute. The dialog is left open, so CloseResult has to follow before the main
  // window is used again.
  const bool done = app.WaitWindow(u"XML_EXPORT_TIP", 60000).has_value();
  app.Shot("result");
  return done;
}

bool CloseResult(journey::JourneyApp& app) {
  return app.ClickIn(u"XML_EXPORT_TIP", u"btn_close") && app.WaitWindowGone(u"XML_EXPORT_TIP");
}

std::string OnlyFileBelow(const std::u16string& folder, const std::u16string& ext) {
  const std::vector<std::u16string> found = FilesBelow(folder, ext);
  // The failure does not end the test; the empty string returned then makes a caller's search for
  // expected texts fail as well.
  EXPECT_EQ(found.size(), 1u) << "files " << testsupport::ToUtf8(ext) << " below " << testsupport::ToUtf8(folder);
  return found.size() == 1 ? testsupport::ReadFileBytes(found.front()) : std::string();
}

void ExpectTexts(const std::string& output, const std::vector<std::string>& present,
                 const std::vector<std::string>& absent) {
  // Texts are plain substrings, so their order and number do not matter, and every miss is
  // reported, not just the first.
  for (const std::string& text : present) EXPECT_NE(output.find(text), std::string::npos) << text << " in\n" << output;
  for (const std::string& text : absent) EXPECT_EQ(output.find(text), std::string::npos) << text << " in\n" << output;
}

namespace {

// Handed to the window callback through its LPARAM: the two process ids to leave out, and the
// windows collected so far.
struct OtherWindows {
  DWORD skip[2];
  std::vector<HWND> found;
};

BOOL CALLBACK CollectOthers(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<OtherWindows*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  // Zeroed, so a window whose rectangle cannot be read has no size and is left out.
  RECT rc{};
  GetWindowRect(hwnd, &rc);
  // The desktop's own small windows (its tray) are no answer of the shell.
  if (pid != search->skip[0] && pid != search->skip[1] && IsWindowVisible(hwnd) && rc.right - rc.left > 200 &&
      rc.bottom - rc.top > 200)
    search->found.push_back(hwnd);
  // FALSE would end the enumeration early.
  return TRUE;
}

}  // namespace

std::vector<HWND> ShellWindows(const journey::JourneyApp& app) {
  OtherWindows search{{app.ProcessId(), GetCurrentProcessId()}, {}};
  // EnumWindows returns after the last callback, so the address of the local stays valid
  // throughout.
  EnumWindows(&CollectOthers, LPARAM(&search));
  return search.found;
}

HWND WaitNewShellWindow(const journey::JourneyApp& app, const std::vector<HWND>& before) {
  // Up to 300 rounds with 50 ms between them, about 15 seconds. The list in before must be taken
  // ahead of the click that opens the window, or the new window would count as old.
  for (int i = 0; i < 300; ++i, Sleep(50))
    for (HWND w : ShellWindows(app))
      if (std::find(before.begin(), before.end(), w) == before.end()) return w;
  return nullptr;
}

HWND WaitExplorerOf(const journey::JourneyApp& app, const std::vector<HWND>& before, const std::u16string& folder) {
  std::u16string name = folder;
  while (!name.empty() && name.back() == u'\\') name.pop_back();
  // "C:\a\in\" gives "in". Without a backslash npos + 1 wraps to 0 and the whole name is kept.
  name = name.substr(name.find_last_of(u'\\') + 1);
  std::vector<std::u16string> titles;
  for (int i = 0; i < 300; ++i, Sleep(50)) {
    // Cleared each round, so the failure message names just the windows of the last one.
    titles.clear();
    for (HWND w : ShellWindows(app)) {
      if (std::find(before.begin(), before.end(), w) != before.end()) continue;
      char16_t title[MAX_PATH] = {};
      GetWindowTextW(w, title, MAX_PATH);
      titles.push_back(title);
      if (titles.back().find(name) != std::u16string::npos) return w;
    }
  }
  std::string seen;
  for (const std::u16string& t : titles) seen += " \"" + testsupport::ToUtf8(t) + "\"";
  ADD_FAILURE() << "no explorer window of " << testsupport::ToUtf8(folder) << "; new shell windows:" << seen;
  return nullptr;
}

void CloseShellWindow(HWND window) {
  // Callers may pass on the null of a wait that found nothing.
  if (!window) return;
  RECT rc{};
  GetWindowRect(window, &rc);
  // The click activates the window, since Alt+F4 goes to whichever one is in front. With left 100,
  // right 900, top 50 and a caption of 22 it lands at (500, 63).
  journey::Click(POINT{(rc.left + rc.right) / 2, rc.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2});
  journey::PressKey(VK_F4, false, true);
  // Waits up to about 5 seconds; a window that is merely hidden counts as closed.
  for (int i = 0; i < 100 && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(50);
  EXPECT_FALSE(IsWindow(window) && IsWindowVisible(window)) << "the shell's window stayed open";
}

bool AskToClose(journey::JourneyApp& app) {
  if (!app.ClickIn(u"XML_MAINWND", u"btn_close")) return false;
  if (!app.WaitWindow(u"XML_DLG_TIP")) return false;
  app.Shot("close_question");
  // There is no wait for XML_DLG_TIP to go: during a job the busy tip comes up under the same
  // window name.
  return app.ClickIn(u"XML_DLG_TIP", u"btn_ok");
}

bool ClearList(journey::JourneyApp& app) {
  if (!app.ClickIn(u"XML_MAINWND", u"btn_del_all")) return false;
  // Other questions use the same window name, so the text is what tells that this one is up before
  // "btn_ok" is pressed.
  if (!app.WaitFor("the question before the list is emptied", [](const journey::UiMap& map) {
        const journey::UiWindow* tip = map.Window(u"XML_DLG_TIP");
        return tip && tip->ShowsText(u"是否从列表中移除所有文件");
      }))
    return false;
  app.Shot("clear_question");
  if (!app.ClickIn(u"XML_DLG_TIP", u"btn_ok")) return false;
  const bool emptied = app.WaitFor("the list emptied", [](const journey::UiMap& map) {
    const journey::UiWindow* main = map.Window(u"XML_MAINWND");
    const journey::UiElement* drop = main ? main->Find(u"part_drop_file") : nullptr;
    // The drop area alone is not enough: the question must be gone and the main window enabled, so
    // that the next click reaches the page.
    return main && IsWindowEnabled(main->hwnd) && !map.Window(u"XML_DLG_TIP") && drop && drop->Shown();
  });
  app.Shot("cleared");
  return emptied;
}

bool CloseProgram(journey::JourneyApp& app) {
  if (!AskToClose(app)) return false;
  // Exit code 0 within 30 seconds is the one result that passes. No step on the program can
  // follow.
  const int code = app.WaitForExit(30000);
  EXPECT_EQ(code, 0) << "the program did not end after the close was confirmed";
  return code == 0;
}

}  // namespace journeys
