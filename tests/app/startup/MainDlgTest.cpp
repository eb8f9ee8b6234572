/*
 * Runs the real main window through page switches, closing, menus, the settings dialog and failed
 * starts, and checks what it does after each step. Fake processors take the place of the
 * conversion pages and record what the window passes to them. The fixture records questions in
 * tips, error boxes in boxes, and settings writes in saves. Answer sets the user's reply, so it
 * has to come before the action that opens the question. The derived fixtures at the end spoil one
 * condition before the window is made, to show which failures end the program and which do not.
 */
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <vector>

#include "app/dialogs/config/DlgSetting.h"
#include "engine/jobs/OutputSettings.h"
#include "foundation/jobs/MsgRunnable.h"
#include "foundation/jobs/RunnableManager.h"
#include "names/WidgetNames.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/SHostDialog.h"
#include "platform/kit/Screenshot.h"
#include "services/report/ReportParams.h"
#include "tests/app/startup/MainDlgFixture.h"
#include "tests/support/kit/MenuChoice.h"
#include "tests/support/kit/UiDriver.h"

namespace {

const auto& W = names::WidgetNames;

// Indexed by page number, like kPageNames below. The home page has no side button, so slot 0 is
// null and the loops over this table start at 1.
const char16_t* const kSideButtons[] = {nullptr, W.btn_sider_excel_to_vcf, W.btn_sider_txt_to_vcf,
                                        W.btn_sider_vcf_to_excel};
const char16_t* const kPageNames[] = {W.page_welcome, W.page_excel_to_vcf, W.page_txt_to_vcf, W.page_vcf_to_excel};

}  // namespace

TEST_F(MainDlgTest, StartsOnTheHomePageWithProcessorsInPageOrder) {
  EXPECT_EQ(main->GetCurrentPage(), 0u);
  EXPECT_EQ(main->GetCurrentProcessor(), nullptr);
  EXPECT_TRUE(Visible(W.page_welcome));
  EXPECT_FALSE(Visible(W.page_main));
  // Stops the test here if a processor is missing, because the next lines index fakes[0] to
  // fakes[2]. The fakes count from 0 and the conversion pages from 1, so fakes[0] belongs to page
  // 1.
  ASSERT_EQ(fakes.size(), 3u);
  EXPECT_EQ(fakes[0]->page, kPageExcelToVcf);
  EXPECT_EQ(fakes[1]->page, kPageTxtToVcf);
  EXPECT_EQ(fakes[2]->page, kPageVcfToExcel);
  for (FakeProcessor* f : fakes) EXPECT_EQ(f->initCount, 1);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(main->GetTrayElement(), Find(W.tray_ui));
  EXPECT_EQ(main->GetTitle(), u"柏帆VCF转换器");
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(tips.empty());
}

// Walks from home to 2, 3, 1, home and 1 again, so pages are entered both from the welcome tiles
// and from the side bar. The steps build on each other and cannot be reordered freely.
TEST_F(MainDlgTest, TilesAndSideButtonsSwitchPagesAndCheckTheirButton) {
  const struct {
    const char16_t* button;
    unsigned page;
    const char16_t* module;
  } steps[] = {{W.btn_txt_to_vcf, 2, u"TXT to VCF"},         {W.btn_sider_vcf_to_excel, 3, u"VCF to EXCEL"},
               {W.btn_sider_excel_to_vcf, 1, u"EXCEL to VCF"}, {W.btn_back_welcome, 0, u"other"},
               {W.btn_excel_to_vcf, 1, u"EXCEL to VCF"}};
  for (const auto& s : steps) {
    EXPECT_TRUE(Click(s.button));
    EXPECT_EQ(main->GetCurrentPage(), s.page);
    // The report parameter follows the page on every switch. Going home sets it to "other" instead
    // of leaving the last conversion's name in place.
    EXPECT_EQ(CReportParams::GetInstance()->GetParam(u"function_module"), s.module);
    EXPECT_EQ(Visible(W.page_welcome), s.page == 0);
    for (unsigned p = 1; p <= 3; ++p) {
      EXPECT_EQ(Visible(kPageNames[p]), p == s.page) << p;
      // The home page leaves the side bar as it was.
      if (s.page != 0) {
        EXPECT_EQ(Find(kSideButtons[p])->IsChecked(), p == s.page) << p;
      }
    }
    // Page 0 has no processor, so null is expected there and Fake is not asked for it.
    EXPECT_EQ(main->GetCurrentProcessor(), s.page ? Fake(static_cast<MainPage>(s.page)) : nullptr);
  }
  EXPECT_TRUE(tips.empty());  // no page had files
}

