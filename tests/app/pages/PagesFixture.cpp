/*
 * Runs the real main window inside a gtest fixture, with its prompts, result dialogs, file picker,
 * shell calls and message boxes swapped for lambdas that record what was asked and reply from
 * queues the test fills. SetUp installs these before the program starts, and TearDown lets running
 * jobs finish, shuts the program down and only then puts the old handlers back. In between, the
 * helpers find widgets on the page being shown, click them through window messages and pump until
 * the work settles.
 */
#include "tests/app/pages/PagesFixture.h"

#include "app/startup/ProgramWiring.h"
#include "controls/widgets/SComboBoxEx.h"
#include "controls/widgets/SMCListViewEx.h"
#include "foundation/jobs/RunnableManager.h"
#include "names/WidgetNames.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/ComboChoice.h"
#include "tests/support/kit/UiDriver.h"

void PagesTest::SetUp() {
  data.Make(DataFolderFixture::State::kComplete);
  // Each lambda installed here captures this, so TearDown has to put back the handler kept in the
  // matching old member before the fixture is destroyed.
  oldTip_ = SetTipPromptForTesting([this](HWND, const TipPromptText& tip) {
    tips.push_back(tip);
    if (answers.empty()) return int(kAnswerNo);
    int a = answers.front();
    answers.pop_front();
    return a;
  });
  GetPageDialogs();
  PageDialogs d;
  d.exportTip = [this](HWND, const std::u16string& folder) {
    // The empty heading keeps heading and folders in step, one entry each per result dialog;
    // loadFailed adds a heading alone, so after it the indexes no longer match.
    heading.push_back(u"");
    folders.push_back(folder);
  };
  d.errorTip = [this](HWND, const std::vector<FailureLine>&, const std::u16string& folder, const std::u16string& h) {
    heading.push_back(h);
    folders.push_back(folder);
  };
  d.loadFailed = [this](HWND, const std::vector<FailureLine>&, const std::u16string& h) { heading.push_back(h); };
  d.openFolder = [this](const std::u16string& folder) { opened.push_back(folder); };
  oldDialogs_ = SetPageDialogs(d);
  oldPicker_ = seams::SetFilePickerForTesting([this](const seams::FilePickerRequest& request,
                                                     std::vector<std::u16string>& out) {
    // Recorded before the answer is chosen, so cancelled requests count too. One request uses up
    // one inner list: picks = {{a, b}} answers a single picker with two files, and the next one is
    // cancelled.
    pickerRequests.push_back(request);
    if (picks.empty()) return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    out = picks.front();
    picks.erase(picks.begin());
    return S_OK;
  });
  oldShell_ = seams::SetShellExecuteForTesting([this](HWND, const std::u16string&, const std::u16string&,
                                                      const std::u16string& params, const std::u16string&,
                                                      int) -> INT_PTR {
    opened.push_back(params);
    // ShellExecute reports success by a value above 32, so 42 reads as a successful launch.
    return 42;
  });
  oldBox_ = seams::SetMessageBoxForTesting([this](HWND, const std::u16string& text, const std::u16string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // Started after the handlers are in place, so a message box raised during startup lands in boxes
  // and can explain a failed assertion below.
  startup.SetUp();
  // The previous test's tear-down stopped the process-wide pool.
  GetRunnableManager().GetPool().Start(RunnableManager::kWorkerCount);
  main = GetMainDlg(MakeProgramWiring());
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->IsInitialised()) << (boxes.empty() ? std::string() : std::string(boxes[0].begin(), boxes[0].end()));
  testsupport::PumpPending();
}

void PagesTest::TearDown() {
  // gtest calls TearDown even after a fatal failure in SetUp, so main may still be null here.
  if (main)
    for (const auto& p : main->GetProcessors())
      if (auto* c = dynamic_cast<BlockProcessorCommon*>(p.get())) PumpUntilIdle(c->GetAdapter());
  startup.TearDown(0);
  MSG msg;
  // Takes a leftover WM_QUIT off this thread's queue, where it could end a message loop in the
  // next test.
  PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  seams::SetShellExecuteForTesting(std::move(oldShell_));
  seams::SetMessageBoxForTesting(std::move(oldBox_));
  seams::SetFilePickerForTesting(std::move(oldPicker_));
  SetPageDialogs(oldDialogs_);
  SetTipPromptForTesting(std::move(oldTip_));
}

BlockProcessorCommon* PagesTest::Processor(size_t index) const {
  return dynamic_cast<BlockProcessorCommon*>(main->GetProcessors().at(index).get());
}

BlockProcessorCommon* PagesTest::Open(unsigned page) {
  const auto& W = names::WidgetNames;
  const char16_t* const tiles[] = {W.btn_back_welcome, W.btn_excel_to_vcf, W.btn_txt_to_vcf, W.btn_vcf_to_excel};
  const char16_t* const sides[] = {W.btn_back_welcome, W.btn_sider_excel_to_vcf, W.btn_sider_txt_to_vcf,
                                   W.btn_sider_vcf_to_excel};
  // From home (page 0) the tile is clicked, otherwise the side button: Open(2) at home uses
  // tiles[2], from page 1 sides[2]. A page already shown gets no click. The index must stay within
  // 0 to 3.
  if (page != main->GetCurrentPage()) {
    kit::SWindow* button = main->FindChildByName(main->GetCurrentPage() == 0 ? tiles[page] : sides[page]);
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    main->UpdateLayout();
    uitest::ClickAt(main->m_hWnd, uitest::Centre(button));
    testsupport::PumpPending();
  }
  EXPECT_EQ(main->GetCurrentPage(), page);
  return dynamic_cast<BlockProcessorCommon*>(main->GetCurrentProcessor());
}

kit::SWindow* PagesTest::PageWidget(const char16_t* name) const {
  BlockProcessorBase* shown = main->GetCurrentProcessor();
  return shown ? shown->GetPageWindow()->FindChildByName(name) : nullptr;
}

BOOL PagesTest::Click(const char16_t* name) {
  kit::SWindow* w = PageWidget(name);
  if (!w) {
    ADD_FAILURE() << "the page shown has no " << std::string(name, name + std::char_traits<char16_t>::length(name));
    return FALSE;
  }
  main->UpdateLayout();
  uitest::ClickAt(main->m_hWnd, uitest::Centre(w));
  return TRUE;
}

kit::SItemPanel* PagesTest::RowPanel(int row) const {
  auto* list = kit::sobj_cast<SMCListViewEx>(PageWidget(names::WidgetNames.mclv_file));
  main->UpdateLayout();
  return list ? list->GetItemPanel(row) : nullptr;
}

void PagesTest::ListTxtToWriteBesideIt(const std::u16string& path) {
  const auto& W = names::WidgetNames;
  // Replaces the whole queue, so answers left over from earlier are dropped.
  picks = {{path}};
  Click(W.btn_add_file);
  testsupport::PumpPending();
  main->GetTxtSettings()->field_ids = {7};
  PageWidget(W.check_header)->SetCheck(false);
  // Entry 1 means beside the input; entry 2 would ask the folder picker.
  uitest::ChooseInDropDown(kit::sobj_cast<SComboBoxEx>(PageWidget(W.cbx_out_file_path)), 1);
}

void PagesTest::PumpUntilIdle(MclvAdapterCommon* adapter) {
  // A timeout after 60 seconds leaves only this helper, and the calling test carries on.
  ASSERT_TRUE(testsupport::PumpUntil([adapter] { return !adapter->IsBusy(); }, 60000));
  testsupport::PumpPending();
}

void PagesTest::Shot(const std::u16string& name) {
  // Forces the window and its children to paint at once, so the picture shows the current state.
  RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  testsupport::PumpPending();
  EXPECT_TRUE(kit::SaveWindowScreenshot(*main, testsupport::ScreenshotPath(name + u".png")));
}
