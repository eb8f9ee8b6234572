// The web view element on the real engine, with pages served on 127.0.0.1:
// load results reach the host as message 1158 and "on_wkenotify", the load
// time-out counts on the clock, input reaches the page, the engine's pixels
// are painted, and without the engine the element stays empty.
#include "tests/support/GTest.h"

#include "controls/web/SWkeWebkit.h"
#include "controls/web/WkeApi.h"
#include "controls/widgets/Registration.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/WinTestUtil.h"

#include <memory>
#include <vector>

namespace {

const char kPage[] =
    "<html><head><meta charset='utf-8'><title>t</title></head>"
    "<body style='margin:0;background:#ff0000;font-size:28px'><div style='width:500px;height:300px'>柏帆网页</div>"
    "<input id='box' style='position:absolute;left:10px;top:10px;width:200px;height:30px'>"
    "<script>var clicks=0;document.getElementById('box').onclick=function(){clicks++;};</script>"
    "</body></html>";

class WebHost : public kit::SHostWnd {
 public:
  using SHostWnd::SHostWnd;
  BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) override {
    if (msg == kMsgWebViewLoadResult) results.push_back(int(wp));
    return SHostWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result, id);
  }
  std::vector<int> results;
};

class WkeWebkitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetEnvironmentVariableW(u"ZAVRO_WEB_LOOPBACK_ONLY", u"1");  // no name but localhost resolves
    RegisterProgramControls(kittest::App());
    engine_ = InitWebEngine();
  }
  static void TearDownTestSuite() {
    if (engine_) ShutdownWebEngine();
  }

  void SetUp() override {
    ASSERT_TRUE(engine_) << "chromium did not start";
    server_.Route("/page", 200, kPage);
    server_.Route("/missing", 404, "<html><body>none</body></html>");
    server_.HoldRoute("/slow");
  }
  void TearDown() override {
    SetWebViewClockForTesting({});
    SetEngineDpiScaleForTesting(100);
  }

  void Open(const std::string& path, int scale = 100) {
    static int n = 0;
    std::u16string name = u"wke_" + std::u16string(1, char16_t(u'a' + n++ % 26));
    kittest::AddXml(u"LAYOUT", name,
                    kittest::HostLayout("size='320,200'", "colorBkgnd='#ffffff'",
                                        "<wkeWebkit name='wke' pos='0,0,-0,-0' url='" + server_.Url(path) + "'/>"));
    host_ = std::make_unique<WebHost>((u"LAYOUT:" + name).c_str());
    ASSERT_NE(host_->Create(), nullptr);
    host_->SetScale(scale);
    SetWindowPos(host_->m_hWnd, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    host_->ShowWindow(SW_SHOWNOACTIVATE);
    view_ = host_->FindChildByName2<SWkeWebkit>(u"wke");
    ASSERT_NE(view_, nullptr);
    ASSERT_NE(view_->GetWebView(), nullptr);
    view_->subscribeEvent(kit::EVT_WKE_NOTIFY, [this](kit::EventArgs* e) {
      codes_.push_back(static_cast<kit::EventWkeNotify*>(e)->nCode);
      return true;
    });
  }
  bool WaitForResult() {
    return testsupport::PumpUntil([&] { return !host_->results.empty(); }, 20000);
  }
  int Count(int code) const { return int(std::count(codes_.begin(), codes_.end(), code)); }
  std::u16string Eval(const char16_t* script) {
    const WkeApi* api = GetWkeApi();
    return api->jsToStringW(nullptr, api->wkeRunJSW(view_->GetWebView(), script));
  }
  // The view's size reaches the page's renderer apart from the load's end: a
  // box is clicked once the page shows it under the point.
  bool BoxIsUnder(int engine_x, int engine_y) {
    std::u16string script = kit::FromUtf8("String((document.elementFromPoint(" + std::to_string(engine_x) + ", " +
                                          std::to_string(engine_y) + ") || {}).id)");
    return Eval(script.c_str()) == u"box";
  }
  // As a pointer does: it moves there before it presses.
  void Click(LPARAM at) {
    SendMessageW(host_->m_hWnd, WM_MOUSEMOVE, 0, at);
    SendMessageW(host_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(host_->m_hWnd, WM_LBUTTONUP, 0, at);
  }

  static bool engine_;
  testnet::LoopbackServer server_;
  std::unique_ptr<WebHost> host_;
  SWkeWebkit* view_ = nullptr;
  std::vector<int> codes_;
};

bool WkeWebkitTest::engine_ = false;

TEST_F(WkeWebkitTest, LoadedPageReportsZeroAndIsPainted) {
  Open("/page");
  ASSERT_TRUE(WaitForResult());
  EXPECT_EQ(host_->results, std::vector<int>{kWebLoadOk});
  EXPECT_EQ(Count(kit::kWkeNotifyLoaded), 1);
  EXPECT_GE(Count(kit::kWkeNotifyLoadBegin), 1);
  EXPECT_GE(Count(kit::kWkeNotifyUrlChanged), 1);
  EXPECT_EQ(view_->GetContentSize().cx, 500);
  // The page's red reaches the host's pixels once a frame has come.
  kit::SBitmapPtr shot;
  EXPECT_TRUE(testsupport::PumpUntil([&] {
    shot = host_->RenderToBitmap();
    return shot && (shot->At(300, 180) & 0x00ffffff) == 0x00ff0000;
  }, 10000)) << std::hex << (shot ? shot->At(300, 180) : 0);
  EXPECT_TRUE(kit::SaveWindowScreenshot(*host_, testsupport::ScreenshotPath(u"wke_webkit_page.png")));
}

struct FailCase {
  const char* name;
  const char* path;
};
class WkeWebkitFailTest : public WkeWebkitTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(WkeWebkitFailTest, FailedLoadReportsOnce) {
  Open(GetParam().path);
  ASSERT_TRUE(WaitForResult());
  testsupport::PumpUntil([] { return false; }, 500);
  EXPECT_EQ(host_->results, std::vector<int>{kWebLoadFailed});
  EXPECT_EQ(Count(kit::kWkeNotifyLoadFailed), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, WkeWebkitFailTest,
                         ::testing::Values(FailCase{"NotFound", "/missing"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WkeWebkitTest, SlowLoadTimesOutOnTheClockAndTheEngineEndIsSwallowed) {
  uint64_t now = 1000000;
  SetWebViewClockForTesting([&] { return now; });
  Open("/slow");
  ASSERT_TRUE(server_.WaitForRequests(1));
  now += 30999;  // not yet
  testsupport::PumpUntil([] { return false; }, 200);
  EXPECT_TRUE(host_->results.empty());
  now += 2;
  ASSERT_TRUE(WaitForResult());
  testsupport::PumpUntil([] { return false; }, 1000);  // the stopped load's own end comes and goes
  EXPECT_EQ(host_->results, std::vector<int>{kWebLoadTimedOut});
  EXPECT_EQ(Count(kit::kWkeNotifyTimedOut), 1);
  EXPECT_EQ(Count(kit::kWkeNotifyLoadFailed), 0);
  // A new load is reported again (the swallow flag does not outlive it).
  view_->SetAttribute(u"url", server_.WideUrl("/page"), false);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return host_->results.size() == 2; }, 20000));
  EXPECT_EQ(host_->results.back(), kWebLoadOk);
}

TEST_F(WkeWebkitTest, ClickAndChineseTextReachThePage) {
  Open("/page");
  ASSERT_TRUE(WaitForResult());
  ASSERT_TRUE(testsupport::PumpUntil([&] { return BoxIsUnder(50, 25); }));
  Click(MAKELPARAM(50, 25));
  for (char16_t c : std::u16string(u"你好世界")) SendMessageW(host_->m_hWnd, WM_CHAR, c, 1);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return Eval(u"document.getElementById('box').value") == u"你好世界"; }));
  EXPECT_EQ(Eval(u"clicks"), u"1");
  EXPECT_TRUE(view_->IsFocused());
}

