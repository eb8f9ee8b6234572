/*
 * Checks pictures from bytes to screen: the fit arithmetic, the decoding of GIF frames with delays
 * and loop count, the playing of a GIF and the fit modes of an image element. GIFs are made in
 * memory from solid colours, so a single pixel tells which frame is shown. The GifPlayer fixture
 * loads such bytes into a player in a real window, whose frames advance while messages are pumped.
 * Tests that follow the play therefore wait with PumpUntil and then compare the frame index or a
 * rendered pixel.
 */
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kit/Controls.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/SGifPlayer.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/GifFixture.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

constexpr uint32_t kRed = 0xff0000, kGreen = 0x00ff00, kBlue = 0x0000ff, kWhite = 0xffffff;

// Adds full alpha, because bitmap pixels are compared with their alpha in the top byte: kRed
// 0xff0000 becomes 0xffff0000.
uint32_t Opaque(uint32_t rgb) { return 0xff000000u | rgb; }

void KeepScreenshot(kit::SHostWnd& host, const std::u16string& name) {
  kit::SaveWindowScreenshot(host, testsupport::ScreenshotPath(name));
}

// The box and the expected rectangle are left, top, right, bottom in the same coordinates; the
// image is width and height.
struct FitCase {
  kit::ImageFit fit;
  kit::CRect box;
  SIZE image;
  kit::CRect expected;
};

class FitRect : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRect, PlacesThePicture) {
  const FitCase& c = GetParam();
  EXPECT_EQ(kit::ImageFitRect(c.fit, c.box, c.image), c.expected);
}

// Fit takes the smaller of the two scales and fill the larger. A 40 x 10 picture in a 100 x 50 box
// has scales 2.5 and 5: fit gives 100 x 25 with top (50 - 25) / 2 = 12, rounded down, and fill
// gives 200 x 50 with left (100 - 200) / 2 = -50. A picture with a zero side has no scale and gets
// the whole box.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitRect,
    ::testing::Values(
        FitCase{kit::ImageFit::kStretch, {10, 10, 110, 60}, {20, 20}, {10, 10, 110, 60}},
        FitCase{kit::ImageFit::kCenter, {10, 10, 110, 60}, {20, 10}, {50, 30, 70, 40}},
        FitCase{kit::ImageFit::kCenter, {0, 0, 10, 10}, {30, 30}, {-10, -10, 20, 20}},  // overflows, clipped later
        FitCase{kit::ImageFit::kFit, {0, 0, 100, 50}, {20, 20}, {25, 0, 75, 50}},       // height bound
        FitCase{kit::ImageFit::kFit, {0, 0, 100, 50}, {40, 10}, {0, 12, 100, 37}},      // width bound
        FitCase{kit::ImageFit::kFill, {0, 0, 100, 50}, {20, 20}, {0, -25, 100, 75}},
        FitCase{kit::ImageFit::kFill, {0, 0, 100, 50}, {40, 10}, {-50, 0, 150, 50}},
        FitCase{kit::ImageFit::kFit, {0, 0, 100, 50}, {0, 20}, {0, 0, 100, 50}}));  // no picture size

TEST(ImageFrames, GifFramesComeWithTheirDelaysAndLoopCount) {
  // GIF delays count hundredths of a second, so 5 becomes 50 ms and 20 becomes 200. The 0 stays 0
  // at this level; replacing very short delays is left to the skin.
  std::string gif = kittest::MakeSolidGif(6, 4, {kRed, kGreen, kBlue}, {5, 20, 0}, 3);
  kit::SImageFrames frames;
  ASSERT_TRUE(kit::DecodeImageFrames(gif.data(), gif.size(), frames));
  ASSERT_EQ(frames.frames.size(), 3u);
  EXPECT_EQ(frames.delaysMs, (std::vector<int>{50, 200, 0}));
  EXPECT_EQ(frames.loopCount, 3);
  const uint32_t colours[] = {kRed, kGreen, kBlue};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(frames.frames[i]->Width(), 6);
    ASSERT_EQ(frames.frames[i]->Height(), 4);
    EXPECT_EQ(frames.frames[i]->At(0, 0), Opaque(colours[i])) << i;
    // (5, 3) is the last pixel of a 6 x 4 frame, so together with (0, 0) it shows that the frame
    // is filled from corner to corner.
    EXPECT_EQ(frames.frames[i]->At(5, 3), Opaque(colours[i])) << i;
  }
}

