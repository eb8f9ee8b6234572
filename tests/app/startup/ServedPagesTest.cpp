// The main window with the maker's web service served on 127.0.0.1 (the
// product values file names the loopback server as the app and advertising
// services): the advertising page in the bottom bar's real web view, with
// the advertising module's status arriving in the page and a click in the
// page reaching the module; script records from another process refused;
// the caption's official-site and about commands.
#include <string>
#include <vector>

#include "app/dialogs/web/SDlgWke.h"
#include "app/main/SPartBottom.h"
#include "app/main/SPartCaption.h"
#include "names/WidgetNames.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/web/WkeApi.h"
#include "foundation/text/FormatString.h"
#include "foundation/window/CopyData.h"
#include "platform/kit/SHostDialog.h"
#include "platform/kit/Screenshot.h"
#include "platform/modules/include/PromoInterfaces.h"
#include "services/modules/ModuleFile.h"
#include "services/product/ProductSettings.h"
#include "services/usersvc/UserSvcMgr.h"
#include "tests/app/startup/ServedPagesFixture.h"
#include "tests/platform/modules/ModuleTestUtil.h"
#include "tests/support/kit/UiDriver.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/TestText.h"

namespace {

class ServedPagesTest : public ServedPagesFixture {
 protected:
  // The second program sends record id with adStatus('<word>') three ways.
  int SendFromAnotherProcess(int32_t id, const std::u16string& word) {
    const auto window = static_cast<int64_t>(reinterpret_cast<INT_PTR>(main->m_hWnd));
    return testsupport::RunProgramBeside(u"copydata_sender.exe.so",
                                         FormatString(u"%I64i %d ", window, static_cast<int>(id)) + word);
  }
};

TEST_F(ServedPagesTest, AdvertisingPageShowsTheModuleStatusAndHandsAPageClickToTheModule) {
  ASSERT_TRUE(WaitForAdPage());
  ASSERT_FALSE(server_.Requests().empty());
  // The stand-in URL service lists the parameters in name order.
  EXPECT_EQ(server_.Requests()[0].target, "/Index/Ad/newClientAd?dev=soui&theme=default");

  testsupport::LoadedModule promo(u"promo.dll");
  ASSERT_NE(promo.Hooks(), nullptr);
  auto run = promo.Proc<RunAdStatusForTestingFn>("RunAdStatusForTesting");
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(run(u"it's"));
  // One string argument, the apostrophe intact.
  EXPECT_EQ(Eval(u"statuses.length + ':' + statuses[0]"), u"1:it's");

  promo.Hooks()->ClearCalls();
  const kit::CRect rc = AdView()->GetWindowRect();
  uitest::ClickAt(main->m_hWnd, POINT{rc.left + 40, (rc.top + rc.bottom) / 2});
  ASSERT_TRUE(testsupport::PumpUntil([&] { return promo.Hooks()->Calls().size() >= 2; }));
  EXPECT_EQ(promo.Hooks()->Calls(), (std::vector<std::u16string>{
                                        u"Mgr.SetUserId(u42)", u"Mgr.OnClick(open|https://ad.example/offer?a=1&b=2|banner)"}));

  testsupport::PumpUntil([] { return false; }, 300);  // the page's frame
  main->UpdateLayout();
  EXPECT_TRUE(kit::SaveWindowScreenshot(*main, testsupport::ScreenshotPath(u"main_advertising_page.png")));
}

// A frame of another origin inside the advertising page calls adClick in
// vain; the page itself still reaches the module.
TEST_F(ServedPagesTest, FrameOfAnotherOriginCannotClickTheAdvertising) {
  ASSERT_TRUE(WaitForAdPage());
  testnet::LoopbackServer other;
  ASSERT_TRUE(other.ok());
  other.Route("/frame", 200,
              "<html><body><script>adClick('open','https://other.example/x','frame');"
              "parent.postMessage('frame ran','*');</script></body></html>");
  testsupport::LoadedModule promo(u"promo.dll");
  ASSERT_NE(promo.Hooks(), nullptr);
  promo.Hooks()->ClearCalls();
  Eval((u"var ran=false;addEventListener('message',function(){ran=true;});var f=document.createElement('iframe');"
        u"f.src='" + other.WideUrl("/frame") + u"';document.body.appendChild(f);0").c_str());
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Eval(u"String(ran)") == u"true"; }));
  Eval(u"adClick('open','https://ad.example/ours','page')");
  ASSERT_TRUE(testsupport::PumpUntil([&] { return promo.Hooks()->Calls().size() >= 2; }));
  testsupport::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(promo.Hooks()->Calls(), (std::vector<std::u16string>{u"Mgr.SetUserId(u42)",
                                                                  u"Mgr.OnClick(open|https://ad.example/ours|page)"}));
}

