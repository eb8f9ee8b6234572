/*
 * Draws into small GDI targets and reads single pixels back with PixelAt, which gives
 * premultiplied 0xAARRGGBB values. Further tests check how bitmaps copy and convert their pixels,
 * and that a PNG survives saving and decoding. The last test uses a recording target instead,
 * which keeps each drawing call as text, so it can check the order of calls rather than the
 * pixels. Expected values are exact except after the PNG round trip, where each channel may be off
 * by one.
 */
#include "platform/kit/GdiRenderTarget.h"

#include "platform/kit/Controls.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/RecordingRenderTarget.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using kit::CRect;
using kit::SColor;

constexpr SColor kRed{255, 0, 0, 255};
constexpr SColor kHalfRed{255, 0, 0, 128};

TEST(GdiTarget, FillsArePremultipliedAndBlended) {
  kit::SGdiRenderTarget rt(4, 4);
  // Premultiplied red is 255 * 128 / 255 = 128, so alpha and red both read 0x80.
  rt.FillRect(CRect(0, 0, 4, 4), kHalfRed);
  EXPECT_EQ(rt.PixelAt(1, 1), 0x80800000u);
  rt.FillRect(CRect(0, 0, 4, 4), SColor{0, 0, 255, 255});
  EXPECT_EQ(rt.PixelAt(1, 1), 0xff0000ffu);
  // Clear has to replace the pixels: blending a fully transparent colour over the blue would
  // change nothing.
  rt.Clear(SColor{});
  EXPECT_EQ(rt.PixelAt(1, 1), 0u);
}

struct ClipCase {
  const char* label;
  int kind;  // 0 rect, 1 round rect, 2 ellipse
  // The inside pixel must be painted under the clip; the outside one must stay empty until the
  // clip is popped.
  POINT inside, outside;
};

class Clips : public ::testing::TestWithParam<ClipCase> {};

TEST_P(Clips, LimitFillsUntilPopped) {
  kit::SGdiRenderTarget rt(40, 40);
  CRect area(0, 0, 40, 40);
  if (GetParam().kind == 0) rt.PushClipRect(CRect(10, 10, 30, 30));
  if (GetParam().kind == 1) rt.PushClipRoundRect(area, POINT{12, 12});
  if (GetParam().kind == 2) rt.PushClipEllipse(area);
  rt.FillRect(area, kRed);
  EXPECT_EQ(rt.PixelAt(GetParam().inside.x, GetParam().inside.y), 0xffff0000u);
  EXPECT_EQ(rt.PixelAt(GetParam().outside.x, GetParam().outside.y), 0u);
  rt.PopClip();
  // The same fill now reaches the outside pixel, which proves that the clip, not the fill, kept it
  // empty before.
  rt.FillRect(area, kRed);
  EXPECT_EQ(rt.PixelAt(GetParam().outside.x, GetParam().outside.y), 0xffff0000u);
}

// The round rectangle and the ellipse span the whole 40 x 40 area, so only their corners are cut
// off. For the ellipse, (3,3) is about 24 pixels from the centre at (20,20), beyond the radius of
// 20.
INSTANTIATE_TEST_SUITE_P(Kinds, Clips,
                         ::testing::Values(ClipCase{"rect", 0, {15, 15}, {5, 5}}, ClipCase{"round", 1, {20, 1}, {0, 0}},
                                           ClipCase{"ellipse", 2, {20, 20}, {3, 3}}));

TEST(GdiTarget, NestedClipsIntersect) {
  kit::SGdiRenderTarget rt(40, 40);
  rt.PushClipRect(CRect(0, 0, 20, 40));
  rt.PushClipRect(CRect(10, 0, 40, 40));
  // The clips share only x from 10 to 19: 5 fails the second, 25 fails the first, and 15 passes
  // both.
  rt.FillRect(CRect(0, 0, 40, 40), kRed);
  EXPECT_EQ(rt.PixelAt(5, 5), 0u);
  EXPECT_EQ(rt.PixelAt(15, 5), 0xffff0000u);
  EXPECT_EQ(rt.PixelAt(25, 5), 0u);
}