TEST(ImageFrames, NoLoopBlockPlaysOnce) {
  // A count of -1 makes a GIF without a loop block, and the decoder reports the same -1, which
  // keeps it apart from a written count.
  std::string gif = kittest::MakeSolidGif(6, 4, {kRed, kGreen}, {5, 5}, -1);
  kit::SImageFrames frames;
  ASSERT_TRUE(kit::DecodeImageFrames(gif.data(), gif.size(), frames));
  EXPECT_EQ(frames.loopCount, -1);
}

TEST(ImageFrames, StillPictureIsOneFrameAndBrokenBytesKeepTheSkin) {
  std::string gif = kittest::MakeSolidGif(3, 3, {kGreen}, {10});
  kit::SSkinGif skin;
  ASSERT_TRUE(skin.LoadFromMemory(gif.data(), gif.size()));
  EXPECT_EQ(skin.GetFrameCount(), 1);
  EXPECT_EQ(skin.GetFrameDelay(0), 100);
  std::string two = kittest::MakeSolidGif(8, 5, {kRed, kBlue}, {1, 30});
  ASSERT_TRUE(skin.LoadFromMemory(two.data(), two.size()));
  EXPECT_EQ(skin.GetFrameCount(), 2);
  EXPECT_EQ(skin.GetFrameDelay(0), 100);  // 10 ms asks for the usual 100
  EXPECT_EQ(skin.GetFrameDelay(1), 300);
  // A GIF's header and screen descriptor take 13 bytes, so the first 20 bytes of a file hold no
  // complete frame. The other two have a signature with nothing behind it and no signature at all.
  for (const std::string& bad : {two.substr(0, 20), std::string("GIF89a"), std::string("not a picture")})
    EXPECT_FALSE(skin.LoadFromMemory(bad.data(), bad.size()));
  // Still the two frames, 8 wide, of the last good load: a failed load must leave the skin as it
  // was.
  EXPECT_EQ(skin.GetFrameCount(), 2);
  EXPECT_EQ(skin.GetSkinSize().cx, 8);
}

class GifPlayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kittest::App().RegisterWindowClass<kit::SGifPlayer>();
    // The player sits inside 'box' so that a test can hide it through its parent without touching
    // the player itself.
    kittest::AddXml(u"LAYOUT", u"test_gif",
                    kittest::HostLayout("size='200,100'", "colorBkgnd='#ffffff'",
                                        "<window name='box' pos='0,0,-0,-0'>"
                                        "<gifplayer name='gif' pos='10,10' size='40,40'/></window>"));
  }
  void SetUp() override {
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
    gif = host.FindChildByName2<kit::SGifPlayer>(u"gif");
    ASSERT_NE(gif, nullptr);
  }
  void TearDown() override {
    host.DestroyWindow();
    // Handles what the destruction left in the queue before the next test makes its window.
    testsupport::PumpPending();
  }
  uint32_t PixelAtPlayer() {
    // The player covers 10 to 50 in both directions, so (30, 30) is its middle.
    auto shot = host.RenderToBitmap();
    return shot->At(30, 30);
  }
  // Pumps until the player shows a frame other than from.
  bool WaitForFrameAfter(int from, DWORD ms = 3000) {
    // Returns false when the time runs out, which tests also use to show that the play stands
    // still; such a check takes the full time given.
    return testsupport::PumpUntil([&] { return gif->GetCurrentFrame() != from; }, ms);
  }

  kit::SHostWnd host{u"LAYOUT:test_gif"};
  // Looked up in SetUp; the element belongs to the host's window, so the fixture does not delete
  // it.
  kit::SGifPlayer* gif = nullptr;
};

