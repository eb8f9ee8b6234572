// The real main window with the real page processors, every dialog the
// pages open answered by the test: tips, pickers, load, merge and result
// dialogs, the shell.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "app/main/MainDlg.h"
#include "app/main/TipPrompt.h"
#include "app/pages/common/BlockProcessorCommon.h"
#include "app/pages/common/MclvAdapterCommon.h"
#include "app/pages/common/PageDialogs.h"
#include "app/startup/AppStartup.h"
#include "platform/core/FilePickerSeam.h"
#include "platform/core/Seams.h"
#include "tests/support/DataFolderFixture.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace kit {
class SItemPanel;
}

class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  BlockProcessorCommon* Processor(size_t index) const;
  // Shows the page (1 Excel, 2 TXT, 3 vCard) by a click on its tile on the
  // home page, else on its side button.
  BlockProcessorCommon* Open(unsigned page);
  // A click in the middle of the named widget of the shown page; false when
  // the page has none.
  BOOL Click(const char16_t* name);
  kit::SWindow* PageWidget(const char16_t* name) const;
  // The painted panel of a row of the shown page's list.
  kit::SItemPanel* RowPanel(int row) const;
  void PumpUntilIdle(MclvAdapterCommon* adapter);
  // On the TXT page shown: the file listed through "添加文件", one name
  // column without a header, written beside its input.
  void ListTxtToWriteBesideIt(const std::u16string& path);
  void Shot(const std::u16string& name);

  DataFolderFixture data;
  AppStartup startup{GetModuleHandleW(nullptr)};
  CMainDlg* main = nullptr;
  testsupport::TempFolder dir;
  std::vector<TipPromptText> tips;
  std::deque<int> answers;
  std::vector<std::vector<std::u16string>> picks;  // next picker answers; none: cancel
  std::vector<seams::FilePickerRequest> pickerRequests;
  std::vector<std::u16string> heading;             // result dialogs' headings ("" for the export dialog)
  std::vector<std::u16string> folders;             // their folders
  std::vector<std::u16string> opened;
  std::vector<std::u16string> boxes;

 private:
  TipPromptFn oldTip_;
  PageDialogs oldDialogs_;
  seams::FilePickerFn oldPicker_;
  seams::ShellExecuteFn oldShell_;
  seams::MessageBoxFn oldBox_;
};
