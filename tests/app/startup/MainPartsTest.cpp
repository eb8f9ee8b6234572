// The main window's caption and bottom parts inside the real main window:
// the start-up sequence as a real client of the animation channel reads it,
// the caption menu's commands through the kit's track hook, and the bottom
// bar's version text and update button. The account service is the
// stand-in module, scripted through usersvc.ini beside the settings file.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/channel/StartupAnimPipe.h"
#include "app/dialogs/config/DlgSetting.h"
#include "app/main/SPartBottom.h"
#include "app/main/SPartCaption.h"
#include "names/WidgetNames.h"
#include "controls/helpers/UrlOpen.h"
#include "platform/kit/SHostDialog.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/SMenu.h"
#include "platform/kit/Screenshot.h"
#include "services/product/ProductSettings.h"
#include "services/update/UpdateChecker.h"
#include "services/usersvc/UserSvcMgr.h"
#include "tests/app/channel/AnimPipeClient.h"
#include "tests/app/startup/MainDlgFixture.h"
#include "tests/support/kit/ScreenCapture.h"
#include "tests/support/kit/UiDriver.h"
#include "tests/support/TestText.h"

namespace {

const auto& W = names::WidgetNames;

const std::string kServiceLoading = "state:服务信息加载中...\nprogress:30\n";
const std::string kUserLoading = "state:用户信息加载中...\nprogress:60\n";
const std::string kInterfaceLoading = "state:接口信息加载中...\nprogress:80\n";
const std::string kEnd = "progress:100\nexit:\n";

std::u16string SupportSite() { return LoadProductPages(ProductSettingsPath()).support_site_url; }

// A main window whose account service answers from script_, with a client
// on the animation channel from before the caption starts.
class MainPartsTest : public MainDlgTest {
 protected:
  void BeforeMainWindow() override {
    ASSERT_TRUE(testsupport::WriteFileBytes(data.DataFolder() + u"\\usersvc.ini", Script()));
    CStartupAnimPipe::GetInstance();
    client_ = std::make_unique<AnimPipeClient>();
    ASSERT_TRUE(client_->connected());
  }
  void TearDown() override {
    MainDlgTest::TearDown();
    // The data folder keeps only what its fixture made: the script goes.
    DeleteFileW((data.DataFolder() + u"\\usersvc.ini").c_str());
  }
  virtual std::string Script() { return "[usersvc]\nClientVersion=203\nLatestVersion=203\n"; }
  void Rescript(const std::string& ini) {
    ASSERT_TRUE(testsupport::WriteFileBytes(data.DataFolder() + u"\\usersvc.ini", ini));
  }
  // Chooses id from the caption menu: a click on the menu button, the
  // track hook answering, the posted command handled.
  void ChooseFromMenu(UINT id) {
    kit::SMenu::TrackHook old = kit::SMenu::SetTrackHookForTesting([&](kit::SMenu& menu, POINT, HWND owner) {
      menuTexts_.clear();
      for (UINT item : {9u, 1u, 4u, 3u, 6u}) menuTexts_.push_back(menu.GetItemText(item));
      menuOwner_ = owner;
      return id;
    });
    ASSERT_TRUE(Find(W.btn_menu));
    Find(W.btn_menu)->FireCommand();
    kit::SMenu::SetTrackHookForTesting(std::move(old));
    testsupport::PumpPending();
  }

