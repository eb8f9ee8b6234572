#include "tests/app/pages/PagesFixture.h"

#include "app/pages/common/PagePlugins.h"
#include "foundation/jobs/RunnableManager.h"
#include "platform/kit/Events.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/Screenshot.h"

void PagesTest::SetUp() {
  data.Make(DataFolderFixture::State::kComplete);
  oldTip_ = SetTipPromptForTesting([this](HWND, const TipPromptText& tip) {
    tips.push_back(tip);
    if (answers.empty()) return 2;
    int a = answers.front();
    answers.pop_front();
    return a;
  });
  GetPageDialogs();
  PageDialogs d;
  d.exportTip = [this](HWND, const std::u16string& folder) {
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
  oldPicker_ = seams::SetFilePickerForTesting([this](const seams::FilePickerRequest&, std::vector<std::u16string>& out) {
    if (picks.empty()) return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    out = picks.front();
    picks.erase(picks.begin());
    return S_OK;
  });
  oldShell_ = seams::SetShellExecuteForTesting([this](HWND, const std::u16string&, const std::u16string&,
                                                      const std::u16string& params, const std::u16string&,
                                                      int) -> INT_PTR {
    opened.push_back(params);
    return 42;
  });
  oldBox_ = seams::SetMessageBoxForTesting([this](HWND, const std::u16string& text, const std::u16string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  oldPlugins_ = GetMainDlgPlugins();
  InstallPagePlugins();
  startup.SetUp();
  // The previous test's tear-down stopped the process-wide pool.
  GetRunnableManager().GetPool().Start(RunnableManager::kWorkerCount);
  main = GetMainDlg();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->IsInitialised()) << (boxes.empty() ? std::string() : std::string(boxes[0].begin(), boxes[0].end()));
  testsupport::PumpPending();
}

void PagesTest::TearDown() {
  if (main)
    for (const auto& p : main->GetProcessors())
      if (auto* c = dynamic_cast<BlockProcessorCommon*>(p.get())) PumpUntilIdle(c->GetAdapter());
  startup.TearDown(0);
  MSG msg;
  PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  SetMainDlgPlugins(std::move(oldPlugins_));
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
  main->SwitchPage(page);
  testsupport::PumpPending();
  return dynamic_cast<BlockProcessorCommon*>(main->GetCurrentProcessor());
}

BOOL PagesTest::Click(const char16_t* name) {
  kit::SWindow* sender = main->GetCurrentProcessor()->GetPageWindow()->FindChildByName(name);
  kit::EventCmd evt(sender);
  evt.nameFrom = name;
  if (sender) evt.idFrom = sender->GetID();
  return main->_HandleEvent(&evt);
}

void PagesTest::PumpUntilIdle(MclvAdapterCommon* adapter) {
  ASSERT_TRUE(testsupport::PumpUntil([adapter] { return !adapter->IsBusy(); }, 60000));
  testsupport::PumpPending();
}

void PagesTest::Shot(const std::u16string& name) {
  RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  testsupport::PumpPending();
  EXPECT_TRUE(kit::SaveWindowScreenshot(*main, testsupport::ScreenshotPath(name + u".png")));
}
