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
  if (!kit::SaveBitmapAsPng(*bmp, path)) return {};
  return testsupport::ReadFileBytes(path);
}

void KeepScreenshot(kit::SHostWnd& host, const std::u16string& name) {
  kit::SaveWindowScreenshot(host, testsupport::ScreenshotPath(name));
}

struct UrlCase {
  const char16_t* url;
  bool ok;
  const char16_t* path;
};

class FileUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(FileUrl, BecomesALocalPath) {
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

TEST(LoadFile, ReadsWholeLocalFilesAndRefusesEmptyMissingAndLarge) {
  testsupport::TempFolder dir;
  std::string bytes(100000, 'x');
  bytes[5] = '\0';
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"a.bin"), bytes));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"empty.bin"), ""));
  std::string got;
  std::u16string error;
  ASSERT_TRUE(ReadLocalFile(dir.File(u"a.bin"), 1 << 20, got, error));
  EXPECT_EQ(got, bytes);
  for (const std::u16string& bad : {dir.File(u"empty.bin"), dir.File(u"missing.bin"), std::u16string()}) {
    error.clear();
    EXPECT_FALSE(ReadLocalFile(bad, 1 << 20, got, error));
    EXPECT_TRUE(got.empty());
    EXPECT_NE(error, u"");
  }
  EXPECT_FALSE(ReadLocalFile(dir.File(u"a.bin"), 1000, got, error));
}

// The caption part's side: the completion comes to the host window, which
// hands it back to the image window it names.
class ImgHost : public kit::SHostWnd {
 public:
  using SHostWnd::SHostWnd;
  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD id) override {
    if (msg == SImageWndEx::kMsgLoaded) {
      posts.push_back({wp, lp});
      if (SImageWndEx* w = SImageWndEx::FromCompletion(lp)) result = w->SSendMessage(msg, wp, lp);
      return TRUE;
    }
    return SHostWnd::ProcessWindowMessage(hWnd, msg, wp, lp, result, id);
  }
  std::vector<std::pair<WPARAM, LPARAM>> posts;
};

class ImageWndEx : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterProgramControls(kittest::App());
    kittest::AddXml(u"LAYOUT", u"test_imgex",
                    kittest::HostLayout("size='260,100'", "colorBkgnd='#ffffff'",
                                        "<imgex name='img' pos='10,10' size='60,60' fitMode='fit' url_retries='1'/>"
                                        "<gifplayer name='gif' pos='90,10' size='60,60'/>"));
  }
  void SetUp() override {
    host = std::make_unique<ImgHost>(u"LAYOUT:test_imgex");
    ASSERT_NE(host->Create(), nullptr);
    host->ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
    img = host->FindChildByName2<SImageWndEx>(u"img");
    ASSERT_NE(img, nullptr);
    img->SetAttribute(u"url_toconn", u"3000");
    img->SetAttribute(u"url_torecv", u"3000");
  }
  void TearDown() override {
    if (host) host->DestroyWindow();
    testsupport::PumpPending();
    host.reset();
  }
  // Waits until the window's loads are done and their messages delivered.
  void WaitIdle(DWORD ms = 15000) {
    EXPECT_TRUE(testsupport::PumpUntil([&] { return img->GetTaskManager().GetTaskCount() == 0; }, ms));
    testsupport::PumpPending();
  }
  // One load through the url attribute; true when it posted its completion.
  bool Load(const std::u16string& url) {
    size_t before = host->posts.size();
    img->SetAttribute(u"url", url);
    WaitIdle();
    return host->posts.size() > before;
  }

  std::unique_ptr<ImgHost> host;
  SImageWndEx* img = nullptr;
};

std::u16string FileUrlOf(const std::u16string& path) {
  std::u16string url = u"file:///" + path;
  for (char16_t& c : url)
    if (c == u'\\') c = u'/';
  return url;
}

TEST(ImageWndExAttributes, ExactValuesOnly) {
  struct Case {
    const char16_t* name;
    const char16_t* value;
    bool taken;
  };
  const Case cases[] = {
      {u"filter", u"high", true},       {u"filter", u"HIGH", false},      {u"filter", u"medium", true},
      {u"filter", u"sharp", false},     {u"shape", u"square", false},     {u"shape", u"circle", true},
      {u"url_toconn", u"0x10", true},   {u"url_retries", u"x", false},    {u"keepSkinRatio", u"FALSE", true},
      {u"url_changeLoad", u"1", true},  {u"wndShapeChange", u"1", true},
  };
  SImageWndEx w;
  EXPECT_EQ(w.GetFilterLevel(), 0);
  EXPECT_FALSE(w.IsCircle());
  for (const Case& c : cases)
    EXPECT_EQ(w.SetAttribute(c.name, c.value), c.taken) << kit::ToUtf8(c.name) << "=" << kit::ToUtf8(c.value);
  EXPECT_EQ(w.GetFilterLevel(), 2);
  EXPECT_TRUE(w.IsCircle());
}