  std::unique_ptr<AnimPipeClient> client_;
  std::vector<std::u16string> menuTexts_;
  HWND menuOwner_ = nullptr;
};

TEST_F(MainPartsTest, StartUpWithoutTheServiceShowsTheWindowAtOnceWithoutAnUpdateCheck) {
  EXPECT_EQ(client_->ReadAvailable(), kServiceLoading + kUserLoading + kEnd);
  EXPECT_TRUE(IsWindowVisible(main->m_hWnd));
  EXPECT_EQ(Find(W.text_title)->GetWindowText(), u"柏帆VCF转换器");
  EXPECT_TRUE(tips.empty());
  EXPECT_FALSE(static_cast<SPartCaption*>(main->GetCaptionHandler())->IsUpdaterStarted());
}

class StartupStepTest : public MainPartsTest {
  std::string Script() override { return "[usersvc]\nStartup=1\nClientVersion=203\nLatestVersion=203\n"; }
};

TEST_F(StartupStepTest, StartUpStepWithoutUpdateReportsEightyThenEnds) {
  testsupport::PumpPending();
  EXPECT_EQ(client_->ReadAvailable(), kServiceLoading + kUserLoading + kInterfaceLoading + kEnd);
  EXPECT_TRUE(IsWindowVisible(main->m_hWnd));
  EXPECT_FALSE(TakeQuit());
}

class UpdaterAtStartupTest : public MainPartsTest {
 protected:
  std::string Script() override { return "[usersvc]\nStartup=1\nClientVersion=203\nLatestVersion=204\n"; }
  void SetUp() override {
    ASSERT_TRUE(testsupport::WriteFileBytes(updater_.File(u"VaRe.exe"), "updater"));
    CUpdateChecker::SetUpdaterFolderForTesting(updater_.path() + u"\\");
    MainPartsTest::SetUp();
  }
  void TearDown() override {
    MainPartsTest::TearDown();
    CUpdateChecker::SetUpdaterFolderForTesting(u"");
  }
  testsupport::TempFolder updater_;
  // The update question, answered "update" (the main window's own fixture
  // posts the start-up step only once the loop runs, so this is in time).
  kit::ScopedModalHook agree_{[](kit::SHostDialog& dialog) { dialog.EndDialog(kAnswerOk); }};
};

TEST_F(UpdaterAtStartupTest, StartedUpdaterClosesTheWindowWithoutTheCloseQuestion) {
  testsupport::PumpPending();
  EXPECT_EQ(client_->ReadAvailable(), kServiceLoading + kUserLoading + kEnd);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], updater_.File(u"VaRe.exe"));
  EXPECT_TRUE(static_cast<SPartCaption*>(main->GetCaptionHandler())->IsUpdaterStarted());
  // 1165 ended the loop through the updater's close: settings saved, and the
  // close question never came.
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(tips.empty());
}

TEST_F(MainPartsTest, MenuListsItsFiveCommandsAndSettingsReachesTheMainWindow) {
  // The settings dialog it opens is closed at once.
  kit::ScopedModalHook close([](kit::SHostDialog& dialog) {
    if (dynamic_cast<DlgSetting*>(&dialog)) dialog.EndDialog(kAnswerClosed);
  });
  ChooseFromMenu(9);
  EXPECT_EQ(menuTexts_, (std::vector<std::u16string>{u"通用设置", u"软件教程", u"检查更新", u"问题反馈", u"关于我们"}));
  EXPECT_EQ(menuOwner_, main->m_hWnd);
  EXPECT_EQ(settingsShown, 1);
}

// The menu as the user sees it: opened for real by a click on the menu
// button (no track hook), captured from the screen together with the window
// under it, then closed without a choice.
TEST_F(MainPartsTest, CaptionMenuOpensUnderItsButtonAsTheUserSeesIt) {
  kit::SWindow* button = Find(W.btn_menu);
  ASSERT_NE(button, nullptr);
  main->UpdateLayout();
  const kit::CRect rc = button->GetWindowRect();
  kit::SBitmapPtr shot = CaptureMenuOpenedBy(
      [&] { uitest::ClickAt(main->m_hWnd, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}); }, main->m_hWnd);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(kit::SaveBitmapAsPng(*shot, testsupport::ScreenshotPath(u"caption_menu.png")));
  // The capture spans the window and the menu: a menu past the window's
  // right edge makes it wider than the window.
  RECT window{};
  GetWindowRect(main->m_hWnd, &window);
  EXPECT_LE(shot->Width(), window.right - window.left) << "the menu sticks out past the window";
  testsupport::PumpPending();
  EXPECT_EQ(settingsShown, 0);
  EXPECT_TRUE(opened.empty());
}

// The maximise glyph is a square and the restore glyph two squares, each
// as big as a caption glyph needs to be seen: their dark pixels make a
// square box of a third of the button or more.
TEST_F(MainPartsTest, MaximiseAndRestoreGlyphsAreSquaresOfAVisibleSize) {
  for (bool maximised : {false, true}) {
    main->SendMessage(WM_SIZE, maximised ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(1020, 670));
    main->UpdateLayout();
    kit::SWindow* button = Find(maximised ? W.btn_restore : W.btn_max);
    ASSERT_TRUE(button && button->IsVisible());
    kit::SBitmapPtr shot = main->RenderToBitmap();
    ASSERT_TRUE(shot);
    const kit::CRect rc = button->GetWindowRect();
    kit::CRect ink(rc.right, rc.bottom, rc.left, rc.top);
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) {
        const uint32_t p = shot->At(x, y);
        if ((p >> 24) > 0x80 && ((p >> 16) & 0xff) < 0x80 && ((p >> 8) & 0xff) < 0x80 && (p & 0xff) < 0x80) {
          ink.left = std::min<LONG>(ink.left, x), ink.right = std::max<LONG>(ink.right, x + 1);
          ink.top = std::min<LONG>(ink.top, y), ink.bottom = std::max<LONG>(ink.bottom, y + 1);
        }
      }
    const std::string which = maximised ? "restore" : "maximise";
    EXPECT_GE(ink.Width(), rc.Width() / 3) << which;
    EXPECT_NEAR(ink.Width(), ink.Height(), 1) << which;
    EXPECT_TRUE(kit::SaveWindowScreenshot(*main, testsupport::ScreenshotPath(kit::FromUtf8("caption_" + which + ".png"))));
  }
}

