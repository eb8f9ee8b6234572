// The real program in a journey: started from the laid-out program folder
// (ZAVRO_JOURNEY_PROGRAM names zavro.exe there) with its UI map switched on,
// watched through the map and the system's window list, and driven only by
// real input (RealInput.h). Every step can leave a screenshot of the whole
// screen, the journey's own display.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/support/WinTestUtil.h"
#include "tests/support/journey/UiMapReader.h"

namespace journey {

class JourneyApp {
 public:
  // name: the journey's name, which its screenshots start with.
  explicit JourneyApp(std::string name);
  // A program still running is ended (closing it is the journey's job).
  ~JourneyApp();
  JourneyApp(const JourneyApp&) = delete;
  JourneyApp& operator=(const JourneyApp&) = delete;

  // Starts the program and waits for its main window; false when it did not
  // come up.
  bool Start();
  // Starts another instance (which should end at once) and returns its exit
  // code, -1 when it did not end in time.
  int StartSecondInstance(DWORD timeoutMs = 20000);
  bool Running() const;
  // For a failure's text: with which status the program ended, or nothing
  // while it runs.
  std::string Ended() const;
  // Waits for the program to end; its exit code, -1 on time-out.
  int WaitForExit(DWORD timeoutMs);
  DWORD ProcessId() const { return pid_; }

  UiMap Map() const { return UiMap::Read(mapFolder_); }
  // Polls the map until the test holds; on time-out a failure naming what
  // was awaited with what the map shows, and a screenshot.
  bool WaitFor(const std::string& what, const std::function<bool(const UiMap&)>& test, DWORD timeoutMs = 20000);
  // The shown element of that name (in that row), waited for.
  std::optional<UiElement> WaitShown(std::u16string_view name, long row = -1, DWORD timeoutMs = 20000);
  // The window made from that layout ("XML_EXPORT_TIP"), waited for.
  std::optional<UiWindow> WaitWindow(std::u16string_view name, DWORD timeoutMs = 20000);
  bool WaitWindowGone(std::u16string_view name, DWORD timeoutMs = 20000);
  // The element find picks, once two readings of the map a moment apart
  // show it at the same place and its host is the window under its middle:
  // a click then lands where the map says, also on a machine that paints
  // late (a list that rolls, a dialog still coming up).
  std::optional<UiElement> WaitSettled(const std::string& what,
                                       const std::function<const UiElement*(const UiMap&)>& find,
                                       DWORD timeoutMs = 20000);

  // A click in the middle of the shown, enabled element (in the topmost
  // window that has one, or in the window made from that layout, once that
  // window takes input).
  bool Click(std::u16string_view name, long row = -1);
  bool ClickIn(std::u16string_view window, std::u16string_view name, long row = -1);
  // A click on the shown element whose text is text (in the topmost window).
  bool ClickText(std::u16string_view text);
  // Opens the combo's drop-down by a click and clicks the row with that
  // text, rolling the wheel over the drop-down until the row shows; with
  // shown, waits until the combo shows the choice.
  bool ChooseInCombo(std::u16string_view combo, std::u16string_view item, long row = -1, bool shown = true);
  // Opens the menu with a click on the element and clicks its item.
  bool ChooseInMenu(std::u16string_view opener, std::u16string_view item);

  // The system's dialog the program shows (a real top-level window of its
  // process, not a kit host), waited for.
  HWND WaitSystemDialog(DWORD timeoutMs = 20000);
  // Such a dialog shown now, else null.
  HWND ShownSystemDialog() const;
  bool WaitSystemDialogGone(HWND dialog, DWORD timeoutMs = 20000);
  // Answers the shell's file or folder picker as a person does: the path
  // typed into its file-name box, then Enter; for a folder picker Wine
  // first goes into the folder, and Enter once more chooses it.
  bool AnswerFilePicker(const std::u16string& path, bool folder);

  // A screenshot of the screen: <shots>/journey_<name>_<nn>_<step>.png.
  void Shot(const std::string& step);
  const std::u16string& MapFolder() const { return mapFolder_; }

 private:
  std::string name_;
  int shot_ = 0;
  std::u16string program_;
  testsupport::TempFolder temp_;
  std::u16string mapFolder_;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
};

// The program's folder's zavro.exe as ZAVRO_JOURNEY_PROGRAM names it; empty
// when unset.
std::u16string JourneyProgram();

}  // namespace journey
