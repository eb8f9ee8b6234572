/*
 * Exercises the small helpers behind the controls: scaling, named timers, text measuring,
 * drag-and-drop registration, opening web pages, GDI+ conversion and keeping rectangles inside
 * bounds. Most need no visible window: timers run on a message-only window, RecordingContainer
 * notes registrations, and shell calls go to a lambda through seams::ScopedShellExecute. Text
 * measuring uses a real host built from a small layout. The product page source is shared state,
 * so the test that changes it puts the old one back.
 */
#include <ole2.h>

#include <string>
#include <vector>

#include "controls/helpers/DrawHelpers.h"
#include "controls/helpers/GdiplusImage.h"
#include "controls/helpers/NamedTimer.h"
#include "controls/helpers/UrlOpen.h"
#include "controls/helpers/WindowHelpers.h"
#include "platform/core/Seams.h"
#include "platform/kit/SHostWnd.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using namespace Gdiplus::DllExports;

// The half cases matter here: 3 at 150 percent is 4.5 and becomes 5, while 7 at 125 percent is
// 8.75 and becomes 9. -10 at 150 percent is exactly -15, so it says nothing about how negative
// halves round.
TEST(ScaleByPercent, RoundsHalfUp) {
  struct Case {
    int value, percent, expected;
  } cases[] = {{10, 100, 10}, {10, 150, 15}, {7, 125, 9}, {0, 150, 0}, {3, 150, 5}, {320, 150, 480}, {-10, 150, -15}};
  for (auto& c : cases) EXPECT_EQ(ScaleByPercent(c.value, c.percent), c.expected) << c.value << "@" << c.percent;
}

TEST(NamedTimer, IdIsMadeFromHandleNameAndIndex) {
  EXPECT_EQ(NamedTimer::Fnv1a(""), 0x811C9DC5u);
  EXPECT_EQ(NamedTimer::Fnv1a("a"), 0xE40C292Cu);
  HWND fake = reinterpret_cast<HWND>(0x12AB);
  // The id packs three low bytes: 0xAB from the handle, 0x2C from the name's hash and 0x05 from
  // the index, which makes 0x00AB2C05. The index 0x105 loses its upper part, so indexes 256 apart
  // give the same id for one window and name.
  EXPECT_EQ(NamedTimer::MakeId(fake, "a", 0x105), (0xABu << 16) | (0x2Cu << 8) | 0x05u);
  EXPECT_NE(NamedTimer::MakeId(fake, "202310102035", 0), NamedTimer::MakeId(fake, "202310102035", 1));
}

TEST(NamedTimer, StartArmsOnceRestartAlwaysAndStopKills) {
  UINT_PTR ticked = 0;
  testsupport::MessageOnlyWindow w([&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
    if (msg != WM_TIMER) return false;
    ticked = wp;
    return true;
  });
  NamedTimer t;
  t.Start(1);
  EXPECT_FALSE(t.IsRunning());  // no window yet
  t.Init(w.hwnd(), "202312111935", 2);
  t.Start(1);
  EXPECT_TRUE(t.IsRunning());
  // A second Start leaves the running timer alone; Stop really kills it.
  KillTimer(w.hwnd(), t.GetId());
  t.Start(1);
  testsupport::PumpPending();
  // The system timer was killed directly above, without the object's knowledge. A Restart that
  // merely looked at the running state would not arm it again, and the wait below would time out.
  t.Restart(1);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return ticked == t.GetId(); }));
  t.Stop();
  EXPECT_FALSE(t.IsRunning());
}

// Gives each test a host 300 by 100 with one text element, t, in font size 20. The layout has to
// be added before Create, because the host looks it up by name.
class MeasureHost : public ::testing::Test {
 protected:
  void SetUp() override {
    kittest::AddXml(u"LAYOUT", u"measure",
                    kittest::HostLayout("size='300,100'", "", "<text name='t' font='size:20'>x</text>"));
    ASSERT_NE(host.Create(), nullptr);
  }
  kit::SHostWnd host{u"LAYOUT:measure"};
};