struct TutorialCase {
  const char* name;
  std::string jcurl;
  std::u16string opens;  // empty: the built-in page
};

class TutorialTest : public MainPartsTest, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(TutorialTest, OpensTheConfiguredWebPageElseTheBuiltInOne) {
  Rescript("[usersvc]\n[values]\njcurl=" + GetParam().jcurl + "\n");
  ChooseFromMenu(kCmdTutorial);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], GetParam().opens.empty() ? SupportSite() + u"/support/2935.html" : GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialTest,
    ::testing::Values(TutorialCase{"Empty", "", u""},
                      TutorialCase{"Web", "https://guide.example/a", u"https://guide.example/a"},
                      TutorialCase{"Program", "C:\\windows\\notepad.exe", u""},
                      TutorialCase{"FileScheme", "file:///c:/x.exe", u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainPartsTest, CommunityPageIsWrappedInValidJsonForASignedInUser) {
  Rescript("[usersvc]\nUserId=a\"b\\c\n[values]\nsqurl=https://bbs.example/x?y=1\n");
  // The stand-in builder drops the parameters of text that is not JSON.
  const std::u16string base = CUserSvcMgr::GetInstance()->GetProductValues().app_service_url;
  const std::u16string wrapped =
      base + u"Index/UserLogin/vandrelpin?u_id=a%22b%5Cc&url=https%3A%2F%2Fbbs.example%2Fx%3Fy%3D1";
  EXPECT_EQ(SPartCaption::CommunityUrl(), wrapped);
  // Opened only when the service base is a web address; earlier tests in
  // this program may have started the service with other values.
  main->GetCaptionHandler()->OnCommand(0, kCmdCommunity, nullptr);
  if (IsWebUrl(wrapped)) {
    EXPECT_EQ(opened, std::vector<std::u16string>{wrapped});
  }
}

TEST_F(MainPartsTest, CommunityPageWithoutUserOpensUnwrapped) {
  Rescript("[usersvc]\n");
  ChooseFromMenu(kCmdCommunity);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], SupportSite() + u"/community");
}

TEST_F(MainPartsTest, ManualCheckSaysLatestAndAnotherNotifyCodeIsIgnored) {
  std::vector<std::u16string> seen;
  kit::ScopedModalHook hook([&](kit::SHostDialog& dialog) {
    seen.push_back(dialog.GetTitle());
    dialog.EndDialog(kAnswerOk);
  });
  ChooseFromMenu(kCmdCheckUpdate);
  EXPECT_EQ(seen.size(), 1u);  // "当前已是最新版！"
  main->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdCheckUpdate, 1), 0);
  main->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdTutorial, 1), 0);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(opened.empty());
}