TEST_F(ServedPagesTest, ScriptRecordsFromAnotherProcessAreRefusedAndTheProgramsOwnRun) {
  ASSERT_TRUE(WaitForAdPage());
  auto* caption = static_cast<SPartCaption*>(main->GetCaptionHandler());
  caption->SetWebView(AdView());  // the caption's scripts (20000) run in the same page
  EXPECT_EQ(SendFromAnotherProcess(kCopyDataAdvertScript, u"foreign"), 0);
  EXPECT_EQ(SendFromAnotherProcess(kCopyDataCaptionScript, u"foreign"), 0);
  EXPECT_EQ(Statuses(), u"");

  // The same records from the program itself run (whatever the host answers).
  SendCopyData(MakeScriptRecord(kCopyDataAdvertScript, u"adStatus('bottom')"), main->m_hWnd, main->m_hWnd);
  SendCopyData(MakeScriptRecord(kCopyDataCaptionScript, u"adStatus('caption')"), main->m_hWnd, main->m_hWnd);
  EXPECT_EQ(Statuses(), u"bottom|caption");
  caption->SetWebView(nullptr);
}

TEST_F(ServedPagesTest, OfficialSiteCommandOpensTheProductPageThroughTheUrlService) {
  testsupport::LoadedModule usersvc(u"usersvc.dll");
  ASSERT_NE(usersvc.Hooks(), nullptr);
  std::vector<std::u16string> opened_by_module;
  seams::ShellExecuteFn previous = usersvc.Hooks()->SetShellExecute(
      [&](HWND, const std::u16string&, const std::u16string& file, const std::u16string&, const std::u16string&,
          int) -> INT_PTR {
        opened_by_module.push_back(file);
        return 33;
      });
  usersvc.Hooks()->ClearCalls();
  // Command 2 is in no menu: it comes as a plain menu command.
  main->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdOfficialSite, 0), 0);
  usersvc.Hooks()->SetShellExecute(std::move(previous));
  const std::u16string base = server_.WideUrl("/");
  EXPECT_THAT(usersvc.Hooks()->Calls(), ::testing::Contains(u"OpenPage(柏帆VCF转换器|pc_menu|0|" + base + u")"));
  EXPECT_EQ(opened_by_module, std::vector<std::u16string>{base + u"?source=pc_menu"});
  EXPECT_TRUE(opened.empty());  // nothing opened by the program itself
}

TEST_F(ServedPagesTest, AboutCommandRunsTheAboutPageModalOverTheMainWindow) {
  int runs = 0;
  kit::ScopedModalHook hook([&](kit::SHostDialog& dialog) {
    ++runs;
    auto* about = dynamic_cast<SDlgWke*>(&dialog);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->GetDlgKind(), 5);
    EXPECT_EQ(GetAncestor(about->m_hWnd, GA_ROOTOWNER), main->m_hWnd);  // over its mask
    EXPECT_FALSE(IsWindowEnabled(main->m_hWnd));  // the dialog stack's top window
    EXPECT_TRUE(testsupport::PumpUntil([&] { return about->GetLoadState() == 0 && !about->IsLoadingShown(); },
                                       20000));
    EXPECT_FALSE(about->IsErrorShown());
    // The shot waits for the page's own background in the dialog's pixels
    // (how the web view paints is the web view tests' matter).
    const kit::CRect view = about->GetWebViewElement()->GetWindowRect();
    testsupport::PumpUntil([&] {
      kit::SBitmapPtr shot = about->RenderToBitmap();
      return shot && (shot->At(view.left + 200, view.bottom - 20) & 0x00ffffff) == 0x00eef5ff;
    }, 5000);
    EXPECT_TRUE(kit::SaveWindowScreenshot(*about, testsupport::ScreenshotPath(u"caption_about_page.png")));
    about->EndDialog(kAnswerNo);
  });
  main->GetCaptionHandler()->OnCommand(0, kCmdAbout, nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(IsWindowEnabled(main->m_hWnd));
  bool asked = false;
  for (const auto& request : server_.Requests()) asked |= request.target.rfind("/Index/UserLogin/About?", 0) == 0;
  EXPECT_TRUE(asked);
}

}  // namespace
