// The program brought up in-process (the start-up's own set-up) with a main
// window whose page processors and settings file are recording stand-ins
// (the tests are of the main window as their caller), message boxes and tips
// answered from a script and the shell recorded. The settings dialog is the
// real one.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/main/MainDlg.h"
#include "app/main/TipPrompt.h"
#include "app/startup/AppStartup.h"
#include "platform/core/Seams.h"
#include "tests/support/DataFolderFixture.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

class FakeProcessor : public BlockProcessorBase {
 public:
  FakeProcessor(MainPage page, kit::SWindow* pageWnd, HWND owner) : BlockProcessorBase(pageWnd, owner), page(page) {}
  BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT&, DWORD) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;
  void InitPage() override { ++initCount; }
  bool HasFiles() const override { return files; }
  bool ClearFileList() override;
  void SetAttachDirName(const std::u16string& name) override { attachName = name; }
  void RefreshOutputDirCombo() override { ++refreshCount; }

  MainPage page;
  bool files = false;
  bool busy = false;  // a job runs: clearing is refused
  int clearCount = 0, initCount = 0, refreshCount = 0;
  std::u16string attachName = u"-";
  std::vector<UINT> messages;             // user messages it was offered
  std::vector<std::u16string> events;     // names of command events offered
  std::u16string takeEvent;               // handles events of this name
};

struct ShownBox {
  std::u16string text, caption;
  UINT type;
};

class MainDlgTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Between the kit's set-up and the main window.
  virtual void BeforeMainWindow() {}
  virtual bool ExpectInitialised() const { return true; }
  // The wiring the main window is made with, after the fixture's own.
  virtual void Rewire(MainDlgWiring&) {}

  // Answers for the next tips and message boxes (IDOK = 1, IDCANCEL = 2);
  // IDCANCEL when none.
  void Answer(std::initializer_list<int> answers) { answers_.insert(answers_.end(), answers); }
  FakeProcessor* Fake(MainPage page) const;
  // A command event from the named widget, through the window's event hook.
  BOOL Click(const char16_t* name);
  // True when a WM_QUIT waits in this thread's queue (and takes it).
  static bool TakeQuit(int* code = nullptr);
  kit::SWindow* Find(const char16_t* name) const { return main->FindChildByName(name); }
  bool Visible(const char16_t* name) const;
  // The start stopped with one message box of this text, the program ending
  // with no page made and no settings read.
  void ExpectStoppedAtStart(const std::u16string& text);

  DataFolderFixture data;
  AppStartup startup{GetModuleHandleW(nullptr)};
  CMainDlg* main = nullptr;
  std::vector<FakeProcessor*> fakes;
  std::vector<ShownBox> boxes;     // message boxes
  std::vector<TipPromptText> tips;  // questions and tips
  std::vector<std::u16string> opened;
  int loads = 0, saves = 0;
  int settingsShown = 0;  // the real settings dialog's runs
  // Runs inside a tip (a modal loop of its own), before it answers.
  std::function<void()> insideBox;

 private:
  std::deque<int> answers_;
  int NextAnswer();
  seams::MessageBoxFn oldBox_;
  TipPromptFn oldTip_;
  seams::ShellExecuteFn oldShell_;
};
