/*
 * Tests how pictures reach the image control: from local files, file URLs and HTTP, with WinINet
 * as the second way when the client cannot connect. SetImageUrl hands the work to a fetcher whose
 * worker reports back through the window's message queue, so a test has to pump messages before it
 * sees an outcome. The fixture collects the outcomes in results, and Load waits for the next one.
 * HTTP answers come from loopback servers inside the test process. TearDown waits until no worker
 * is left, so that none runs on into the next test.
 */
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/widgets/ASyncBitmap.h"
#include "controls/widgets/LoadFile.h"
#include "controls/widgets/Registration.h"
#include "controls/widgets/SImageWndEx.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/SGifPlayer.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/kit/GifFixture.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

namespace {

using testnet::LoopbackServer;
using testnet::Request;
using testnet::Response;

// A PNG of one colour, made through the kit's encoder.
std::string PngBytes(int w, int h, uint32_t bgra) {
  std::vector<uint32_t> pixels(size_t(w) * h, bgra);
  auto bmp = kit::SBitmap::FromStraight(w, h, pixels.data(), w * 4);
  testsupport::TempFolder dir;
  std::u16string path = dir.File(u"p.png");
  // A failed save yields an empty string, which no decoder takes for a picture, so the calling
  // test fails at its load.
  if (!kit::SaveBitmapAsPng(*bmp, path)) return {};
  return testsupport::ReadFileBytes(path);
}

void KeepScreenshot(kit::SHostWnd& host, const std::u16string& name) {
  kit::SaveWindowScreenshot(host, testsupport::ScreenshotPath(name));
}

// The count covers the whole process, not one control. Messages are pumped during the wait, and
// the result is false if workers are still alive after ms.
bool WorkersEnd(DWORD ms = 5000) {
  return testsupport::PumpUntil([] { return CASyncBitmap::LiveWorkerCount() == 0; }, ms);
}

struct UrlCase {
  const char16_t* url;
  bool ok;
  const char16_t* path;
};

class FileUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(FileUrl, BecomesALocalPath) {
  // The start value shows whether a refused URL leaves the output alone.
  std::u16string path = u"unchanged";
  EXPECT_EQ(FileUrlToPath(GetParam().url, path), GetParam().ok);
  EXPECT_EQ(path, GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileUrl,
    ::testing::Values(UrlCase{u"file:///C:/a%20b/%E4%B8%AD.png", true, u"C:\\a b\\中.png"},
                      UrlCase{u"FILE:///c:/x.png", true, u"c:\\x.png"},
                      UrlCase{u"File:///C:/file:///y.png", true, u"C:\\file:\\\\\\y.png"},  // once only
                      UrlCase{u"file:///C:/100%.png", true, u"C:\\100%.png"},             // no escape there
                      UrlCase{u"file:///C:/%41%2f", true, u"C:\\A\\"},
                      UrlCase{u"file:///C:/a%00.png", false, u"unchanged"},
                      UrlCase{u"file:///C:/%E4.png", false, u"unchanged"}));  // not UTF-8

TEST(LoadFile, ReadsWholeFilesAndRefusesEmptyMissingAndLarge) {
  testsupport::TempFolder dir;
  std::string bytes(100000, 'x');
  // The embedded NUL would cut the content to 5 bytes if it were handled as a C string somewhere.
  bytes[5] = '\0';
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"a.bin"), bytes));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"empty.bin"), ""));
  CLoadFile file;
  ASSERT_TRUE(file.Load(dir.File(u"a.bin")));
  EXPECT_EQ(file.GetData(), bytes);
  for (const std::u16string& bad : {dir.File(u"empty.bin"), dir.File(u"missing.bin"), std::u16string()}) {
    // The same object held 100000 bytes a moment ago; a failed load must drop them and leave an
    // error text.
    EXPECT_FALSE(file.Load(bad));
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_NE(std::u16string(file.GetErrorText()), u"");
  }
  // The constructor argument limits the size: 100000 bytes exceed 1000, so the load is refused.
  CLoadFile small(1000);
  EXPECT_FALSE(small.Load(dir.File(u"a.bin")));
}