TEST_F(GifPlayer, StepsThroughTheFramesInOrderAndShowsEach) {
  // Frames of 150 ms, long enough that a busy machine's pump still sees each.
  std::string bytes = kittest::MakeSolidGif(20, 20, {kRed, kGreen, kBlue}, {15, 15, 15});
  ASSERT_TRUE(gif->LoadFromMemory(bytes.data(), bytes.size()));
  EXPECT_TRUE(gif->IsPlaying());
  EXPECT_EQ(PixelAtPlayer(), Opaque(kRed));
  // Starts with the frame on show and adds four changes, enough for one full round and the step
  // from frame 2 back to 0. If a wait times out the list stays short and the comparison fails.
  std::vector<int> seen{gif->GetCurrentFrame()};
  while (seen.size() < 5 && WaitForFrameAfter(seen.back())) seen.push_back(gif->GetCurrentFrame());
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
  const uint32_t colours[] = {kRed, kGreen, kBlue};
  // The play goes on, so the expected colour is taken from the frame shown now and not from a
  // fixed one.
  EXPECT_EQ(PixelAtPlayer(), Opaque(colours[gif->GetCurrentFrame()]));
  KeepScreenshot(host, u"gifplayer.png");
  // A failed load keeps the animation that plays.
  EXPECT_FALSE(gif->LoadFromMemory("GIF89a", 6));
  EXPECT_EQ(gif->GetGifSkin()->GetFrameCount(), 3);
  EXPECT_TRUE(gif->IsPlaying());
}

TEST_F(GifPlayer, PausesWhileHiddenAndGoesOnWhenShown) {
  std::string bytes = kittest::MakeSolidGif(20, 20, {kRed, kGreen, kBlue, kWhite}, {2, 2, 2, 2});
  ASSERT_TRUE(gif->LoadFromMemory(bytes.data(), bytes.size()));
  ASSERT_TRUE(WaitForFrameAfter(0));
  // Hiding a parent is enough: the next tick stops the timer.
  host.FindChildByName(u"box")->SetVisible(false);
  // IsTicking tells whether the timer runs, IsPlaying whether the animation is meant to go on.
  // While hidden the first turns false and the second stays true, which is what lets the play
  // resume when shown.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !gif->IsTicking(); }, 3000));
  int frozen = gif->GetCurrentFrame();
  // 300 ms is long enough for several frames of this GIF, so a timer that was still running would
  // have changed the frame.
  EXPECT_FALSE(WaitForFrameAfter(frozen, 300));
  EXPECT_TRUE(gif->IsPlaying());
  host.FindChildByName(u"box")->SetVisible(true);
  EXPECT_TRUE(WaitForFrameAfter(frozen));
  // The same for the host window.
  host.ShowWindow(SW_HIDE);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !gif->IsTicking(); }, 3000));
  frozen = gif->GetCurrentFrame();
  EXPECT_FALSE(WaitForFrameAfter(frozen, 300));
  host.ShowWindow(SW_SHOWNOACTIVATE);
  EXPECT_TRUE(WaitForFrameAfter(frozen));
  // Unlike hiding, this ends the play although the element and its window are visible.
  gif->Stop();
  frozen = gif->GetCurrentFrame();
  EXPECT_FALSE(WaitForFrameAfter(frozen, 300));
}

struct LoopCase {
  int loops;
  // Two frames times the number of plays: a count of 2 means three plays, so 2 * 3 = 6.
  size_t framesShown;  // of two frames, until the player stops
};

class GifLoops : public GifPlayer, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(GifLoops, LoopCountEndsOnTheLastFrame) {
  // 50 ms frames. Sampling the frame between pumps can miss a frame on a busy
  // machine but never invent one, and a timer never fires early: so the
  // frames seen are at most those shown, and the play lasts at least the
  // delays of all frames but the last.
  std::string bytes = kittest::MakeSolidGif(20, 20, {kRed, kGreen}, {5, 5}, GetParam().loops);
  // Taken before loading, because a successful load starts the play.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(gif->LoadFromMemory(bytes.data(), bytes.size()));
  std::vector<int> seen{gif->GetCurrentFrame()};
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] {
        // Adds an entry when the frame has changed, so polling the same frame many times does not
        // inflate the count.
        if (gif->GetCurrentFrame() != seen.back()) seen.push_back(gif->GetCurrentFrame());
        return !gif->IsPlaying();
      },
      5000));
  const auto played = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LE(seen.size(), GetParam().framesShown);
  // The last frame's delay is not counted and 5 ms are allowed as slack: for 6 frames the bound is
  // 50 * 5 - 5 = 245 ms.
  EXPECT_GE(played.count(), 50 * (static_cast<long long>(GetParam().framesShown) - 1) - 5);
  // The player must rest on the last frame and not jump back to the first, so the pixel below is
  // green.
  EXPECT_EQ(gif->GetCurrentFrame(), 1);
  EXPECT_EQ(PixelAtPlayer(), Opaque(kGreen));
}

