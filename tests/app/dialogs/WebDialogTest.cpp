// The web dialog on the real engine with pages served on 127.0.0.1: a page
// that loads fits the dialog and is centred on its owner; failures and a
// time-out show the error panel and send one report; "刷新" loads again; the
// pages' script functions act on their own dialog only; without the engine
// the dialog shows its error panel and nothing is called.
#include "tests/support/GTest.h"

#include "app/dialogs/web/SDlgWke.h"
#include "names/WidgetNames.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/dialogs/SDlgBaseWnd.h"
#include "controls/themes/SThemeResources.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/web/WkeApi.h"
#include "controls/widgets/Registration.h"
#include "platform/core/Seams.h"
#include "platform/kit/Screenshot.h"
#include "services/report/ReportParams.h"
#include "tests/support/kit/DialogTestEnv.h"
#include "tests/services/UserSvcTestValues.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/kit/UiDriver.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/TestText.h"

#include <string>
#include <vector>

namespace {

const char kPage[] =
    "<html><head><meta charset='utf-8'><title>关于</title></head>"
    "<body style='margin:0;background:#f4f8ff;font:16px sans-serif'>"
    "<div style='width:420px;height:260px;padding:0'><h2 style='margin:0;padding:20px;color:#2f7cf6'>柏帆VCF转换器</h2>"
    "<p style='margin:0 20px'>把通讯录文件转换成电子表格，或把表格转换成名片。</p></div>"
    "<input id='box' style='position:absolute;left:20px;top:150px;width:200px;height:28px'>"
    "<script>var clicks=0;document.getElementById('box').onclick=function(){clicks++;};</script>"
    "</body></html>";

// The application with the program's global skins, styles and theme styles.
void UseProgramResources() {
  dialogtest::App();
  RegisterProgramControls(kittest::App());
  static SThemeResources* resources = [] {
    auto* r = new SThemeResources();  // kept to the end of the process
    r->Load(GetModuleHandleW(nullptr));
    return r;
  }();
  (void)resources;
}

class MainStandIn : public SDlgBaseWnd {
 public:
  MainStandIn() : SDlgBaseWnd(u"LAYOUT:webdlg_main") {}
};

struct Opened {
  std::u16string file;
  HWND owner;
};

class WebDialogTest : public testsupport::UserSvcFixture {
 protected:
  static void SetUpTestSuite() {
    SetEnvironmentVariableW(u"ZAVRO_WEB_LOOPBACK_ONLY", u"1");  // no name but localhost resolves
    UseProgramResources();
    kittest::AddXml(u"LAYOUT", u"webdlg_main", kittest::HostLayout("size='900,700'", "colorBkgnd='#ffffff'", ""));
    engine_ = InitWebEngine();
  }
  static void TearDownTestSuite() {
    if (engine_) ShutdownWebEngine();
  }

  void SetUp() override {
    UserSvcFixture::SetUp();
    ASSERT_TRUE(engine_) << "chromium did not start";
    ASSERT_TRUE(server_.ok());
    server_.Route("/page", 200, kPage);
    server_.Route("/missing", 404, "<html><body>none</body></html>");
    server_.HoldRoute("/slow");
    server_.Route("/Index/UserLogin/About", 200, kPage);
    Script("[usersvc]\nReportSwitch=1\nReportUrl=" + server_.Url("/report") + "\n");
    UserSvcProductValues values = Values();
    values.app_service_url = server_.WideUrl("/");
    CUserSvcMgr::GetInstance()->StartForCaption(nullptr, values);
    CUserSvcMgr::GetInstance()->GetReporter()->Start();
    CReportParams::GetInstance()->ResetForTesting();
    ASSERT_NE(main_.Create(nullptr, 0, 0, 100, 60, 900, 700), nullptr);
    main_.ShowWindow(SW_SHOWNOACTIVATE);
    CMgrDlgStack::GetInstance().AddTopWindow(main_.m_hWnd, true);
  }
  void TearDown() override {
    CMgrDlgStack::GetInstance().RemoveTopWindow(main_.m_hWnd);
    main_.DestroyWindow();
    SetWebViewClockForTesting({});
    SetEngineDpiScaleForTesting(100);
    UserSvcFixture::TearDown();
  }

