/*
 * Swaps the message box, tip and shell calls for recorders, then takes the program's real wiring
 * and replaces parts of it before the main window is made from it. The swaps come before the
 * start-up so that a box raised there is recorded too. Boxes and tips draw their answers from one
 * shared queue. TearDown ends the program first and puts the old handlers back last.
 */
#include "tests/app/startup/MainDlgFixture.h"

#include "app/startup/ProgramWiring.h"
#include "platform/kit/Events.h"

BOOL FakeProcessor::ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT&, DWORD) {
  if (msg >= WM_USER) messages.push_back(msg);
  return FALSE;
}

// The name is recorded whether or not the event is taken. An empty takeEvent claims nothing, not
// even an event whose own name is empty.
BOOL FakeProcessor::_HandleEvent(kit::EventArgs* evt) {
  events.push_back(evt->nameFrom);
  return !takeEvent.empty() && evt->nameFrom == takeEvent;
}

bool FakeProcessor::ClearFileList() {
  ++clearCount;
  if (busy) return false;
  files = false;
  return true;
}

void MainDlgTest::SetUp() {
  data.Make(DataFolderFixture::State::kComplete);
  oldBox_ = seams::SetMessageBoxForTesting([this](HWND, const std::u16string& text, const std::u16string& caption,
                                                  UINT type) {
    boxes.push_back({text, caption, type});
    return NextAnswer();
  });
  oldTip_ = SetTipPromptForTesting([this](HWND, const TipPromptText& tip) {
    tips.push_back(tip);
    // Runs before the answer is drawn, so the callback can still queue the answer this tip
    // returns.
    if (insideBox) insideBox();
    return NextAnswer();
  });
  oldShell_ = seams::SetShellExecuteForTesting(
      [this](HWND, const std::u16string&, const std::u16string& file, const std::u16string&, const std::u16string&,
             int) -> INT_PTR {
        opened.push_back(file);
        // ShellExecute reports success with a value above 32, so 42 passes as a successful launch.
        return 42;
      });
  // The real wiring with the pages and the settings file standing in: these
  // tests are of the main window as their caller.
  MainDlgWiring wiring = MakeProgramWiring();
  wiring.makeProcessor = [this](MainPage page, kit::SWindow* pageWnd, HWND owner, ConfigInfoBase*) {
    auto fake = std::make_unique<FakeProcessor>(page, pageWnd, owner);
    // Ownership goes to the caller; fakes keeps a plain pointer, valid only while that processor
    // lives.
    fakes.push_back(fake.get());
    return std::unique_ptr<BlockProcessorBase>(std::move(fake));
  };
  wiring.loadSettings = [this](CMainDlg&) { ++loads; };
  wiring.saveSettings = [this](CMainDlg&) { ++saves; };
  // The real dialog function is moved into the capture before the assignment replaces it, so the
  // wrapper can still call it.
  wiring.settingsDialog = [this, real = std::move(wiring.settingsDialog)](HWND parent) {
    ++settingsShown;
    return real(parent);
  };
  Rewire(wiring);
  startup.SetUp();
  BeforeMainWindow();
  main = GetMainDlg(std::move(wiring));
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->IsInitialised(), ExpectInitialised());
  // Not when the window quit at once: pumping would take its WM_QUIT.
  if (ExpectInitialised()) testsupport::PumpPending();
}

int MainDlgTest::NextAnswer() {
  if (answers_.empty()) return IDCANCEL;
  int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void MainDlgTest::TearDown() {
  startup.TearDown(0);
  // A WM_QUIT left in the thread's queue could end the next test's message loop.
  TakeQuit();
  seams::SetShellExecuteForTesting(std::move(oldShell_));
  SetTipPromptForTesting(std::move(oldTip_));
  seams::SetMessageBoxForTesting(std::move(oldBox_));
}

FakeProcessor* MainDlgTest::Fake(MainPage page) const {
  for (FakeProcessor* fake : fakes)
    if (fake->page == page) return fake;
  return nullptr;
}

BOOL MainDlgTest::Click(const char16_t* name) {
  kit::SWindow* sender = Find(name);
  kit::EventCmd evt(sender);
  evt.nameFrom = name;
  if (sender) evt.idFrom = sender->GetID();
  return main->_HandleEvent(&evt);
}

bool MainDlgTest::TakeQuit(int* code) {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
  if (code) *code = static_cast<int>(msg.wParam);
  return true;
}

bool MainDlgTest::Visible(const char16_t* name) const {
  kit::SWindow* w = Find(name);
  return w && w->IsVisible(true);
}

void MainDlgTest::ExpectStoppedAtStart(const std::u16string& text) {
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].caption, u"提示");
  EXPECT_TRUE(TakeQuit());
  EXPECT_TRUE(fakes.empty());
  EXPECT_EQ(loads, 0);
}