TEST_F(MainPartsTest, UpdateButtonLeadsToOneManualCheck) {
  std::vector<std::u16string> seen;
  kit::ScopedModalHook hook([&](kit::SHostDialog& dialog) {
    seen.push_back(dialog.GetTitle());
    dialog.EndDialog(kAnswerOk);
  });
  Find(W.btn_update)->FireCommand();
  testsupport::PumpPending();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(MainPartsTest, BottomBarShowsTheVersionAndTheScreenshotHasBothBars) {
  EXPECT_EQ(Find(W.version)->GetWindowText(), u"版本号：v2.0.3");
  EXPECT_FALSE(Find(W.btn_update)->IsVisible(true));
  EXPECT_FALSE(Find(W.ui_ad)->IsVisible(true));  // advertising off in the script
  main->UpdateLayout();
  EXPECT_TRUE(kit::SaveWindowScreenshot(*main, testsupport::ScreenshotPath(u"main_caption_bottom.png")));
}

// The first element of the given class under w, depth first.
kit::SWindow* FindOfClass(kit::SWindow* w, std::u16string_view cls) {
  for (size_t i = 0; w && i < w->GetChildrenCount(); ++i) {
    kit::SWindow* child = w->GetChild(i);
    if (child->IsClass(cls)) return child;
    if (kit::SWindow* found = FindOfClass(child, cls)) return found;
  }
  return nullptr;
}

// The caption's icon, title and buttons stand whole on the bar's middle line,
// at 100 % and at 150 %.
TEST_F(MainPartsTest, CaptionBarIsCentredVerticallyAtEachScale) {
  for (int scale : {100, 150}) {
    main->SetScale(scale);
    SetWindowPos(main->m_hWnd, nullptr, 0, 0, 1020 * scale / 100, 670 * scale / 100,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    main->UpdateLayout();
    kit::SWindow* bar = Find(W.part_caption);
    ASSERT_NE(bar, nullptr);
    const kit::CRect barRc = bar->GetWindowRect();
    EXPECT_EQ(barRc.bottom - barRc.top, (45 * scale + 50) / 100) << scale;  // rounded to the pixel
    const std::pair<const char*, kit::SWindow*> items[] = {{"icon", FindOfClass(bar, u"iconex")},
                                                           {"title", Find(W.text_title)},
                                                           {"head", Find(W.img_head)},
                                                           {"menu", Find(W.btn_menu)},
                                                           {"close", Find(W.btn_close)}};
    for (const auto& [what, element] : items) {
      ASSERT_NE(element, nullptr) << what;
      const kit::CRect rc = element->GetWindowRect();
      EXPECT_GT(rc.bottom - rc.top, 0) << what << " " << scale;
      EXPECT_GE(rc.top, barRc.top) << what << " " << scale;
      EXPECT_LE(rc.bottom, barRc.bottom) << what << " " << scale;
      EXPECT_LE(std::abs((rc.top + rc.bottom) - (barRc.top + barRc.bottom)), 1) << what << " " << scale;
    }
    EXPECT_TRUE(kit::SaveWindowScreenshot(
        *main, testsupport::ScreenshotPath(scale == 100 ? u"main_caption_100.png" : u"main_caption_150.png")));
  }
  main->SetScale(100);
}

struct UpdateButtonCase {
  const char* name;
  std::string latest;
  bool shown;
};

class UpdateButtonTest : public MainPartsTest, public ::testing::WithParamInterface<UpdateButtonCase> {
  std::string Script() override {
    return "[usersvc]\nClientVersion=203\nLatestVersion=" + GetParam().latest + "\n";
  }
};

TEST_P(UpdateButtonTest, ShownOnlyForANewerVersionAsNumbers) {
  EXPECT_EQ(Find(W.btn_update)->IsVisible(true), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateButtonTest,
                         ::testing::Values(UpdateButtonCase{"Newer", "204", true},
                                           UpdateButtonCase{"Same", "203", false},
                                           UpdateButtonCase{"Empty", "", false},
                                           UpdateButtonCase{"Thousand", "1000", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(MainPartsTest, OverseasVariantsHaveTheShortMenuAndTheChatPage) {
  SPartCaptionOvs caption(main, nullptr);
  kit::SMenuEx menu;
  ASSERT_TRUE(menu.LoadMenu(caption.GetMenuResource()));
  EXPECT_EQ(menu.GetItemCount(), 2);
  EXPECT_EQ(menu.GetItemText(1), u"Software Guide");
  EXPECT_EQ(menu.GetItemText(4), u"Check for Updates");
  const ProductPages pages = LoadProductPages(ProductSettingsPath());
  EXPECT_EQ(SPartBottomOvs::CustomerServiceUrl(),
            pages.chat_url + u"?k=" + pages.chat_key + u"&wp=1&robotShuntSwitch=1&robotId=3437939");
  Rescript("[usersvc]\n[values]\nkfurl=javascript:alert(1)\n");
  EXPECT_EQ(SPartBottomOvs::CustomerServiceUrl().rfind(pages.chat_url, 0), 0u);
  Rescript("[usersvc]\n[values]\nkfurl=https://kf.example/c\n");
  EXPECT_EQ(SPartBottomOvs::CustomerServiceUrl(), u"https://kf.example/c");
}

// Without its key the chat page is not offered; the service's own page
// needs none.
TEST_F(MainPartsTest, ChatPageWithoutItsKeyIsNotOffered) {
  testsupport::TempFolder product;
  ASSERT_TRUE(testsupport::WriteFileBytes(product.File(u"product.ini"), "[product]\nProductSecret=s\n"));
  SetProductSettingsPathForTesting(product.File(u"product.ini"));
  Rescript("[usersvc]\n[values]\n");
  EXPECT_EQ(SPartBottomOvs::CustomerServiceUrl(), u"");
  Rescript("[usersvc]\n[values]\nkfurl=https://kf.example/c\n");
  EXPECT_EQ(SPartBottomOvs::CustomerServiceUrl(), u"https://kf.example/c");
  SetProductSettingsPathForTesting(u"");
}

}  // namespace