  // Runs the dialog with step; a dialog the step leaves open (a failed
  // assertion) is closed after what the step posted has been handled.
  INT_PTR Run(SDlgWke& dialog, uitest::ModalScript::Step step) {
    return uitest::RunModal(dialog, CMgrDlgStack::GetInstance().GetParentWnd(), [&](uitest::UiDriver& ui) {
      testsupport::PumpPending();  // the panels' layout
      step(ui);
      testsupport::PumpUntil([] { return false; }, 300);
      dialog.EndDialog(kAnswerNo);
    });
  }
  int Reports() {
    int n = 0;
    for (const auto& r : server_.Requests()) n += r.target == "/report?event=3";
    return n;
  }
  static bool WaitLoaded(SDlgWke& d) {
    return testsupport::PumpUntil([&] { return d.GetLoadState() == 0 && !d.IsLoadingShown(); }, 20000);
  }
  static bool WaitError(SDlgWke& d) { return testsupport::PumpUntil([&] { return d.IsErrorShown(); }, 20000); }
  static RECT Rect(HWND h) {
    RECT rc{};
    GetWindowRect(h, &rc);
    return rc;
  }
  std::u16string Eval(SDlgWke& d, const char16_t* script) {
    const WkeApi* api = GetWkeApi();
    return api->jsToStringW(nullptr, api->wkeRunJSW(d.GetWebView(), script));
  }
  void ExpectCentredOnMain(HWND dialog) {
    RECT d = Rect(dialog), m = Rect(main_.m_hWnd);
    EXPECT_NEAR((d.left + d.right) / 2, (m.left + m.right) / 2, 1);
    EXPECT_NEAR((d.top + d.bottom) / 2, (m.top + m.bottom) / 2, 1);
  }

  // What the pages open in the shell, while the result lives.
  static seams::ScopedShellExecute RecordOpened(std::vector<Opened>& opened) {
    return seams::ScopedShellExecute([&opened](HWND owner, const std::u16string&, const std::u16string& file,
                                               const std::u16string&, const std::u16string&, int) -> INT_PTR {
      opened.push_back({file, owner});
      return 33;
    });
  }