TEST_F(MeasureHost, WindowTextIsMeasuredInTheElementsFontAndScale) {
  kit::SWindow* t = host.FindChildByName(u"t");
  EXPECT_EQ(MeasureWindowText(t, u"").cx, 0);
  EXPECT_EQ(MeasureWindowText(nullptr, u"柏帆").cx, 0);
  SIZE s = MeasureWindowText(t, u"柏帆VCF转换器");
  kit::CRect rc;
  SIZE expected = kit::GdiMeasureText(t->GetFontDesc(), 100, u"柏帆VCF转换器", DT_SINGLELINE, rc);
  EXPECT_EQ(s.cx, expected.cx);
  EXPECT_EQ(s.cy, expected.cy);
  host.SetScale(150);
  // Going from 100 to 150 percent should widen the text by about half. The test asks for just over
  // a third, as glyph widths are rounded for each font size: a text 150 wide must exceed 200, not
  // reach 225 exactly.
  EXPECT_GT(MeasureWindowText(t, u"柏帆VCF转换器").cx, s.cx * 4 / 3);
}

// Records registrations in order.
class RecordingContainer : public kit::ISwndContainer {
 public:
  HWND GetHostHwnd() const override { return nullptr; }
  int GetScale() const override { return 100; }
  bool OnFireEvent(kit::EventArgs&) override { return false; }
  void InvalidateRect(const kit::CRect&) override {}
  void RequestRelayout() override {}
  kit::SWND GetCapture() const override { return 0; }
  kit::SWND SetCapture(kit::SWND) override { return 0; }
  bool ReleaseCapture(kit::SWND) override { return false; }
  kit::SWND GetFocus() const override { return 0; }
  void SetFocus(kit::SWND) override {}
  kit::SWND GetHover() const override { return 0; }
  bool SetSwndTimer(kit::SWND, char, UINT) override { return false; }
  void KillSwndTimer(kit::SWND, char) override {}
  bool RegisterTimelineHandler(kit::ITimelineHandler*) override { return false; }
  bool UnregisterTimelineHandler(kit::ITimelineHandler*) override { return false; }
  void OnElementDestroyed(kit::SWND) override {}
  // Notes the element's name and leaves the target pointer alone, which lets the test pass a
  // pointer that is no real drop target.
  bool RegisterDragDrop(kit::SWND swnd, IDropTarget*) override {
    order.push_back(kit::SWindow::FromSwnd(swnd)->GetName());
    return true;
  }
  bool UnregisterDragDrop(kit::SWND) override { return false; }
  std::vector<std::u16string> order;
};

TEST(DragDrop, SubtreesAreRegisteredBeforeTheirRoots) {
  kittest::App();
  RecordingContainer host;
  kit::SWindow root;
  root.SetName(u"root");
  root.SetContainer(&host);
  root.CreateChildrenFromXml(
      u"<window name='a'><window name='a1'/><window name='a2'><window name='a2x'/></window></window><window name='b'/>");
  IDropTarget* target = reinterpret_cast<IDropTarget*>(&host);  // never called by the recorder
  RegisterDragDropRecursive(&root, target);
  // Children come before their parent and siblings keep their order: a1, then a2x before a2, then
  // a once its subtree is done, then b, and root last.
  std::vector<std::u16string> expected{u"a1", u"a2x", u"a2", u"a", u"b", u"root"};
  EXPECT_EQ(host.order, expected);
  root.SetContainer(nullptr);
}

// One call of OpenUrlOrDefault. shellResult is what the replaced shell call returns; as with
// ShellExecute, values above 32 mean success, so 42 passes and 2 fails.
struct UrlCase {
  const char16_t* url;
  const char16_t* fallback;
  INT_PTR shellResult;
  bool ok;
  const char16_t* opened;  // null: the shell is never asked
};

class OpenUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, OpensOnlyWebAddressesThroughTheShell) {
  std::vector<std::u16string> opened;
  seams::ScopedShellExecute shell([&](HWND, const std::u16string& verb, const std::u16string& file,
                                      const std::u16string&, const std::u16string&, int show) -> INT_PTR {
    EXPECT_EQ(verb, u"open");
    EXPECT_EQ(show, SW_SHOWNORMAL);
    opened.push_back(file);
    return GetParam().shellResult;
  });
  EXPECT_EQ(OpenUrlOrDefault(nullptr, GetParam().url, GetParam().fallback), GetParam().ok);
  if (GetParam().opened) {
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], GetParam().opened);
  } else {
    EXPECT_TRUE(opened.empty());
  }
}

