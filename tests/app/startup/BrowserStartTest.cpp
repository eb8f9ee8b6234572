// The program while the web engine's browser is slow, silent or gone (a
// stand-in browser named through ZAVRO_WEB_ENGINE), with the maker's pages
// served on 127.0.0.1: the main window comes up before the browser answers
// and its advertising page loads once it does; a browser that never answers
// fails every view's load before the load time-out while the window goes on
// answering; a browser that ends at once leaves the program as without one.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/web/SDlgWke.h"
#include "names/WidgetNames.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/web/WkeApi.h"
#include "foundation/base/Win32Thread.h"
#include "platform/kit/Screenshot.h"
#include "platform/modules/include/PromoInterfaces.h"
#include "tests/app/startup/ServedPagesFixture.h"
#include "tests/platform/modules/ModuleTestUtil.h"
#include "tests/platform/modules/StandInBrowser.h"
#include "tests/support/kit/UiDriver.h"

namespace {

using Kind = testsupport::StandInBrowser::Kind;

// The main window's start-up with the stand-in browser of the fixture.
template <Kind kKind, int kWaitMs>
class WithBrowser : public ServedPagesFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(browser_.ok());
    reports_ = true;
    ServedPagesFixture::SetUp();
  }

  // Everything the element reports ("on_wkenotify" codes).
  static void Record(SWkeWebkit* view, std::vector<int>& codes) {
    view->subscribeEvent(kit::EVT_WKE_NOTIFY, [&codes](kit::EventArgs* e) {
      codes.push_back(static_cast<kit::EventWkeNotify*>(e)->nCode);
      return true;
    });
  }

  testsupport::StandInBrowser browser_{kKind, kWaitMs / 1000.0};
};

// Sends a window an empty message every 50 ms from a thread of its own and
// keeps the longest wait for the answer: a window thread that waits for the
// browser shows here.
class WindowPinger {
 public:
  explicit WindowPinger(HWND wnd) : wnd_(wnd) {
    thread_ = StartWin32Thread([this] {
      while (!stop_) {
        const ULONGLONG start = GetTickCount64();
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutW(wnd_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored)) ++unanswered_;
        longest_ = std::max<uint64_t>(longest_, GetTickCount64() - start);
        Sleep(50);
      }
    });
  }
  ~WindowPinger() {
    stop_ = true;
    JoinAndCloseThread(thread_);
  }
  uint64_t LongestMs() const { return longest_; }
  int Unanswered() const { return unanswered_; }

 private:
  HWND wnd_;
  HANDLE thread_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> longest_{0};
  std::atomic<int> unanswered_{0};
};

using LateBrowserTest = WithBrowser<Kind::kLate, 8000>;
using SilentBrowserTest = WithBrowser<Kind::kSilent, 0>;
using EndingBrowserTest = WithBrowser<Kind::kEnds, 0>;

TEST_F(LateBrowserTest, MainWindowComesFirstAndTheAdvertisingPageLoadsOnceTheBrowserAnswers) {
  // The set-up has shown the main window; the browser is still to answer.
  EXPECT_TRUE(IsWindowVisible(main->m_hWnd));
  EXPECT_FALSE(browser_.Answered());
  SWkeWebkit* ad = AdView();
  ASSERT_NE(ad, nullptr);
  EXPECT_NE(ad->GetWebView(), nullptr);
  EXPECT_FALSE(ad->IsVisible(true));
  EXPECT_TRUE(kit::SaveWindowScreenshot(*main, testsupport::ScreenshotPath(u"main_window_browser_late.png")));

  // The page, and the click function bound for it, once the browser is there.
  ASSERT_TRUE(WaitForAdPage());
  EXPECT_TRUE(browser_.Answered());
  testsupport::LoadedModule promo(u"promo.dll");
  ASSERT_NE(promo.Hooks(), nullptr);
  promo.Hooks()->ClearCalls();
  testsupport::PumpUntil([] { return false; }, 300);  // the page's frame
  main->UpdateLayout();
  const kit::CRect rc = ad->GetWindowRect();
  uitest::ClickAt(main->m_hWnd, POINT{rc.left + 40, (rc.top + rc.bottom) / 2});
  ASSERT_TRUE(testsupport::PumpUntil([&] { return promo.Hooks()->Calls().size() >= 2; }));
  EXPECT_EQ(promo.Hooks()->Calls().back(), u"Mgr.OnClick(open|https://ad.example/offer?a=1&b=2|banner)");
  EXPECT_TRUE(kit::SaveWindowScreenshot(*main, testsupport::ScreenshotPath(u"main_advertising_page_late.png")));
}