  static bool engine_;
  testnet::LoopbackServer server_;
  MainStandIn main_;
};

bool WebDialogTest::engine_ = false;

TEST_F(WebDialogTest, LoadedPageFitsTheDialogCentredOnItsOwner) {
  SDlgWke dialog;
  dialog.SetUrl(server_.WideUrl("/page"));
  INT_PTR result = Run(dialog, [&](uitest::UiDriver&) {
    ASSERT_TRUE(WaitLoaded(dialog));
    RECT rc = Rect(dialog.m_hWnd);
    EXPECT_EQ(rc.right - rc.left, 420 + 14);
    EXPECT_EQ(rc.bottom - rc.top, 260 + 14);
    ExpectCentredOnMain(dialog.m_hWnd);
    EXPECT_FALSE(dialog.IsErrorShown());
    testsupport::PumpUntil([] { return false; }, 300);  // the page's frame
    EXPECT_TRUE(kit::SaveWindowScreenshot(dialog, testsupport::ScreenshotPath(u"web_dialog_page.png")));
    uitest::UiDriver(dialog).Click(names::WidgetNames.wke_test);
    dialog.EndDialog(kAnswerNo);
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Reports(), 0);
}

// A page the server refuses and one no server answers: each shows the error
// panel, fitted and centred, and sends one report. The cases share the
// suite's engine, started once as the program starts it.
TEST_F(WebDialogTest, EachFailureShowsTheErrorPanelAndSendsOneReport) {
  std::string refused;
  {
    testnet::LoopbackServer gone;
    refused = gone.Url("/");  // nothing listens there once it is gone
  }
  struct Case {
    const char* name;
    std::string url;
  };
  const Case cases[] = {{"NotFound", server_.Url("/missing")}, {"Refused", refused}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = Reports();
    SDlgWke dialog;
    dialog.SetUrl(kit::FromUtf8(c.url));
    Run(dialog, [&](uitest::UiDriver&) {
      ASSERT_NE(dialog.GetWebView(), nullptr) << "the engine has no browser";
      ASSERT_TRUE(WaitError(dialog));
      RECT rc = Rect(dialog.m_hWnd);
      EXPECT_EQ(rc.right - rc.left, 160);
      EXPECT_EQ(rc.bottom - rc.top, 160);
      ExpectCentredOnMain(dialog.m_hWnd);
      EXPECT_EQ(dialog.GetLoadState(), -9999);
      // "加载失败，请刷新" and "联系客服" stand in the middle of the panel.
      const kit::CRect panel = dialog.FindChildByName(names::WidgetNames.wnd_error)->GetWindowRect();
      kit::SWindow* row = dialog.FindChildByName(names::WidgetNames.btn_flush)->GetParent();
      const kit::CRect first = row->GetChild(0)->GetWindowRect();
      const kit::CRect last = row->GetChild(row->GetChildrenCount() - 1)->GetWindowRect();
      const kit::CRect customer = dialog.FindChildByName(names::WidgetNames.btn_fail_cutomer)->GetWindowRect();
      EXPECT_NEAR((first.left + last.right) / 2, (panel.left + panel.right) / 2, 2) << "加载失败，请刷新";
      EXPECT_NEAR((customer.left + customer.right) / 2, (panel.left + panel.right) / 2, 2) << "联系客服";
      EXPECT_TRUE(kit::SaveWindowScreenshot(
          dialog, testsupport::ScreenshotPath(kit::FromUtf8(std::string("web_dialog_error_") + c.name + ".png"))));
      ASSERT_TRUE(testsupport::PumpUntil([&] { return Reports() >= before + 1; }));
      testsupport::PumpUntil([] { return false; }, 500);
      dialog.EndDialog(kAnswerNo);
    });
    EXPECT_EQ(Reports(), before + 1);
  }
}

TEST_F(WebDialogTest, TimeOutShowsTheErrorPanelAndReloadLoadsAgain) {
  uint64_t now = 5000000;
  SetWebViewClockForTesting([&] { return now; });
  SDlgWke dialog;
  dialog.SetUrl(server_.WideUrl("/slow"));
  Run(dialog, [&](uitest::UiDriver& ui) {
    ASSERT_TRUE(server_.WaitForRequests(1));
    now += 31000;
    ASSERT_TRUE(WaitError(dialog));
    // The page is there now: "刷新" loads it and the dialog fits it.
    dialog.SetUrl(server_.WideUrl("/page"));
    EXPECT_TRUE(ui.Click(names::WidgetNames.btn_flush));
    ASSERT_TRUE(WaitLoaded(dialog));
    EXPECT_FALSE(dialog.IsErrorShown());
    dialog.EndDialog(kAnswerNo);
  });
  EXPECT_EQ(Reports(), 1);
}

TEST_F(WebDialogTest, ReloadAtOneHundredFiftySizesToTheKindBeforeTheContent) {
  SDlgWke dialog;
  dialog.SetUrl(server_.WideUrl("/missing"));
  dialog.SetScale(150);
  Run(dialog, [&](uitest::UiDriver& ui) {
    ASSERT_TRUE(WaitError(dialog));
    dialog.SetUrl(server_.WideUrl("/slow"));
    EXPECT_TRUE(ui.Click(names::WidgetNames.btn_flush));
    RECT rc = Rect(dialog.m_hWnd);
    RECT pad = dialog.GetRoot()->GetPadding();
    EXPECT_EQ(rc.right - rc.left, 600 + pad.left + pad.right);  // kind 1: 400 x 400 at 150
    EXPECT_EQ(rc.bottom - rc.top, 600 + pad.top + pad.bottom);
    dialog.EndDialog(kAnswerNo);
  });
}

TEST_F(WebDialogTest, ScriptFunctionsActOnTheirDialog) {
  std::vector<Opened> opened;
  auto shell = RecordOpened(opened);
  SDlgWke about;
  about.SetDlgKind(5);
  HWND aboutWnd = nullptr;
  INT_PTR result = Run(about, [&](uitest::UiDriver&) {
    aboutWnd = about.m_hWnd;
    ASSERT_TRUE(WaitLoaded(about));
    EXPECT_EQ(server_.Requests()[0].target.rfind("/Index/UserLogin/About?", 0), 0u) << server_.Requests()[0].target;
    Eval(about, u"jsCopyTextData('复制的文字')");
    ASSERT_TRUE(testsupport::PumpUntil([&] {
      if (!OpenClipboard(nullptr)) return false;
      HANDLE data = GetClipboardData(CF_UNICODETEXT);
      std::u16string text = data ? static_cast<const char16_t*>(GlobalLock(data)) : u"";
      if (data) GlobalUnlock(data);
      CloseClipboard();
      return text == u"复制的文字";
    }));
    Eval(about, u"jsAboutDlgNotify(2, 'file:///C:/windows/system32/calc.exe')");
    Eval(about, u"jsAboutDlgNotify(2, 'https://www.example.com/关于')");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !opened.empty(); }));
    testsupport::PumpUntil([] { return false; }, 300);
    Eval(about, u"jsAboutDlgNotify(-1)");
  });
  EXPECT_EQ(result, 8);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].file, u"https://www.example.com/关于");
  EXPECT_EQ(opened[0].owner, aboutWnd);

  opened.clear();
  SDlgWke feedback;
  feedback.SetDlgKind(10);
  feedback.SetUrl(server_.WideUrl("/page"));
  result = Run(feedback, [&](uitest::UiDriver&) {
    ASSERT_TRUE(WaitLoaded(feedback));
    Eval(feedback, u"fb_OpenUrl('file:///C:/x.txt'); fb_OpenUrl('http://127.0.0.1/help')");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !opened.empty(); }));
    Eval(feedback, u"jsCopyTextData('')");
    testsupport::PumpUntil([] { return false; }, 300);
    Eval(feedback, u"fb_close()");
  });
  EXPECT_EQ(result, 8);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].file, u"http://127.0.0.1/help");
  EXPECT_EQ(opened[0].owner, GetDesktopWindow());
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(data))), u"");
  GlobalUnlock(data);
  CloseClipboard();

  // Another kind's page cannot use the feedback functions; its close goes
  // through WM_CLOSE.
  opened.clear();
  SDlgWke other;
  other.SetUrl(server_.WideUrl("/page"));
  result = Run(other, [&](uitest::UiDriver&) {
    ASSERT_TRUE(WaitLoaded(other));
    Eval(other, u"fb_OpenUrl('http://127.0.0.1/help')");
    testsupport::PumpUntil([] { return false; }, 300);
    Eval(other, u"jsCommonTipDlg()");
  });
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(opened.empty());
}