// The fallback serves an empty url and no other: calc.exe is refused even though a valid fallback
// is given. The scheme is matched without regard to case, but a host must follow it and a space is
// refused. The fallback passes the same check, as the javascript case shows.
INSTANTIATE_TEST_SUITE_P(
    Urls, OpenUrl,
    ::testing::Values(UrlCase{u"", u"https://d.cn/vcf", 42, true, u"https://d.cn/vcf"},
                      UrlCase{u"http://x.cn/p?a=1", u"https://d.cn", 42, true, u"http://x.cn/p?a=1"},
                      UrlCase{u"HTTPS://X.CN", u"", 42, true, u"HTTPS://X.CN"},
                      UrlCase{u"https://x.cn", u"", 2, false, u"https://x.cn"},
                      UrlCase{u"file:///C:/windows/system32/calc.exe", u"https://d.cn", 42, false, nullptr},
                      UrlCase{u"calc.exe", u"https://d.cn", 42, false, nullptr},
                      UrlCase{u"https://", u"", 42, false, nullptr},
                      UrlCase{u"https://x.cn/a b", u"", 42, false, nullptr},
                      UrlCase{u"", u"javascript:alert(1)", 42, false, nullptr}));

TEST(OpenProductPage, UsesTheConfiguredPageElseTheBuiltInOne) {
  std::u16string opened;
  seams::ScopedShellExecute shell([&](HWND, const std::u16string&, const std::u16string& file, const std::u16string&,
                                      const std::u16string&, int) -> INT_PTR {
    opened = file;
    return 42;
  });
  EXPECT_TRUE(OpenProductPage(GetDesktopWindow()));
  EXPECT_EQ(opened, kDefaultProductPageUrl);
  // The setter returns the previous source, which is kept for restoring at the end; otherwise
  // later tests in the process would see this page.
  auto old = SetProductPageUrlSource([] { return std::u16string(u"https://conf.cn/vcf"); });
  EXPECT_TRUE(OpenProductPage(nullptr));
  EXPECT_EQ(opened, u"https://conf.cn/vcf");
  // A configured value that is not a web address makes the call fail instead of falling back to
  // the built-in page. opened is cleared first, because it still holds the address from the
  // previous call.
  SetProductPageUrlSource([] { return std::u16string(u"cmd.exe /c del"); });
  opened.clear();
  EXPECT_FALSE(OpenProductPage(nullptr));
  EXPECT_TRUE(opened.empty());
  SetProductPageUrlSource(old);
}

TEST(GdiplusImage, KitBitmapsRoundTripThroughGdiplusWithoutAlphaMixUps) {
  auto bmp = std::make_shared<kit::SBitmap>(3, 1);
  // Kit pixels carry colour already multiplied by alpha. In the first one red 0x80 at alpha 0x80
  // stands for full red, 0x80 * 255 / 0x80 = 255. Dividing and multiplying again can round, hence
  // the tolerance of 1 in the checks.
  uint32_t px[3] = {0x80800000u, 0xffffffffu, 0x40201008u};
  for (int i = 0; i < 3; ++i) bmp->Pixels()[i] = px[i];
  Gdiplus::GpBitmap* gp = GdiplusFromBitmap(*bmp);
  ASSERT_NE(gp, nullptr);
  // GDI+ sees half-transparent red, not a dark red.
  Gdiplus::ARGB argb = 0;
  GdipBitmapGetPixel(gp, 0, 0, &argb);
  EXPECT_NEAR(int((argb >> 16) & 0xff), 255, 1);
  EXPECT_EQ(argb >> 24, 0x80u);
  auto back = BitmapFromGdiplus(gp);
  // The GDI+ image goes before back is read, so the converted bitmap must hold its own pixels.
  GdipDisposeImage(gp);
  for (int i = 0; i < 3; ++i)
    for (int s : {0, 8, 16, 24}) EXPECT_NEAR(int((back->Pixels()[i] >> s) & 255), int((px[i] >> s) & 255), 1);
  EXPECT_TRUE(BitmapFromGdiplus(nullptr)->IsEmpty());
  EXPECT_EQ(GdiplusFromBitmap(kit::SBitmap()), nullptr);
}

