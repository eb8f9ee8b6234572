// Steps several journeys take, each by real input on the real program.
#pragma once

#include <string>
#include <vector>

#include "tests/support/DataFolderFixture.h"
#include "tests/support/GTest.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/xlsx/XlsxFixture.h"

namespace journeys {

// Every journey starts from a data folder with an empty settings file (put
// back as it was afterwards) and a fresh folder for its files.
class JourneyTest : public ::testing::Test {
 protected:
  JourneyTest() { data_.Make(DataFolderFixture::State::kComplete); }
  DataFolderFixture data_;
  testsupport::UnixTempFolder files_;
};

// A folder made in the journey's folder; its Windows path.
std::u16string MakeFolder(const testsupport::UnixTempFolder& files, const std::string& name);

// A csv file of that many contacts (a header row 姓,名,手机 first) in the
// shape address books export; false when it could not be written.
bool WriteContactsCsv(const std::string& unixPath, size_t rows);
// The percent a row's state column shows ("37%" gives 37); -1 for none.
int RowPercent(const journey::UiMap& map, long row);

// Every file below the folder (a Windows path) whose name ends in ext.
std::vector<std::u16string> FilesBelow(const std::u16string& folder, const std::u16string& ext);

// From the home page, the tile that opens a page; true when the page shows.
bool OpenPage(journey::JourneyApp& app, std::u16string_view tile);
// "添加文件": the picker answered with the path, the row of the file waited
// for (as long as its loading may take).
bool AddFile(journey::JourneyApp& app, const std::u16string& path, const std::u16string& shownName,
             DWORD timeoutMs = 20000);
// The program's close button, the question answered "确定"; the tip that
// follows is left to the caller.
bool AskToClose(journey::JourneyApp& app);
// "清空列表" answered "确认"; true once the page shows its empty drop area.
bool ClearList(journey::JourneyApp& app);
// Closes the program as a user does and waits for it to end.
bool CloseProgram(journey::JourneyApp& app);
// "数据格式设置" opened from the page.
bool OpenDataFormat(journey::JourneyApp& app);
// In the open "数据格式设置": the template chosen in the picker, waited for
// until its last header cell shows; then each field chosen for the column
// of its row.
bool ChooseTemplate(journey::JourneyApp& app, const std::u16string& path, long lastRow, const std::u16string& lastCell);
bool MapColumns(journey::JourneyApp& app, const std::vector<std::u16string>& fields);
// All of "数据格式设置" in one: opened, the template chosen, the fields
// mapped, "确定".
bool SetUpDataFormat(journey::JourneyApp& app, const std::u16string& templatePath, long lastRow,
                     const std::u16string& lastCell, const std::vector<std::u16string>& fields);
// On the Excel page: a csv of that many contacts written into the
// journey's folder "in" as name, added, its columns mapped through a csv
// template, "源目录" chosen; ready to start.
bool PrepareBigCsv(journey::JourneyApp& app, const testsupport::UnixTempFolder& files, const std::string& name,
                   size_t rows);
// "合并为一个文件" ticked by a click, waited for until it shows so.
bool TickCombine(journey::JourneyApp& app);
// "开始转换", waited for until the success dialog shows; then its close button.
bool Convert(journey::JourneyApp& app);
bool CloseResult(journey::JourneyApp& app);
// The content of the one file below the folder with that extension; a
// failure and empty when there is not exactly one.
std::string OnlyFileBelow(const std::u16string& folder, const std::u16string& ext);
// Every text is in the output, none of the others is.
void ExpectTexts(const std::string& output, const std::vector<std::string>& present,
                 const std::vector<std::string>& absent);
// The shown windows of other processes than the program and the test
// (what the shell opens), and one that was not among them before, waited
// for; null when none came.
std::vector<HWND> ShellWindows(const journey::JourneyApp& app);
HWND WaitNewShellWindow(const journey::JourneyApp& app, const std::vector<HWND>& before);
// The explorer window of that folder (a Windows path): a new shell window
// whose title names the folder, waited for; null when none came.
HWND WaitExplorerOf(const journey::JourneyApp& app, const std::vector<HWND>& before, const std::u16string& folder);
// Closes such a window as a user does: a click on its caption, Alt+F4.
void CloseShellWindow(HWND window);
// The settings file as text (the program writes it in UTF-16LE).
std::string SettingsText(const std::u16string& path);
// The rows the page lists; -1 while a dialog is up over it.
int ListedRows(const journey::UiMap& map);
// The text shown by the named element of a list row (empty when none).
std::u16string RowText(const journey::UiMap& map, std::u16string_view element, long row);

}  // namespace journeys