// The dialogs' functions answer only the service's own pages: a frame of
// another origin inside the about page, and a page of another origin in
// the feedback dialog, call them in vain.
TEST_F(WebDialogTest, PagesOfAnotherOriginCannotCallTheDialog) {
  std::vector<Opened> opened;
  auto shell = RecordOpened(opened);
  testnet::LoopbackServer other;
  ASSERT_TRUE(other.ok());
  other.Route("/frame", 200, "<html><body><script>jsAboutDlgNotify(2, 'https://other.example/frame')</script></body></html>");
  other.Route("/page", 200, kPage);
  server_.Route("/Index/UserLogin/About", 200,
                std::string("<html><body style='margin:0'><div style='width:420px;height:260px'>") +
                    "<iframe src='" + other.Url("/frame") + "'></iframe></div></body></html>");
  SDlgWke about;
  about.SetDlgKind(5);
  Run(about, [&](uitest::UiDriver&) {
    ASSERT_TRUE(WaitLoaded(about));
    Eval(about, u"jsAboutDlgNotify(2, 'https://www.example.com/ours')");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !opened.empty(); }));
    testsupport::PumpUntil([] { return false; }, 300);
  });
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].file, u"https://www.example.com/ours");

  opened.clear();
  SDlgWke feedback;
  feedback.SetDlgKind(10);
  feedback.SetUrl(other.WideUrl("/page"));
  INT_PTR result = Run(feedback, [&](uitest::UiDriver&) {
    ASSERT_TRUE(WaitLoaded(feedback));
    Eval(feedback, u"fb_OpenUrl('https://other.example/page'); fb_close()");
    testsupport::PumpUntil([] { return false; }, 1000);
  });
  EXPECT_EQ(result, 2);  // closed by the test, not by the page
  EXPECT_TRUE(opened.empty());
}

TEST_F(WebDialogTest, ClickAndChineseTextReachThePage) {
  SDlgWke dialog;
  dialog.SetUrl(server_.WideUrl("/page"));
  Run(dialog, [&](uitest::UiDriver& ui) {
    ASSERT_TRUE(WaitLoaded(dialog));
    // The view's size reaches the page's renderer apart from the load's end:
    // the box is clicked once the page shows it under the point.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return Eval(dialog, u"String((document.elementFromPoint(60, 160) || {}).id)") == u"box"; }));
    kit::CRect view = dialog.GetWebViewElement()->GetWindowRect();
    uitest::ClickAt(dialog.m_hWnd, POINT{view.left + 60, view.top + 160});
    ui.Type(u"通讯录");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Eval(dialog, u"document.getElementById('box').value") == u"通讯录"; }));
    EXPECT_EQ(Eval(dialog, u"String(clicks)"), u"1");
    dialog.EndDialog(kAnswerNo);
  });
}