TEST(GdiplusImage, PackedRowsLandOnGdiplusStride) {
  // 24-bit rows of 3 pixels are 9 bytes; GDI+ pads them to 12.
  uint8_t rows[18] = {};
  // Row 1 starts at byte 9 in the packed input, and pixel 2 lies 6 bytes further. If the input
  // were read with the padded stride of 12, byte 15 would land in pixel (1, 1) instead.
  rows[9 + 6] = 0xff;  // blue of pixel (2, 1)
  Gdiplus::GpBitmap* gp = GdiplusFromPixels(rows, 3, 2, PixelFormat24bppRGB);
  ASSERT_NE(gp, nullptr);
  Gdiplus::ARGB argb = 0;
  GdipBitmapGetPixel(gp, 2, 1, &argb);
  EXPECT_EQ(argb, 0xff0000ffu);
  GdipBitmapGetPixel(gp, 0, 1, &argb);
  EXPECT_EQ(argb, 0xff000000u);
  GdipDisposeImage(gp);
  EXPECT_EQ(GdiplusFromPixels(nullptr, 3, 2, PixelFormat24bppRGB), nullptr);
}

TEST(GdiplusImage, RoundCropLeavesTheCornersTransparent) {
  auto bmp = std::make_shared<kit::SBitmap>(20, 20);
  for (int i = 0; i < 400; ++i) bmp->Pixels()[i] = 0xff2f7bf6u;
  Gdiplus::GpBitmap* gp = GdiplusFromBitmap(*bmp);
  // RoundCrop hands back a separate image, so the result and the source are both disposed below.
  Gdiplus::GpBitmap* round = RoundCrop(gp);
  ASSERT_NE(round, nullptr);
  Gdiplus::ARGB corner = 0, centre = 0;
  GdipBitmapGetPixel(round, 0, 0, &corner);
  GdipBitmapGetPixel(round, 10, 10, &centre);
  EXPECT_EQ(corner >> 24, 0u);
  EXPECT_EQ(centre, 0xff2f7bf6u);
  GdipDisposeImage(round);
  GdipDisposeImage(gp);
}

TEST(GdiplusImage, SaveChoosesTheEncoderByExactMimeType) {
  struct Case {
    const char16_t* path;
    const char16_t* mime;
  } cases[] = {{u"a.jpg", u"image/jpeg"}, {u"a.jpeg", u"image/jpeg"}, {u"a.JPG", u"image/JPG"},
               {u"a.png", u"image/png"},  {u"noext", u""},             {u"dir.x\\file", u""}};
  // The type comes from the extension with its case kept, and jpg is mapped to jpeg. A dot in a
  // folder name does not count as an extension. So out.JPG yields image/JPG, which matches no
  // encoder exactly, and the save below fails.
  for (auto& c : cases) EXPECT_EQ(MimeTypeForPath(c.path), c.mime) << kit::ToUtf8(c.path);
  auto bmp = std::make_shared<kit::SBitmap>(4, 4);
  Gdiplus::GpBitmap* gp = GdiplusFromBitmap(*bmp);
  testsupport::TempFolder dir;
  EXPECT_TRUE(SaveImage(gp, dir.File(u"out.png"), 90));
  EXPECT_TRUE(testsupport::FileExists(dir.File(u"out.png")));
  EXPECT_TRUE(SaveImage(gp, dir.File(u"out.jpg"), 90));
  EXPECT_FALSE(SaveImage(gp, dir.File(u"out.JPG"), 90));
  EXPECT_FALSE(SaveImage(gp, dir.File(u"noext"), 90));
  EXPECT_FALSE(SaveImage(static_cast<Gdiplus::GpImage*>(nullptr), dir.File(u"x.png"), 90));
  GdipDisposeImage(gp);
}

TEST(MoveRectInside, KeepsTheSizeOrRefuses) {
  RECT bounds{0, 0, 100, 100};
  // The rectangle is 30 wide and reaches 20 past the right edge, so it moves left to 70..100. Its
  // top moves from -5 to 0. One 150 wide cannot fit into 100 and must stay untouched.
  RECT rc{90, -5, 120, 20};
  EXPECT_TRUE(MoveRectInside(&rc, &bounds));
  EXPECT_EQ(rc.left, 70);
  EXPECT_EQ(rc.top, 0);
  EXPECT_EQ(rc.right, 100);
  RECT wide{0, 0, 150, 10};
  EXPECT_FALSE(MoveRectInside(&wide, &bounds));
  EXPECT_EQ(wide.right, 150);
  EXPECT_FALSE(MoveRectInside(nullptr, &bounds));
}

}  // namespace