TEST_F(SilentBrowserTest, EveryViewsLoadFailsBeforeTheTimeOutAndTheWindowAnswersThroughout) {
  WindowPinger pinger(main->m_hWnd);
  SWkeWebkit* ad = AdView();
  ASSERT_NE(ad, nullptr);
  ASSERT_NE(ad->GetWebView(), nullptr);
  std::vector<int> adCodes, aboutCodes;
  Record(ad, adCodes);

  SDlgWke about;
  about.SetDlgKind(5);
  uitest::RunModal(about, CMgrDlgStack::GetInstance().GetParentWnd(), [&](uitest::UiDriver&) {
    ASSERT_NE(about.GetWebView(), nullptr);
    Record(about.GetWebViewElement(), aboutCodes);
    EXPECT_TRUE(about.IsLoadingShown());
    // A script's value from a page not there yet: none, at once.
    const WkeApi* api = GetWkeApi();
    EXPECT_EQ(std::u16string(api->jsToStringW(nullptr, api->wkeRunJSW(about.GetWebView(), u"1+1"))), u"undefined");
    // The load time-out (31 s) would report -9998; the failure comes first.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return about.IsErrorShown(); }, 31000));
    EXPECT_EQ(about.GetLoadState(), kWebLoadFailed);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return LoadFailReports() >= 1; }));
    testsupport::PumpUntil([] { return false; }, 500);
    EXPECT_TRUE(kit::SaveWindowScreenshot(about, testsupport::ScreenshotPath(u"web_dialog_browser_silent.png")));
    about.EndDialog(kAnswerNo);
  });
  EXPECT_EQ(aboutCodes, std::vector<int>{kit::kWkeNotifyLoadFailed});
  EXPECT_EQ(LoadFailReports(), 1);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !adCodes.empty(); }));
  EXPECT_EQ(adCodes, std::vector<int>{kit::kWkeNotifyLoadFailed});
  EXPECT_FALSE(ad->IsVisible(true));
  // A busy machine may hold the window's thread for a moment, never for
  // the browser's twenty seconds.
  EXPECT_EQ(pinger.Unanswered(), 0);
  EXPECT_LT(pinger.LongestMs(), 2000u);
}

TEST_F(EndingBrowserTest, ProgramRunsOnAsWithoutTheBrowser) {
  const WkeApi* api = GetWkeApi();
  ASSERT_NE(api, nullptr) << "the browser's process was made";
  // Once the browser is known gone, no view is made any more.
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] {
        wkeWebView view = api->wkeCreateWebView();
        if (view) api->wkeDestroyWebView(view);
        return view == nullptr;
      },
      10000));
  EXPECT_FALSE(AdView()->IsVisible(true));

  SDlgWke about;
  about.SetDlgKind(5);
  INT_PTR result = uitest::RunModal(about, CMgrDlgStack::GetInstance().GetParentWnd(), [&](uitest::UiDriver& ui) {
    testsupport::PumpPending();
    EXPECT_EQ(about.GetWebView(), nullptr);
    EXPECT_TRUE(about.IsErrorShown());
    EXPECT_TRUE(ui.Click(names::WidgetNames.btn_flush));
    EXPECT_TRUE(about.IsErrorShown());
    EXPECT_TRUE(kit::SaveWindowScreenshot(about, testsupport::ScreenshotPath(u"web_dialog_browser_gone.png")));
    about.EndDialog(kAnswerNo);
  });
  EXPECT_EQ(result, 2);
  testsupport::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(LoadFailReports(), 0);
}

}  // namespace