// With the page focused, Escape and Alt+F4 still close the dialog: the page
// has every other key.
TEST_F(WebDialogTest, EscapeAndAltF4CloseTheDialogOverAFocusedPage) {
  for (bool alt : {false, true}) {
    SDlgWke dialog;
    dialog.SetUrl(server_.WideUrl("/page"));
    bool ended = false;
    Run(dialog, [&](uitest::UiDriver&) {
      ASSERT_TRUE(WaitLoaded(dialog));
      dialog.GetWebViewElement()->SetFocus();
      ASSERT_TRUE(dialog.GetWebViewElement()->IsFocused());
      if (alt) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_MENU] = keys[VK_LMENU] = 0x80;
        SetKeyboardState(keys);
        const LPARAM scan = LPARAM(MapVirtualKeyW(VK_F4, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(dialog.m_hWnd, WM_SYSKEYDOWN, VK_F4, 1 | scan | (LPARAM(1) << 29));
        testsupport::PumpPending();
        keys[VK_MENU] = keys[VK_LMENU] = 0;
        SetKeyboardState(keys);
      } else {
        uitest::PressKey(dialog.m_hWnd, VK_ESCAPE);
      }
      ended = testsupport::PumpUntil([&] { return !IsWindowVisible(dialog.m_hWnd); }, 2000);
    });
    EXPECT_TRUE(ended) << (alt ? "Alt+F4" : "Escape") << " left the dialog open";
  }
}

// At 144 DPI and window scale 100 the page is fitted at the engine's size
// divided by 1.5; a DPI change while loading re-fits without an error panel.
TEST_F(WebDialogTest, HighDpiFitsAndADpiChangeWhileLoadingReportsNothing) {
  SetEngineDpiScaleForTesting(150);
  SDlgWke dialog;
  dialog.SetUrl(server_.WideUrl("/page"));
  Run(dialog, [&](uitest::UiDriver&) {
    SendMessageW(dialog.m_hWnd, kit::kWmDpiChanged, MAKEWPARAM(96, 96), 0);
    EXPECT_FALSE(dialog.IsErrorShown());
    ASSERT_TRUE(WaitLoaded(dialog));
    RECT rc = Rect(dialog.m_hWnd);
    EXPECT_EQ(rc.right - rc.left, 420 * 2 / 3 + 14);
    EXPECT_EQ(rc.bottom - rc.top, 260 * 2 / 3 + 14);
    dialog.EndDialog(kAnswerNo);
  });
  EXPECT_EQ(Reports(), 0);
}

TEST_F(WebDialogTest, EmptyAddressShowsTheErrorPanelWithoutAReport) {
  // The account service's page opens through its own shell seam: nothing leaves the test.
  seams::ShellExecuteFn previous = module_.Hooks()->SetShellExecute(
      [](HWND, const std::u16string&, const std::u16string&, const std::u16string&, const std::u16string&,
         int) -> INT_PTR { return 33; });
  SDlgWke dialog;
  dialog.SetDlgKind(10);  // the feedback page has no address of its own
  Run(dialog, [&](uitest::UiDriver& ui) {
    EXPECT_TRUE(dialog.IsErrorShown());
    EXPECT_NE(dialog.FindChildByName(names::WidgetNames.btn_fail_cutomer), nullptr);
    EXPECT_TRUE(ui.Click(names::WidgetNames.btn_fail_cutomer));
    EXPECT_TRUE(ui.Click(names::WidgetNames.btn_close));
  });
  EXPECT_EQ(Reports(), 0);
  bool opened = false;
  for (const std::u16string& call : Calls()) opened |= call.rfind(u"OpenPage(柏帆VCF转换器|pc_button|0|", 0) == 0;
  EXPECT_TRUE(opened);
  module_.Hooks()->SetShellExecute(previous);
}

// Without the engine the dialog has no view: the error panel at once, no
// report, no engine call.
TEST(WebDialogNoEngineTest, ErrorPanelWithoutEngine) {
  UseProgramResources();
  ASSERT_EQ(GetWkeApi(), nullptr);
  SDlgWke dialog;
  dialog.SetUrl(u"http://127.0.0.1:9/");
  INT_PTR result = uitest::RunModal(dialog, nullptr, [&](uitest::UiDriver& ui) {
    EXPECT_EQ(dialog.GetWebView(), nullptr);
    EXPECT_TRUE(dialog.IsErrorShown());
    EXPECT_TRUE(ui.Click(names::WidgetNames.btn_flush));
    EXPECT_TRUE(dialog.IsErrorShown());
    dialog.EndDialog(kAnswerNo);
  });
  EXPECT_EQ(result, 2);
}

}  // namespace