TEST_F(WkeWebkitTest, RunScriptChangesThePage) {
  Open("/page");
  ASSERT_TRUE(WaitForResult());
  GetWkeApi()->wkeRunJSW(view_->GetWebView(), u"document.body.style.background='#0000ff'");
  EXPECT_TRUE(testsupport::PumpUntil([&] {
    kit::SBitmapPtr shot = host_->RenderToBitmap();
    return shot && (shot->At(300, 180) & 0x00ffffff) == 0x000000ff;
  }, 10000));
}

// At 144 DPI and window scale 100 the engine works at 1.5 times the window's
// pixels: sizes and points go in multiplied, the content size comes back divided.
TEST_F(WkeWebkitTest, DpiFactorScalesSizesAndPoints) {
  SetEngineDpiScaleForTesting(144 * 100 / 96);
  Open("/page");
  ASSERT_TRUE(WaitForResult());
  EXPECT_DOUBLE_EQ(view_->Factor(), 1.5);
  EXPECT_EQ(view_->GetContentSize().cx, 333);
  // The size reaches the page's renderer apart from the load's end.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return Eval(u"String(window.innerWidth)") == u"480"; }, 10000))
      << kit::ToUtf8(Eval(u"String(window.innerWidth)"));
  // 20,20 in the window is 30,30 in the engine: inside the box at 10..210 x 10..40.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return BoxIsUnder(30, 30); }));
  Click(MAKELPARAM(20, 20));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return Eval(u"clicks") == u"1"; }));
}

// Without the engine no view is made and nothing is called.
TEST(WkeWebkitMissingTest, NoEngineNoViewNoCrash) {
  ASSERT_EQ(GetWkeApi(), nullptr);
  RegisterProgramControls(kittest::App());
  EXPECT_FALSE(LoadWkeApi(u"Z:\\nonexistent\\node.dll"));
  kittest::AddXml(u"LAYOUT", u"wke_none",
                  kittest::HostLayout("size='200,100'", "colorBkgnd='#ffffff'",
                                      "<wkeWebkit name='wke' pos='0,0,-0,-0' url='http://127.0.0.1:9/'/>"));
  WebHost host(u"LAYOUT:wke_none");
  ASSERT_NE(host.Create(), nullptr);
  auto* view = host.FindChildByName2<SWkeWebkit>(u"wke");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetWebView(), nullptr);
  view->LoadUrl();
  view->SetAttribute(u"url", u"http://127.0.0.1:9/x", false);
  EXPECT_EQ(view->GetContentSize().cx, 0);
  SendMessageW(host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(host.m_hWnd, WM_CHAR, u'x', 1);
  EXPECT_NE(host.RenderToBitmap(), nullptr);
  testsupport::PumpUntil([] { return false; }, 200);
  EXPECT_TRUE(host.results.empty());
}

}  // namespace