// The side button of the page shown is painted apart from the others, not
// only marked.
TEST_F(MainDlgTest, TheSideButtonOfThePageShownLooksChecked) {
  for (unsigned page = 1; page <= 3; ++page) {
    main->SwitchPage(page);
    // Handles the messages the switch left in the queue before the window is drawn into the
    // bitmap.
    testsupport::PumpPending();
    kit::SBitmapPtr shot = main->RenderToBitmap();
    ASSERT_TRUE(shot && !shot->IsEmpty());
    // Reads one pixel 6 px inside the button's left edge at half its height. The window rectangle
    // is used directly as bitmap coordinates.
    auto edge = [&](unsigned p) {
      const kit::CRect rc = Find(kSideButtons[p])->GetWindowRect();
      return shot->At(rc.left + 6, (rc.top + rc.bottom) / 2);
    };
    for (unsigned other = 1; other <= 3; ++other)
      if (other != page) {
        EXPECT_NE(edge(page), edge(other)) << "page " << page << " beside " << other;
      }
  }
  EXPECT_TRUE(kit::SaveWindowScreenshot(*main, testsupport::ScreenshotPath(u"main_side_bar_checked.png")));
}

TEST_F(MainDlgTest, SwitchingAwayFromFilesAsksAndNoKeepsEverything) {
  main->SwitchPage(kPageExcelToVcf);
  // A page that reports files is what makes the window ask before leaving it. Without this flag
  // the switch would go through silently.
  Fake(kPageExcelToVcf)->files = true;
  Answer({IDCANCEL});
  main->SwitchPage(kPageWelcome);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].title, u"提示");
  EXPECT_EQ(tips[0].line1, u"切换将清除当前列表文件");
  EXPECT_EQ(tips[0].line2, u"是否确认切换至首页?");
  EXPECT_EQ(tips[0].okText, u"确定");
  EXPECT_EQ(tips[0].noText, u"取消");
  EXPECT_EQ(main->GetCurrentPage(), 1u);
  EXPECT_EQ(Fake(kPageExcelToVcf)->clearCount, 0);
  EXPECT_TRUE(Fake(kPageExcelToVcf)->files);

  Answer({IDOK});
  main->SwitchPage(kPageVcfToExcel);
  // The question names the target page, not the one being left: the refused switch above named the
  // home page, this one page 3.
  EXPECT_EQ(tips.back().line2, u"是否确认切换至VCF转EXCEL?");
  EXPECT_EQ(main->GetCurrentPage(), 3u);
  // One clear in total, from the confirmed switch. The refused one never reached the processor.
  EXPECT_EQ(Fake(kPageExcelToVcf)->clearCount, 1);
  EXPECT_FALSE(Fake(kPageExcelToVcf)->files);
  EXPECT_FALSE(Visible(W.page_excel_to_vcf));
  EXPECT_TRUE(Visible(W.page_vcf_to_excel));
}

TEST_F(MainDlgTest, ABusyPageIsNotLeftAndTheSamePageAsksNothing) {
  main->SwitchPage(kPageTxtToVcf);
  FakeProcessor* txt = Fake(kPageTxtToVcf);
  main->SwitchPage(kPageTxtToVcf);
  // Choosing the page already shown does not clear it, so a second click on its button cannot
  // empty the user's list.
  EXPECT_EQ(txt->clearCount, 0);
  txt->files = true;
  txt->busy = true;
  Answer({IDOK});
  main->SwitchPage(kPageExcelToVcf);
  // After the OK the page was asked to clear, but a busy page refuses, so the count rises while
  // page 2 stays current.
  EXPECT_EQ(txt->clearCount, 1);
  EXPECT_EQ(main->GetCurrentPage(), 2u);
  EXPECT_TRUE(Visible(W.page_txt_to_vcf));
  // An empty list is cleared without a question.
  txt->files = false;
  txt->busy = false;
  // tips keeps growing over the test, so the count is taken first and compared after the switch.
  const size_t asked = tips.size();
  main->SwitchPage(kPageExcelToVcf);
  EXPECT_EQ(tips.size(), asked);
  // One refused clear while busy plus this successful one makes 2.
  EXPECT_EQ(txt->clearCount, 2);
}