class ImageWndEx : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterProgramControls(kittest::App());
    kittest::AddXml(u"LAYOUT", u"test_imgex",
                    kittest::HostLayout("size='260,100'", "colorBkgnd='#ffffff'",
                                        "<imgex name='img' pos='10,10' size='60,60' fitMode='fit'/>"
                                        "<gifplayer name='gif' pos='90,10' size='60,60'/>"));
  }
  void SetUp() override {
    host = std::make_unique<kit::SHostWnd>(u"LAYOUT:test_imgex");
    ASSERT_NE(host->Create(), nullptr);
    host->ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
    img = host->FindChildByName2<SImageWndEx>(u"img");
    ASSERT_NE(img, nullptr);
    // The handler captures the fixture, so each finished load adds one entry to results, success
    // or failure.
    img->subscribeEvent(EVT_IMAGE_LOADED, [this](kit::EventArgs* e) {
      results.push_back(static_cast<EventImageLoaded*>(e)->bOk);
      return true;
    });
    img->GetFetcher().SetTimeouts(3000, 3000);
  }
  void TearDown() override {
    // One test destroys its host itself, so host may already be null here.
    if (host) host->DestroyWindow();
    testsupport::PumpPending();
    host.reset();
    EXPECT_TRUE(WorkersEnd());
  }
  // Starts a load and waits for its event; returns its outcome.
  bool Load(const std::u16string& source) {
    // Comparing the count with its earlier value keeps an older outcome from passing for this one.
    // If SetImageUrl refuses the source, no event is awaited. A timeout is reported as a failure
    // and returns false.
    size_t before = results.size();
    if (!img->SetImageUrl(source)) return false;
    EXPECT_TRUE(testsupport::PumpUntil([&] { return results.size() > before; }, 15000)) << testsupport::ToUtf8(source);
    return results.size() > before && results.back();
  }

  std::unique_ptr<kit::SHostWnd> host;
  SImageWndEx* img = nullptr;
  std::vector<bool> results;
};

TEST_F(ImageWndEx, LocalFilesLoadAndFailuresKeepThePicture) {
  testsupport::TempFolder dir;
  std::u16string name = dir.File(u"图 1.png");
  ASSERT_TRUE(testsupport::WriteFileBytes(name, PngBytes(8, 4, 0xff0000ff)));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"junk.png"), "not a picture"));
  ASSERT_TRUE(Load(name));
  kit::SBitmapPtr first = img->GetImage();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Width(), 8);

  // The same file as a URL with escapes.
  std::u16string url = u"file:///" + dir.path();
  // The folder path comes with backslashes, while the URL form needs forward slashes.
  for (char16_t& c : url)
    if (c == u'\\') c = u'/';
  ASSERT_TRUE(Load(url + u"/%E5%9B%BE%201.png"));
  kit::SBitmapPtr second = img->GetImage();
  // Both loads read the same picture, but the second makes a new bitmap object. Comparing pointers
  // thus proves a replacement here, and its absence in the failures below.
  EXPECT_NE(second, first);

  // Four different failures: no such file, content that does not decode, an encoded NUL in the
  // path, and a scheme that is not supported.
  for (const std::u16string& bad : {dir.File(u"missing.png"), dir.File(u"junk.png"), url + u"/%00.png",
                                    std::u16string(u"ftp://127.0.0.1/a.png")}) {
    EXPECT_FALSE(Load(bad));
    EXPECT_EQ(img->GetImage(), second) << testsupport::ToUtf8(bad);
  }
  EXPECT_FALSE(img->LoadFromFile(dir.File(u"junk.png")));
  EXPECT_EQ(img->GetImage(), second);
  EXPECT_TRUE(img->LoadFromFile(name));
}