TEST_F(ImageWndEx, FileUrlsLoadPostToTheHostAndFailuresKeepThePicture) {
  testsupport::TempFolder dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"图 1.png"), PngBytes(8, 4, 0xff0000ff)));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"junk.png"), "not a picture"));
  ASSERT_TRUE(Load(FileUrlOf(dir.path()) + u"/%E5%9B%BE%201.png"));
  ASSERT_EQ(host->posts.size(), 1u);
  EXPECT_EQ(host->posts[0].first, 0u);
  EXPECT_EQ(host->posts[0].second, LPARAM(img));
  kit::SBitmapPtr first = img->GetPicture();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Width(), 8);
  EXPECT_TRUE(img->GetAsyncBitmap()->IsLoaded());
  // Every failure is silent and keeps the picture; other schemes are not opened.
  for (const std::u16string& bad : {FileUrlOf(dir.File(u"missing.png")), FileUrlOf(dir.File(u"junk.png")),
                                    FileUrlOf(dir.path()) + u"/%00.png", std::u16string(u"ftp://127.0.0.1/a.png"),
                                    dir.File(u"图 1.png")}) {
    EXPECT_FALSE(Load(bad)) << testsupport::ToUtf8(bad);
    EXPECT_EQ(img->GetPicture(), first) << testsupport::ToUtf8(bad);
  }
  // An empty url clears the picture at once and posts nothing.
  size_t posts = host->posts.size();
  img->SetAttribute(u"url", u"");
  EXPECT_FALSE(img->GetPicture());
  WaitIdle();
  EXPECT_EQ(host->posts.size(), posts);
}

TEST_F(ImageWndEx, ChangeLoadSkipsTheSameUrlAndScaleChangesReloadOtherwise) {
  testsupport::TempFolder dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"a.png"), PngBytes(5, 5, 0xff00ff00)));
  std::u16string url = FileUrlOf(dir.File(u"a.png"));
  struct Case {
    const char16_t* changeLoad;
    size_t postsAfterTwoSetsAndAScale;
  };
  for (Case c : {Case{u"1", 1}, Case{u"0", 3}}) {
    img->SetAttribute(u"url", u"");
    WaitIdle();
    img->SetAttribute(u"url_changeLoad", c.changeLoad);
    host->posts.clear();
    img->SetAttribute(u"url", url);
    img->SetAttribute(u"url", url);
    WaitIdle();
    host->SetScale(host->GetScale() == 100 ? 150 : 100);
    WaitIdle();
    EXPECT_EQ(host->posts.size(), c.postsAfterTwoSetsAndAScale) << kit::ToUtf8(c.changeLoad);
  }
}

TEST_F(ImageWndEx, RetriesCountTheAttemptsAndZeroMakesNone) {
  LoopbackServer server([](const Request&) {
    Response r;
    r.status = 404;
    return r;
  });
  ASSERT_TRUE(server.ok());
  for (auto [retries, requests] : {std::pair{u"3", 3u}, std::pair{u"0", 0u}}) {
    size_t before = server.Requests().size();
    img->SetAttribute(u"url_retries", retries);
    EXPECT_FALSE(Load(kit::FromUtf8(server.Url("/p.png"))));
    EXPECT_EQ(server.Requests().size() - before, requests);  // the server answered: never WinINet
  }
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
  ASSERT_TRUE(Load(FileUrlOf(dir.File(u"old.png"))));
  kit::SBitmapPtr old = img->GetPicture();
  const std::string png = PngBytes(16, 16, 0xffff0000);
  const HttpCase c = GetParam();
  LoopbackServer server([&](const Request&) {
    Response r;
    r.status = c.status;
    r.body = png;  // a picture even with an error status
    if (c.declareMore) r.headers.push_back({"Content-Length", std::to_string(png.size() + 100)});
    return r;
  });
  ASSERT_TRUE(server.ok());
  EXPECT_EQ(Load(kit::FromUtf8(server.Url("/p.png"))), c.ok);
  if (c.ok) EXPECT_EQ(img->GetPicture()->Width(), 16);
  else EXPECT_EQ(img->GetPicture(), old);
  // The server answered: no second attempt through WinINet.
  EXPECT_EQ(server.Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageWndExHttp,
                         ::testing::Values(HttpCase{"ok", 200, false, true}, HttpCase{"notfound", 404, false, false},
                                           HttpCase{"servererror", 500, false, false},
                                           HttpCase{"redirect", 302, false, false},
                                           HttpCase{"cut", 200, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageWndEx, WinInetFetchesOnlyWhenTheClientCannotConnect) {
  const std::string png = PngBytes(12, 6, 0xff0080ff);
  LoopbackServer server([&](const Request& req) {
    Response r;
    r.status = req.target == "/missing.png" ? 404 : 200;
    r.body = png;
    return r;
  });
  std::string closedPort;
  {
    LoopbackServer gone([](const Request&) { return Response{}; });
    closedPort = "127.0.0.1:" + std::to_string(gone.port());
  }
  // The HTTP client goes through a proxy that is not there; WinINet goes direct.
  img->SetHttpProxy(closedPort);
  ASSERT_TRUE(Load(kit::FromUtf8(server.Url("/p.png"))));
  ASSERT_TRUE(img->GetPicture());
  EXPECT_EQ(img->GetPicture()->Width(), 12);
  EXPECT_EQ(server.Requests().size(), 1u);
  // WinINet keeps to the same rules: an error status fails and keeps the picture.
  kit::SBitmapPtr shown = img->GetPicture();
  EXPECT_FALSE(Load(kit::FromUtf8(server.Url("/missing.png"))));
  EXPECT_EQ(img->GetPicture(), shown);
}

TEST_F(ImageWndEx, DestroyingTheWindowStopsARunningFetchAndItsLateMessageIsIgnored) {
  LoopbackServer server([](const Request&) {
    Response r;
    r.body = std::string(5000, 'x');
    r.stall_after = 10;  // then holds the line
    return r;
  });
  img->SetAttribute(u"url_torecv", u"60000");
  img->SetAttribute(u"url", kit::FromUtf8(server.Url("/slow.png")));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return server.Requests().size() == 1; }, 5000));
  LPARAM stale = LPARAM(img);
  ASSERT_EQ(SImageWndEx::FromCompletion(stale), img);
  const DWORD start = GetTickCount();
  host->DestroyWindow();
  host.reset();  // the window, its task manager and its worker go
  EXPECT_LT(GetTickCount() - start, 4000u);
  EXPECT_EQ(SImageWndEx::FromCompletion(stale), nullptr);
  EXPECT_EQ(server.Requests().size(), 1u);
}