TEST_F(MainDlgTest, CloseRequestConfirmsSavesClearsAndQuits) {
  main->SwitchPage(kPageExcelToVcf);
  // Refused: nothing saved, nothing cleared.
  Answer({IDCANCEL});
  // SendMessage returns only after the window has handled the close and its question, so the
  // results can be checked on the next lines.
  main->SendMessage(WM_CLOSE);
  EXPECT_EQ(tips.back().line1, u"是否关闭客户端");
  EXPECT_EQ(tips.back().line2, u"");
  EXPECT_EQ(tips.back().noText, u"取消");
  EXPECT_EQ(saves, 0);
  EXPECT_FALSE(TakeQuit());
  // A running job: saved, the page refuses, the window stays.
  Fake(kPageExcelToVcf)->busy = true;
  Answer({IDOK});
  EXPECT_TRUE(Click(W.btn_close));
  // Settings are saved before the page is asked to clear, so they are written even though the
  // running job then keeps the window open.
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(TakeQuit());
  // Confirmed: saved, cleared, WM_QUIT with 0.
  Fake(kPageExcelToVcf)->busy = false;
  Answer({IDOK});
  main->SendMessage(WM_COMMAND, kCmdExit);
  EXPECT_EQ(saves, 2);
  // The clear refused by the running job counts as well: 1 from the close button and 1 from the
  // exit command.
  EXPECT_EQ(Fake(kPageExcelToVcf)->clearCount, 2);
  // Starts at -1 so that an exit code that was never filled in cannot pass for the expected 0.
  int code = -1;
  EXPECT_TRUE(TakeQuit(&code));
  EXPECT_EQ(code, 0);
}

TEST_F(MainDlgTest, TheUpdaterClosesWithoutAskingButSaves) {
  main->SendMessage(kUpdaterStartedMessage);
  EXPECT_TRUE(tips.empty());
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(TakeQuit());
}

TEST_F(MainDlgTest, MenuCommandsHideShowAndIgnoreOthers) {
  main->SendMessage(WM_COMMAND, kCmdHide);
  EXPECT_FALSE(IsWindowVisible(main->m_hWnd));
  // One command serves both directions and goes by the window's present state: hidden becomes
  // shown, shown becomes hidden.
  main->SendMessage(WM_COMMAND, kCmdShowOrHide);
  EXPECT_TRUE(IsWindowVisible(main->m_hWnd));
  main->SendMessage(WM_COMMAND, kCmdShowOrHide);
  EXPECT_FALSE(IsWindowVisible(main->m_hWnd));
  main->SendMessage(WM_COMMAND, kCmdShowOrHide);
  EXPECT_TRUE(IsWindowVisible(main->m_hWnd));
  // 44 and the parts' own commands are not the main window's; a command
  // with a notification code is not a menu command.
  main->SendMessage(WM_COMMAND, 44);
  main->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdExit, 1));
  EXPECT_TRUE(tips.empty());
  EXPECT_FALSE(TakeQuit());
}

