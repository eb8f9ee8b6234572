// Files dragged onto a page as from the shell: the test support's drag
// source, another program in the same prefix, starts an OLE drag of a text
// file; the real mouse carries it onto the TXT page's list and lets go, and
// the file's row appears.
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/journey/JourneyApp.h"
#include "tests/support/journey/RealInput.h"
#include "tests/journeys/JourneySteps.h"

namespace {

using journey::JourneyApp;
using journey::UiMap;
using DragDropJourney = journeys::JourneyTest;

// Where the drag source shows its window, clear of the program's.
constexpr POINT kSourceAt{20, 900};

std::u16string DragSourceProgram() {
  char16_t path[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(u"ZAVRO_JOURNEY_DRAG_SOURCE", path, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::u16string(path, n) : std::u16string();
}

TEST_F(DragDropJourney, AFileDraggedOntoThePageIsListed) {
  ASSERT_TRUE(testsupport::WriteUnixFile(files_.File("people.txt"), "姓,名,手机\r\n王,五,13900000005\r\n"));
  const std::u16string source = DragSourceProgram();
  ASSERT_FALSE(source.empty()) << "ZAVRO_JOURNEY_DRAG_SOURCE names no drag source (run through scripts/journeys.sh)";

  JourneyApp app("drag_drop");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(journeys::OpenPage(app, u"btn_txt_to_vcf"));
  const std::optional<journey::UiElement> list = app.WaitShown(u"part_drop_file");
  ASSERT_TRUE(list);

  std::u16string command = u"\"" + source + u"\" " + testsupport::ToUtf16(std::to_string(kSourceAt.x)) + u" " +
                           testsupport::ToUtf16(std::to_string(kSourceAt.y)) + u" \"" +
                           files_.WindowsFile("people.txt") + u"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(source.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      << "cannot start the drag source: error " << GetLastError();
  CloseHandle(pi.hThread);
  HWND window = nullptr;
  for (int i = 0; i < 200 && !(window = FindWindowW(u"ZavroJourneyDragSource", nullptr)); ++i) Sleep(50);
  ASSERT_TRUE(window) << "the drag source shows no window";
  Sleep(300);
  app.Shot("drag_source");

  RECT from{};
  GetWindowRect(window, &from);
  journey::Drag(POINT{(from.left + from.right) / 2, (from.top + from.bottom) / 2}, list->ScreenCentre());
  DWORD code = DWORD(-1);
  if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else TerminateProcess(pi.hProcess, 3);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(code, 0u) << "the drag did not end in a drop (1: cancelled, -1: still running)";

  EXPECT_TRUE(app.WaitFor("the dropped file's row", [](const UiMap& map) {
    const journey::UiWindow* main = map.Window(u"XML_MAINWND");
    if (!main || !IsWindowEnabled(main->hwnd)) return false;
    for (const journey::UiElement* e : main->FindAll(u"file_name"))
      if (e->Shown() && e->text == u"people.txt") return true;
    return false;
  }, 30000));
  app.Shot("dropped");
  EXPECT_TRUE(journeys::CloseProgram(app));
}

}  // namespace