// Loads run one after another in the order they were started; the last wins.
TEST_F(ImageWndEx, LoadsRunInOrderAndTheLastOneWins) {
  testsupport::TempFolder dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"a.png"), PngBytes(5, 5, 0xff00ff00)));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"b.png"), PngBytes(7, 7, 0xff0000ff)));
  for (int i = 0; i < 4; ++i) img->SetAttribute(u"url", FileUrlOf(dir.File(i % 2 ? u"b.png" : u"a.png")));
  WaitIdle();
  ASSERT_TRUE(img->GetPicture());
  EXPECT_EQ(img->GetPicture()->Width(), 7);
  EXPECT_EQ(host->posts.size(), 4u);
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
  ASSERT_TRUE(testsupport::PumpUntil([&] { return gif->GetCurrentFrame() == 1; }, 3000));
  auto shot = host->RenderToBitmap();
  // fit: 60 x 40 in the middle of the 60 x 60 box.
  EXPECT_EQ(shot->At(40, 40), 0xff2f7bf6u);
  EXPECT_EQ(shot->At(40, 15), 0xffffffffu);
  EXPECT_EQ(shot->At(120, 40), 0xff00a000u);
  KeepScreenshot(*host, u"imgex_and_gif.png");
}

// A small checked picture drawn large: round with the window clipped to its
// circle, and with the filters none and high side by side.
TEST(ImageWndExLook, RoundAndFilteredScreenshot) {
  RegisterProgramControls(kittest::App());
  kittest::AddXml(u"LAYOUT", u"test_imgex_look",
                  kittest::HostLayout("size='300,110'", "colorBkgnd='#ffffff'",
                                      "<imgex name='round' pos='10,10' size='90,90' shape='circle' wndShapeChange='1' "
                                      "filter='high' url_retries='1'/>"
                                      "<imgex name='none' pos='110,10' size='90,90' filter='none' url_retries='1'/>"
                                      "<imgex name='high' pos='200,10' size='90,90' filter='high' url_retries='1'/>"));
  ImgHost host(u"LAYOUT:test_imgex_look");
  ASSERT_NE(host.Create(), nullptr);
  host.ShowWindow(SW_SHOWNOACTIVATE);
  testsupport::PumpPending();
  std::vector<uint32_t> pixels(8 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pixels[size_t(y * 8 + x)] = (x + y) % 2 ? 0xff2f7bf6u : 0xfff08a24u;
  auto bmp = kit::SBitmap::FromStraight(8, 8, pixels.data(), 32);
  testsupport::TempFolder dir;
  ASSERT_TRUE(kit::SaveBitmapAsPng(*bmp, dir.File(u"check.png")));
  std::vector<SImageWndEx*> windows;
  for (const char16_t* name : {u"round", u"none", u"high"}) {
    auto* w = host.FindChildByName2<SImageWndEx>(name);
    ASSERT_NE(w, nullptr);
    w->SetAttribute(u"url", FileUrlOf(dir.File(u"check.png")));
    windows.push_back(w);
  }
  EXPECT_TRUE(testsupport::PumpUntil([&] { return host.posts.size() == 3; }, 10000));
  testsupport::PumpPending();
  auto shot = host.RenderToBitmap();
  EXPECT_EQ(shot->At(12, 12), 0xffffffffu);  // the corner is outside the circle
  EXPECT_NE(shot->At(55, 55), 0xffffffffu);
  // Nearest keeps hard edges: neighbours inside one source pixel are equal.
  EXPECT_EQ(shot->At(112, 12), shot->At(115, 15));
  KeepScreenshot(host, u"imgex_round_filtered.png");
  host.DestroyWindow();
  testsupport::PumpPending();
}

}  // namespace