// GDI writes no alpha; text must still come out opaque where it is drawn.
TEST(GdiTarget, ChineseTextHasCoverageAndStaysInItsRectangle) {
  kittest::App();
  kit::SGdiRenderTarget rt(200, 60);
  kit::SFontDesc font;
  font.size = 24;
  rt.SetFont(font);
  rt.SetTextColor(SColor{0, 0, 0, 255});
  CRect rc(10, 10, 190, 50);
  rt.DrawText(u"柏帆转换器", rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  int inked = 0, outside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      // Black ink and an empty pixel both have zero colour channels, so only alpha tells them
      // apart. The threshold of 128 skips faint antialiased edges.
      uint32_t a = rt.PixelAt(x, y) >> 24;
      if (a > 128) (rc.Contains(POINT{x, y}) ? inked : outside)++;
    }
  EXPECT_GT(inked, 100);
  EXPECT_EQ(outside, 0);
  CRect calc(0, 0, 0, 0);
  // DT_CALCRECT writes the text size into the rectangle instead of drawing. Five characters at
  // size 24 must be wider than 5 * 16 = 80, a loose bound that leaves room for different fonts.
  rt.DrawText(u"柏帆转换器", calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_GT(calc.Width(), 5 * 16);
  EXPECT_EQ(calc.Width(), rt.MeasureText(u"柏帆转换器").cx);
}

TEST(GdiTarget, NinePatchKeepsCornersAndStretchesTheMiddle) {
  // A 3 x 3 source: corners red, everything else blue.
  auto bmp = std::make_shared<kit::SBitmap>(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) bmp->Pixels()[y * 3 + x] = (x != 1 && y != 1) ? 0xffff0000u : 0xff0000ffu;
  kit::SGdiRenderTarget rt(10, 10);
  // Margins of 1 keep each corner at one pixel and stretch the middle pixel over 1 to 8. That is
  // why (1,1) is blue: a plain stretch makes each source pixel about 3.3 wide and would leave it
  // red. Nearest filtering keeps the two colours from mixing at the seams.
  rt.DrawBitmap9Patch(CRect(0, 0, 10, 10), *bmp, CRect(0, 0, 3, 3), RECT{1, 1, 1, 1}, kit::BitmapMode::kStretch,
                      kit::BitmapFilter::kNearest, 255);
  EXPECT_EQ(rt.PixelAt(0, 0), 0xffff0000u);
  EXPECT_EQ(rt.PixelAt(9, 9), 0xffff0000u);
  EXPECT_EQ(rt.PixelAt(1, 1), 0xff0000ffu);
  EXPECT_EQ(rt.PixelAt(5, 0), 0xff0000ffu);
}

TEST(GdiTarget, TileRepeatsAndAlphaScalesTheSource) {
  auto bmp = std::make_shared<kit::SBitmap>(2, 1);
  bmp->Pixels()[0] = 0xffff0000u;
  bmp->Pixels()[1] = 0xff00ff00u;
  kit::SGdiRenderTarget rt(6, 1);
  // The two-pixel source repeats three times, so x = 4 shows source pixel 0 and x = 5 shows source
  // pixel 1.
  rt.DrawBitmap(CRect(0, 0, 6, 1), *bmp, CRect(0, 0, 2, 1), kit::BitmapMode::kTile, kit::BitmapFilter::kNearest, 255);
  EXPECT_EQ(rt.PixelAt(4, 0), 0xffff0000u);
  EXPECT_EQ(rt.PixelAt(5, 0), 0xff00ff00u);
  // Without this the half-transparent tiles would blend over opaque pixels and the alpha would
  // stay 255.
  rt.Clear(SColor{});
  rt.DrawBitmap(CRect(0, 0, 6, 1), *bmp, CRect(0, 0, 2, 1), kit::BitmapMode::kTile, kit::BitmapFilter::kNearest, 128);
  EXPECT_EQ(rt.PixelAt(0, 0) >> 24, 128u);
}

TEST(Bitmap, CopiesHonourTheSourceStride) {
  // Two pixels a row, rows 16 bytes apart: the padding must not leak in.
  uint32_t rows[8] = {1, 2, 0xdead, 0xdead, 3, 4, 0xdead, 0xdead};
  // The stride is in bytes: 16 bytes are four values, so the second row starts at rows[4].
  auto bmp = kit::SBitmap::FromPremultiplied(2, 2, rows, 16);
  EXPECT_EQ(bmp->At(0, 1), 3u);
  EXPECT_EQ(bmp->At(1, 1), 4u);
  uint32_t out[8] = {};
  bmp->CopyPremultipliedTo(out, 16);
  EXPECT_EQ(out[4], 3u);
  // out[2] lies in the padding of the first row, which the copy must leave untouched.
  EXPECT_EQ(out[2], 0u);
}

TEST(Bitmap, StraightAndPremultipliedConvertBothWays) {
  uint32_t straight = 0x80ff0000u;  // red at half alpha
  // Red becomes 255 * 128 / 255 = 128 going in and 128 * 255 / 128 = 255 coming back, so this
  // value survives exactly.
  auto bmp = kit::SBitmap::FromStraight(1, 1, &straight, 4);
  EXPECT_EQ(bmp->At(0, 0), 0x80800000u);
  uint32_t back = 0;
  bmp->CopyStraightTo(&back, 4);
  EXPECT_EQ(back, straight);
}

TEST(ImageCodec, PngRoundTripKeepsTranslucentPixels) {
  auto bmp = std::make_shared<kit::SBitmap>(3, 2);
  // These are premultiplied, so no colour channel is larger than its alpha.
  uint32_t px[6] = {0xffff0000u, 0x80800000u, 0u, 0x40004000u, 0xff123456u, 0x80404040u};
  for (int i = 0; i < 6; ++i) bmp->Pixels()[i] = px[i];
  testsupport::TempFolder dir;
  std::u16string path = dir.File(u"round.png");
  ASSERT_TRUE(kit::SaveBitmapAsPng(*bmp, path));
  // A successful save must not leave its .part file behind.
  EXPECT_FALSE(testsupport::FileExists(path + u".part"));
  std::string bytes = testsupport::ReadFileBytes(path);
  auto back = kit::DecodeImageBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  for (int i = 0; i < 6; ++i) {
    uint32_t a = px[i], b = back->Pixels()[i];
    // PNG stores straight alpha, so translucent pixels are converted twice and may round. For
    // example 0x40 at alpha 0x80 becomes 64 * 255 / 128 = 127.5, which no byte can hold.
    for (int s : {0, 8, 16, 24}) EXPECT_NEAR(int((a >> s) & 255), int((b >> s) & 255), 1) << "pixel " << i;
  }
  EXPECT_EQ(kit::DecodeImageBytes("not an image", 12), nullptr);
}

TEST(RecordingTarget, ButtonPaintsItsSkinThenItsText) {
  kittest::App();
  kit::SWindow root;
  root.CreateChildrenFromXml(
      u"<button name='b' pos='0,0' size='80,30' skin='bg_white' colorText='#ff0000' text='确定'/>");
  root.Move(CRect(0, 0, 100, 40));
  kit::SRecordingRenderTarget rt(100, 40);
  root.DrawTree(&rt);
  const auto& calls = rt.Calls();
  // Gives the index of the first call that starts with the prefix, or -1 if there is none.
  auto find = [&](const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0) return int(i);
    return -1;
  };
  int fill = find("FillRect 0,0,80,30 #ffffffff");
  int text = find("DrawText \"确定\" 0,0,80,30 #ff0000ff");
  // Both calls must exist before their order is compared; a missing fill, at -1, would otherwise
  // count as painted first.
  ASSERT_GE(fill, 0);
  ASSERT_GE(text, 0);
  EXPECT_LT(fill, text);
  // Drawing the tree must pop every clip it pushed.
  EXPECT_EQ(rt.ClipDepth(), 0);
}

}  // namespace