struct HttpCase {
  const char* name;
  int status;
  bool declareMore;  // the answer claims more bytes than it sends
  bool ok;
};

class ImageWndExHttp : public ImageWndEx, public ::testing::WithParamInterface<HttpCase> {};

TEST_P(ImageWndExHttp, OnlyWholeSuccessfulAnswersReplaceThePicture) {
  testsupport::TempFolder dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"old.png"), PngBytes(3, 3, 0xff00ff00)));
  // The old picture is 3 pixels wide and the served one 16, so the width tells which of them is
  // shown.
  ASSERT_TRUE(img->LoadFromFile(dir.File(u"old.png")));
  kit::SBitmapPtr old = img->GetImage();
  const std::string png = PngBytes(16, 16, 0xffff0000);
  const HttpCase c = GetParam();
  LoopbackServer server([&](const Request&) {
    Response r;
    r.status = c.status;
    r.body = png;  // a picture even with an error status
    // The header promises 100 bytes more than the body has. The picture itself is complete and
    // would decode, so the load has to fail on the length.
    if (c.declareMore) r.headers.push_back({"Content-Length", std::to_string(png.size() + 100)});
    return r;
  });
  ASSERT_TRUE(server.ok());
  EXPECT_EQ(Load(kit::FromUtf8(server.Url("/p.png"))), c.ok);
  if (c.ok) EXPECT_EQ(img->GetImage()->Width(), 16);
  else EXPECT_EQ(img->GetImage(), old);
  EXPECT_TRUE(WorkersEnd());
  // The server answered: no second attempt through WinINet.
  EXPECT_EQ(server.Requests().size(), 1u);
}

// Error answers carry a valid picture too, which proves that the status decides and not the
// content. The redirect case sets no target and counts as a failure.
INSTANTIATE_TEST_SUITE_P(Cases, ImageWndExHttp,
                         ::testing::Values(HttpCase{"ok", 200, false, true}, HttpCase{"notfound", 404, false, false},
                                           HttpCase{"servererror", 500, false, false},
                                           HttpCase{"redirect", 302, false, false},
                                           HttpCase{"cut", 200, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageWndEx, WinInetFetchesWhenTheClientCannotConnect) {
  const std::string png = PngBytes(12, 6, 0xff0080ff);
  LoopbackServer server([&](const Request&) {
    Response r;
    r.body = png;
    return r;
  });
  std::string closedPort;
  {
    // This server exists just to obtain a port number; it is gone at the end of the block, so
    // connecting to that port should fail.
    LoopbackServer gone([](const Request&) { return Response{}; });
    closedPort = "127.0.0.1:" + std::to_string(gone.port());
  }
  // The HTTP client goes through a proxy that is not there; WinINet goes direct.
  CASyncBitmap fetch;
  fetch.SetProxy(closedPort);
  fetch.SetTimeouts(3000, 5000);
  AsyncBitmapResult got;
  bool done = false;
  ASSERT_TRUE(fetch.Start(kit::FromUtf8(server.Url("/p.png")), [&](const AsyncBitmapResult& r) {
    // The callback writes to locals of this test, so the test has to wait for done before it may
    // leave.
    got = r;
    done = true;
  }));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return done; }, 15000));
  EXPECT_TRUE(got.ok) << testsupport::ToUtf8(got.error);
  EXPECT_TRUE(got.usedFallback);
  ASSERT_TRUE(got.bitmap);
  EXPECT_EQ(got.bitmap->Width(), 12);

  // WinINet keeps to the same rules: an error status fails.
  LoopbackServer missing([&](const Request&) {
    Response r;
    r.status = 404;
    r.body = png;
    return r;
  });
  // The proxy setting still holds, so this fetch takes the WinINet path as well. done must be
  // reset, or the wait would end at once with the earlier result.
  done = false;
  ASSERT_TRUE(fetch.Start(kit::FromUtf8(missing.Url("/p.png")), [&](const AsyncBitmapResult& r) {
    got = r;
    done = true;
  }));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return done; }, 15000));
  EXPECT_FALSE(got.ok);
  EXPECT_TRUE(got.usedFallback);
  EXPECT_EQ(got.httpStatus, 404);
  EXPECT_FALSE(got.bitmap);
}