// "通用设置" chosen in the open caption menu runs the real settings dialog
// over the dialog stack's parent; its answer decides what the pages get.
TEST_F(MainDlgTest, SettingsMenuRunsTheSettingsDialogAndHandsItsChoiceToEveryPage) {
  // The switch lives in the output settings, outside the fixture, so its old value is kept and put
  // back on the last line. The test itself starts with the switch on.
  const bool attachBefore = GetOutputSettings().HasAttachDir();
  GetOutputSettings().SetAttachDir(true);
  struct Run {
    bool toggle;
    const char16_t* button;
  };
  // What the hook does in the next settings dialog. The hook holds it by reference, so assigning a
  // new value between openings changes the following run.
  Run run{false, W.btn_cancel};
  std::vector<bool> shownChecked;
  std::vector<HWND> parents;
  int dialogs = 0;
  kit::ScopedModalHook hook([&](kit::SHostDialog& dialog) {
    // The hook is called for other modal dialogs too; those are left alone and not counted.
    if (!dynamic_cast<DlgSetting*>(&dialog)) return;
    ++dialogs;
    // GA_ROOTOWNER follows the chain of parents and owners to its end, so this shows the main
    // window even if another window stands between.
    parents.push_back(::GetAncestor(dialog.m_hWnd, GA_ROOTOWNER));
    uitest::UiDriver d(dialog);
    // Read before the toggle below, so it holds what the dialog was opened with, not what the run
    // made of it.
    shownChecked.push_back(d.Find(W.check)->IsChecked());
    if (dialogs == 1) {
      EXPECT_TRUE(kit::SaveWindowScreenshot(dialog, testsupport::ScreenshotPath(u"settings_dialog.png")));
    }
    if (run.toggle) d.Click(W.check);
    d.Click(run.button);
  });
  uitest::UiDriver window(*main);
  auto chooseSettings = [&] {
    EXPECT_TRUE(uitest::ChooseInPopupMenu([&] { window.Click(W.btn_menu); }, kCmdSettings));
    testsupport::PumpPending();
  };

  // Cancelled: no tip, no page told anything, the switch as it was.
  chooseSettings();
  ASSERT_EQ(dialogs, 1);
  EXPECT_EQ(parents[0], main->m_hWnd);
  EXPECT_TRUE(shownChecked[0]);
  EXPECT_TRUE(tips.empty());
  EXPECT_TRUE(GetOutputSettings().HasAttachDir());
  for (FakeProcessor* f : fakes) EXPECT_EQ(f->refreshCount, 0);

  // Switched off and confirmed: the tip, then every page gets the empty
  // attach-folder name and redraws its combo.
  run = {true, W.btn_ok};
  Answer({IDOK});
  chooseSettings();
  ASSERT_EQ(dialogs, 2);
  EXPECT_FALSE(GetOutputSettings().HasAttachDir());
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].title, u"提示");
  EXPECT_EQ(tips[0].line1, u"配置成功");
  EXPECT_EQ(tips[0].okText, u"确定");
  EXPECT_EQ(tips[0].noText, u"");
  for (FakeProcessor* f : fakes) {
    EXPECT_EQ(f->attachName, u"");
    EXPECT_EQ(f->refreshCount, 1);
  }

  // Opened again it shows the switch off; on again, the pages get the name.
  Answer({IDOK});
  // run still says toggle and OK, so this opening turns the switch from off back to on.
  chooseSettings();
  ASSERT_EQ(dialogs, 3);
  EXPECT_FALSE(shownChecked[2]);
  for (FakeProcessor* f : fakes) {
    EXPECT_EQ(f->attachName, u"柏帆VCF转换器");
    EXPECT_EQ(f->refreshCount, 2);
  }
  // Counts every opening, the cancelled one included.
  EXPECT_EQ(settingsShown, 3);
  GetOutputSettings().SetAttachDir(attachBefore);
}

TEST_F(MainDlgTest, SizeSwapsMaxAndRestoreOnlyOnceInitialised) {
  // The caption's buttons come with the caption part; a stand-in pair here.
  kit::SWindow* root = main->GetRoot();
  root->CreateChildrenFromXml(u"<button name='btn_max' pos='0,0' size='10,10'/>"
                              u"<button name='btn_restore' pos='0,0' size='10,10' show='0'/>");
  // Only the message is sent and the window is not really resized. The handler goes by the size
  // type in wParam.
  main->SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600));
  EXPECT_TRUE(Find(W.btn_restore)->IsVisible());
  EXPECT_FALSE(Find(W.btn_max)->IsVisible());
  main->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
  EXPECT_FALSE(Find(W.btn_restore)->IsVisible());
  EXPECT_TRUE(Find(W.btn_max)->IsVisible());
  // Minimising leaves the pair as the last restore set it.
  main->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_TRUE(Find(W.btn_max)->IsVisible());
}

TEST_F(MainDlgTest, OnlyThePageShownSeesEventsAndMessages) {
  main->SwitchPage(kPageTxtToVcf);
  Fake(kPageTxtToVcf)->takeEvent = W.btn_batch_trans;
  EXPECT_TRUE(Click(W.btn_batch_trans));
  EXPECT_EQ(Fake(kPageTxtToVcf)->events, std::vector<std::u16string>{W.btn_batch_trans});
  EXPECT_TRUE(Fake(kPageExcelToVcf)->events.empty());
  main->SendMessage(11111);
  EXPECT_EQ(Fake(kPageTxtToVcf)->messages.back(), 11111u);
  EXPECT_TRUE(Fake(kPageExcelToVcf)->messages.empty());
  // The caption's close button is the window's even while a page is shown.
  Answer({IDCANCEL});
  EXPECT_TRUE(Click(W.btn_close));
  // Still the one event from btn_batch_trans: the window handled the close button before the page
  // could see it.
  EXPECT_EQ(Fake(kPageTxtToVcf)->events.size(), 1u);
}