// No loop block plays once; n repeats n times after the first play.
INSTANTIATE_TEST_SUITE_P(Cases, GifLoops, ::testing::Values(LoopCase{-1, 2}, LoopCase{1, 4}, LoopCase{2, 6}));

TEST(ImageWnd, FitModesInARealWindow) {
  // A 40 x 20 picture: left half red, right half blue.
  std::vector<uint32_t> pixels(40 * 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) pixels[size_t(y) * 40 + x] = Opaque(x < 20 ? kRed : kBlue);
  // The last argument is the length of a row in bytes: 40 pixels of 4 bytes.
  auto picture = kit::SBitmap::FromStraight(40, 20, pixels.data(), 40 * 4);
  kittest::AddXml(u"LAYOUT", u"test_fit",
                  kittest::HostLayout("size='420,100'", "colorBkgnd='#ffffff'",
                                      "<img name='stretch' pos='0,0' size='80,80' fitMode='stretch'/>"
                                      "<img name='center' pos='85,0' size='80,80' fitMode='center'/>"
                                      "<img name='fit' pos='170,0' size='80,80' fitMode='fit'/>"
                                      "<img name='fill' pos='255,0' size='80,80' fitMode='fill'/>"
                                      "<img name='tile' pos='340,0' size='80,80' fitMode='tile'/>"));
  kit::SHostWnd host(u"LAYOUT:test_fit");
  ASSERT_NE(host.Create(), nullptr);
  host.ShowWindow(SW_SHOWNOACTIVATE);
  for (const char16_t* name : {u"stretch", u"center", u"fit", u"fill", u"tile"})
    host.FindChildByName2<kit::SImageWnd>(name)->SetImage(picture);
  testsupport::PumpPending();
  auto shot = host.RenderToBitmap();
  ASSERT_TRUE(shot);
  KeepScreenshot(host, u"image_fit_modes.png");
  // The x values are written as the box's left edge plus an offset within the box. The tile probe
  // at (45, 25) lies one picture right and one down, at 45 - 40 = 5 and 25 - 20 = 5 of the
  // repeated picture, hence red.
  struct Probe {
    int x, y;
    uint32_t rgb;
  } probes[] = {
      {5, 75, kRed},   {75, 5, kBlue},                    // stretch covers the box
      {85 + 25, 40, kRed}, {85 + 55, 40, kBlue}, {85 + 40, 20, kWhite},  // center: 40 x 20 in the middle
      {170 + 5, 40, kRed}, {170 + 75, 40, kBlue}, {170 + 40, 10, kWhite},  // fit: 80 x 40, bars above and below
      {255 + 5, 5, kRed},  {255 + 75, 75, kBlue},                          // fill: 160 x 80, cut at the sides
      {340 + 5, 5, kRed},  {340 + 25, 5, kBlue}, {340 + 45, 25, kRed},      // tile repeats at its own size
  };
  for (const Probe& p : probes) EXPECT_EQ(shot->At(p.x, p.y), Opaque(p.rgb)) << p.x << "," << p.y;
  // Fill cuts off the ends (the picture is 160 wide): red ends at the
  // middle of the box.
  EXPECT_EQ(shot->At(255 + 36, 40), Opaque(kRed));
  // Filling scales 40 x 20 by 4 to 160 x 80 and cuts 40 pixels off each side, so the colour edge
  // at 80 lands at 40 in the box. Probing at 36 and 44 keeps clear of pixels the scaling may have
  // blended.
  EXPECT_EQ(shot->At(255 + 44, 40), Opaque(kBlue));
  host.DestroyWindow();
  testsupport::PumpPending();
}

}  // namespace