TEST_F(ImageWndEx, StopEndsARunningFetchWithoutFallbackOrEvent) {
  LoopbackServer server([](const Request&) {
    Response r;
    r.body = std::string(5000, 'x');
    r.stall_after = 10;  // then holds the line
    return r;
  });
  // With a receive timeout of 60 seconds, a worker that ends within 4 has been stopped and has not
  // merely timed out.
  img->GetFetcher().SetTimeouts(3000, 60000);
  ASSERT_TRUE(img->SetImageUrl(kit::FromUtf8(server.Url("/slow.png"))));
  // Waiting for the request makes sure the stop meets a fetch in progress and not one that has yet
  // to connect.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return server.Requests().size() == 1; }, 5000));
  EXPECT_TRUE(img->IsLoading());
  const DWORD start = GetTickCount();
  img->StopLoad();
  EXPECT_FALSE(img->IsLoading());
  ASSERT_TRUE(WorkersEnd(5000));
  // Unsigned subtraction gives the right span even if the tick count wraps around in between.
  EXPECT_LT(GetTickCount() - start, 4000u);
  testsupport::PumpPending();
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ImageWndEx, FetchEndingAfterTheControlIsGoneTouchesNothing) {
  const std::string png = PngBytes(4, 4, 0xff000000);
  LoopbackServer server([&](const Request&) {
    Response r;
    r.body = png;
    // The delay leaves time to destroy the host while the worker waits for its answer.
    r.delay_ms = 400;
    return r;
  });
  ASSERT_TRUE(img->SetImageUrl(kit::FromUtf8(server.Url("/late.png"))));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return server.Requests().size() == 1; }, 5000));
  host->DestroyWindow();
  // img dangles from here on; results belongs to the fixture and can still be checked.
  host.reset();  // the control and its fetcher go
  // The worker is not stopped in the middle of a wait on the server; it ends
  // once the answer came and posts to a window that no longer exists.
  ASSERT_TRUE(WorkersEnd(5000));
  testsupport::PumpPending();
  EXPECT_TRUE(results.empty());
}

TEST_F(ImageWndEx, ShowsAFetchedPictureBesideAnAnimation) {
  const std::string png = PngBytes(30, 20, 0xff2f7bf6);
  LoopbackServer server([&](const Request&) {
    Response r;
    r.body = png;
    return r;
  });
  ASSERT_TRUE(Load(kit::FromUtf8(server.Url("/p.png"))));
  auto* gif = host->FindChildByName2<kit::SGifPlayer>(u"gif");
  ASSERT_NE(gif, nullptr);
  std::string bytes = kittest::MakeSolidGif(30, 30, {0xff8000, 0x00a000}, {3, 3});
  ASSERT_TRUE(gif->LoadFromMemory(bytes.data(), bytes.size()));
  // The animation starts with orange; waiting for frame 1 means the pixel checked below must be
  // green.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return gif->GetCurrentFrame() == 1; }, 3000));
  auto shot = host->RenderToBitmap();
  // fit: 60 x 40 in the middle of the 60 x 60 box.
  EXPECT_EQ(shot->At(40, 40), 0xff2f7bf6u);
  // The picture is doubled from 30 by 20 and centred, so it covers y from 20 to 60. At y = 15 the
  // white background shows through.
  EXPECT_EQ(shot->At(40, 15), 0xffffffffu);
  EXPECT_EQ(shot->At(120, 40), 0xff00a000u);
  KeepScreenshot(*host, u"imgex_and_gif.png");
}

}  // namespace