namespace {
// A job with no work, so it ends as soon as a worker takes it and only the finish notice is under
// test.
class WaitRunnable : public MsgRunnable {
 public:
  using MsgRunnable::MsgRunnable;
  void Run() override {}
};
}  // namespace

TEST_F(MainDlgTest, JobsFinishThroughTheMainWindowInsideAModalLoop) {
  // A manager that already exists is told to start its workers, so that the job submitted below
  // has a thread to run on.
  if (FindRunnableManager()) GetRunnableManager().GetPool().Start(RunnableManager::kWorkerCount);
  // The context carries the main window's handle, which is where the finish notice is posted.
  MsgContext context(main->m_hWnd);
  ASSERT_TRUE(context.Reset({1}));
  bool finished = false;
  std::vector<UINT> seenByPage;
  // Runs while the close question is open. The job is submitted and finished inside that nested
  // loop, before WM_CLOSE returns.
  insideBox = [&] {
    ASSERT_TRUE(GetRunnableManager().SubmitRunnable<WaitRunnable>(&context, [&](ContextBase*) { finished = true; }));
    // The box's own loop: 11110 reaches the manager through the main window.
    testsupport::PumpUntil([&] { return finished; }, 10000);
  };
  main->SwitchPage(kPageExcelToVcf);
  // The question is refused so that the window outlives it and can be examined afterwards.
  Answer({IDCANCEL});
  main->SendMessage(WM_CLOSE);
  EXPECT_TRUE(finished);
  EXPECT_EQ(context.GetRunState(), ContextBase::kFinished);
  // The window passes the finish notice to the manager and keeps it from the page, although other
  // messages do reach the page shown.
  for (UINT m : Fake(kPageExcelToVcf)->messages) EXPECT_NE(m, kRunnableFinishedMessage);
}

// Each page reached by a click on its tile or side button, as shown: the
// caption the same on every page, the side bar (its own background) on the
// conversion pages only, and the export page's picture apart from the
// import pages' beside the side bar.
TEST_F(MainDlgTest, ScreenshotsOfTheHomePageAndEachConversionPage) {
  const struct {
    const char16_t* button;  // null: the page the window starts on
    unsigned page;
    const char16_t* file;
  } shots[] = {{nullptr, 0, u"main_home.png"},
               {W.btn_excel_to_vcf, 1, u"main_excel_to_vcf.png"},
               {W.btn_sider_txt_to_vcf, 2, u"main_txt_to_vcf.png"},
               {W.btn_sider_vcf_to_excel, 3, u"main_vcf_to_excel.png"}};
  uitest::UiDriver window(*main);
  std::vector<kit::SBitmapPtr> pictures;
  for (const auto& s : shots) {
    if (s.button) {
      EXPECT_TRUE(window.Click(s.button));
    }
    testsupport::PumpPending();
    ASSERT_EQ(main->GetCurrentPage(), s.page);
    kit::SBitmapPtr shot = main->RenderToBitmap();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(kit::SaveBitmapAsPng(*shot, testsupport::ScreenshotPath(s.file)));
    pictures.push_back(shot);
  }
  // The side bar has no name used here, so its rectangle is taken from the parent of one of its
  // buttons.
  const kit::CRect side = Find(W.btn_sider_txt_to_vcf)->GetParent()->GetWindowRect();
  const kit::CRect caption = Find(W.part_caption)->GetWindowRect();
  // Whether the two pictures are the same in the rectangle.
  const auto same_in = [](const kit::SBitmap& x, const kit::SBitmap& y, const kit::CRect& rc) {
    for (int row = rc.top; row < rc.bottom; ++row)
      for (int col = rc.left; col < rc.right; ++col)
        if (x.At(col, row) != y.At(col, row)) return false;
    return true;
  };
  const kit::SBitmap& home = *pictures[0];
  // The area right of the side bar, ending as far from the right edge as the bar starts from the
  // left. With a bar at 10 in a picture 1020 wide it would end at 1010.
  const kit::CRect beside_side_bar(side.right, side.top, home.Width() - side.left, side.bottom);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const kit::SBitmap& shot = *pictures[i];
    // Equal sizes keep the pixel comparison inside both pictures, as the rectangles were measured
    // only once.
    ASSERT_EQ(shot.Width(), home.Width());
    ASSERT_EQ(shot.Height(), home.Height());
    EXPECT_TRUE(same_in(shot, home, caption)) << "page " << shots[i].page;
    // A point 8 px in and 20 px above the bar's bottom edge. The mask drops the alpha byte so that
    // only the colour is compared.
    const uint32_t side_bar = shot.At(side.left + 8, side.bottom - 20) & 0xffffff;
    // Checks both ways: conversion pages must show the bar's colour at this point and the home
    // page must not.
    EXPECT_EQ(side_bar == 0xf7f9fcu, shots[i].page != 0) << "page " << shots[i].page;
    // Picture 0 is the home page itself and would match in every pixel.
    if (i > 0) {
      EXPECT_FALSE(same_in(shot, home, beside_side_bar)) << "page " << shots[i].page;
    }
  }
  // Pictures are stored in page order, so the index is the page number. The two import pages are
  // not compared with each other.
  for (size_t import : {1, 2}) EXPECT_FALSE(same_in(*pictures[3], *pictures[import], beside_side_bar)) << import;
}

class MainDlgNoTray : public MainDlgTest {
 protected:
  // Registers a creator that yields no element for the tray icon's class. It has to happen before
  // the main window is made, since the window looks for tray_ui as it starts.
  void BeforeMainWindow() override {
    startup.GetApp()->RegisterClass(u"shellnotifyicon", kit::ObjType::kWindow, [] { return nullptr; });
  }
  bool ExpectInitialised() const override { return false; }
};

TEST_F(MainDlgNoTray, QuitsWithoutAskingSavingOrSwitching) {
  ExpectStoppedAtStart(u"Error:缺乏元素,tray_ui");
  // A window that failed to start ignores page switches and, further down, size messages: page 0
  // stays and the button pair keeps its first state.
  main->SwitchPage(kPageExcelToVcf);
  EXPECT_EQ(main->GetCurrentPage(), 0u);
  main->GetRoot()->CreateChildrenFromXml(u"<button name='btn_max' pos='0,0' size='10,10'/>"
                                         u"<button name='btn_restore' pos='0,0' size='10,10' show='0'/>");
  main->SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600));
  EXPECT_TRUE(Find(W.btn_max)->IsVisible());
  EXPECT_FALSE(Find(W.btn_restore)->IsVisible());
  main->SendMessage(WM_CLOSE);
  // Still only the box from the failed start; closing adds neither a box nor a question.
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(tips.empty());
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(TakeQuit());
}

// A wiring with an empty part: the window says which and the program ends
// before any page is made.
class MainDlgMissingWiring : public MainDlgTest {
 protected:
  // The wiring comes by reference, so clearing one member here is what the window receives. The
  // error text then names that member.
  void Rewire(MainDlgWiring& wiring) override { wiring.settingsDialog = nullptr; }
  bool ExpectInitialised() const override { return false; }
};

TEST_F(MainDlgMissingWiring, StopsAtStartNamingTheMissingPart) { ExpectStoppedAtStart(u"Error:缺乏元素,settingsDialog"); }

// Registering a drop target needs OLE initialised on the thread, so undoing that before the window
// is made forces the registration to fail.
class MainDlgNoOle : public MainDlgTest {
 protected:
  // Without OLE the window cannot take drops.
  void BeforeMainWindow() override { OleUninitialize(); }
  void TearDown() override {
    OleInitialize(nullptr);  // tear-down uninitialises it once more
    MainDlgTest::TearDown();
  }
};

TEST_F(MainDlgNoOle, ADropRegistrationFailureIsShownAndTheWindowGoesOn) {
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Error:主窗口无法注册拖拽");
  EXPECT_EQ(boxes[0].caption, u"提示");
  // Unlike a missing element or wiring part, this failure does not stop the start: all three
  // processors exist and no quit is pending.
  EXPECT_EQ(fakes.size(), 3u);
  EXPECT_FALSE(TakeQuit());
}
