// What the windows' layouts need from the kit beyond the basics: element
// attributes (round, inset, cursor, alpha, clipClient, padding sides),
// sibling-relative positions, the progress bar, the link button, host
// attributes at run time and skins at a scale.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/Controls.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SGifPlayer.h"
#include "platform/kit/SProgress.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/Translator.h"
#include "tests/support/kit/GifFixture.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// One window takes the rows in turn, so their order matters: a refused value is checked against
// what an earlier row left behind. Round 'x' must leave the 3 from '3,5', alpha 300 must leave
// 128, and padding_left 7 must change only the left side of 1,2,3,4.
TEST(ElementAttributes, TakenValuesApplyAndRefusedOnesKeepTheOld) {
  kittest::App();
  struct Case {
    const char16_t* name;
    const char16_t* value;
    // What SetAttribute must return. An unknown cursor name still counts as taken, but leaves the
    // window with no cursor id.
    bool taken;
    std::function<bool(kit::SWindow&)> holds;
  };
  const std::vector<Case> cases = {
      {u"round", u"4", true, [](kit::SWindow& w) { return w.GetRound().x == 4 && w.GetRound().y == 4; }},
      {u"round", u"3,5", true, [](kit::SWindow& w) { return w.GetRound().x == 3 && w.GetRound().y == 5; }},
      {u"round", u"x", false, [](kit::SWindow& w) { return w.GetRound().x == 3; }},
      {u"inset", u"1,2,3,4", true, [](kit::SWindow& w) { return w.GetInset().left == 1 && w.GetInset().bottom == 4; }},
      {u"cursor", u"hand", true, [](kit::SWindow& w) { return w.GetCursorId() == IDC_HAND; }},
      {u"cursor", u"IBeam", true, [](kit::SWindow& w) { return w.GetCursorId() == IDC_IBEAM; }},
      {u"cursor", u"bogus", true, [](kit::SWindow& w) { return w.GetCursorId() == nullptr; }},
      {u"alpha", u"128", true, [](kit::SWindow& w) { return w.GetAlpha() == 128; }},
      {u"alpha", u"300", false, [](kit::SWindow& w) { return w.GetAlpha() == 128; }},
      {u"clipClient", u"1", true, [](kit::SWindow& w) { return w.IsClipClient(); }},
      {u"padding", u"1,2,3,4", true, [](kit::SWindow& w) { return w.GetPadding().left == 1; }},
      {u"padding_left", u"7", true,
       [](kit::SWindow& w) { return w.GetPadding().left == 7 && w.GetPadding().top == 2 && w.GetPadding().right == 3; }},
  };
  kit::SWindow w;
  for (const Case& c : cases) {
    EXPECT_EQ(w.SetAttribute(c.name, c.value), c.taken) << kit::ToUtf8(c.name) << "=" << kit::ToUtf8(c.value);
    EXPECT_TRUE(c.holds(w)) << kit::ToUtf8(c.name) << "=" << kit::ToUtf8(c.value);
  }
}

// A leading [ measures from the previous sibling: from its right edge for x and its bottom edge
// for y. Window a ends at x 40, so [8 puts b at 48, while its plain 6 counts from the root's top.
TEST(SiblingPos, BracketCountsFromThePreviousSiblingsFarEdge) {
  kittest::App();
  kit::SWindow root;
  root.CreateChildrenFromXml(
      u"<window name='a' pos='10,10' size='30,20'/><window name='b' pos='[8,6' size='10,10'/>"
      u"<window name='c' pos='[4,[2,[14,[12'/>");
  root.Move(kit::CRect(0, 0, 200, 100));
  EXPECT_EQ(root.FindChildByName(u"b")->GetWindowRect(), kit::CRect(48, 6, 58, 16));
  // Every edge of c counts from b, the sibling before it.
  EXPECT_EQ(root.FindChildByName(u"c")->GetWindowRect(), kit::CRect(62, 18, 72, 28));
}

// The filled width is 200 pixels times (value - min) / (max - min), so 10 in 0..50 gives 40.
TEST(Progress, ValueStaysInItsRangeAndFillsItsShare) {
  kittest::App();
  kit::SWindow root;
  root.CreateChildrenFromXml(u"<progress name='p' pos='0,0' size='200,10' min='0' max='50' value='10'/>");
  root.Move(kit::CRect(0, 0, 300, 50));
  auto* p = root.FindChildByName2<kit::SProgress>(u"p");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetPosRect().Width(), 40);
  struct Case {
    const char16_t* name;
    const char16_t* value;
    int want, width;
  };
  // The steps share one bar and build on each other. 80 is cut to the max of 50 and -3 to 0; after
  // max becomes 200, value 100 fills half, and raising min to 100 leaves the value at 100 but the
  // filled share at nothing.
  for (Case c : {Case{u"value", u"25", 25, 100}, Case{u"value", u"80", 50, 200}, Case{u"value", u"-3", 0, 0},
                 Case{u"max", u"200", 0, 0}, Case{u"value", u"100", 100, 100}, Case{u"min", u"100", 100, 0}}) {
    p->SetAttribute(c.name, c.value);
    EXPECT_EQ(p->GetValue(), c.want) << kit::ToUtf8(c.name) << "=" << kit::ToUtf8(c.value);
    EXPECT_EQ(p->GetPosRect().Width(), c.width) << kit::ToUtf8(c.name) << "=" << kit::ToUtf8(c.value);
  }
  EXPECT_FALSE(p->SetAttribute(u"value", u"ten"));
}

// The hand is a default of the link itself, so a cursor given in the layout must win over it.
TEST(LinkButton, ShowsTheHandUnlessTheLayoutNamesACursor) {
  kittest::App();
  kit::SWindow root;
  root.CreateChildrenFromXml(u"<link name='a' text='了解更多'/><link name='b' text='x' cursor='arrow'/>");
  auto* a = root.FindChildByName2<kit::SLink>(u"a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetCursorId(), IDC_HAND);
  EXPECT_EQ(root.FindChildByName(u"b")->GetCursorId(), IDC_ARROW);
  EXPECT_TRUE(root.FindChildByName(u"a")->IsClass(u"button"));  // clicks as a button does
}

// The layout's `toolWindow` decides only when it gives one; otherwise the
// style the window was created with stays.
TEST(HostAttributes, ToolWindowFromTheLayoutOrAsCreated) {
  // createdEx is the extended style passed to Create, and tool is whether WS_EX_TOOLWINDOW must be
  // set afterwards. The rows cover both directions: the layout can add the style to a plain window
  // and take it from one created with it.
  const struct {
    const char* attrs;
    DWORD createdEx;
    bool tool;
  } cases[] = {{"", WS_EX_TOOLWINDOW, true}, {"", 0, false}, {"toolWindow='1'", 0, true},
               {"toolWindow='0'", WS_EX_TOOLWINDOW, false}};
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own layout name, host_tool_a to host_tool_d, so no case can pick up
    // another's XML.
    const std::u16string name = u"host_tool_" + std::u16string(1, char16_t(u'a' + n++));
    kittest::AddXml(u"LAYOUT", name, kittest::HostLayout(std::string("size='40,20' ") + c.attrs, "", ""));
    const std::u16string layout = u"LAYOUT:" + name;
    kit::SHostWnd host(layout.c_str());
    ASSERT_NE(host.Create(nullptr, WS_POPUP, c.createdEx, 0, 0, 0, 0), nullptr);
    EXPECT_EQ((GetWindowLongW(host.m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0, c.tool) << c.attrs << c.createdEx;
    host.DestroyWindow();
  }
}

// The layout's attributes apply at creation; the later calls then change the same live window, so
// each size check depends on the steps before it.
TEST(HostAttributes, ToolWindowIconsAndSizeAtRunTime) {
  kittest::AddXml(u"LAYOUT", u"host_attrs",
                  kittest::HostLayout("size='-1,-1' toolWindow='1' bigIcon='ICON_LOGO:32' smallIcon='ICON_LOGO:16'", "",
                                      "<window pos='0,0' size='120,40'/>"));
  kit::SHostWnd host(u"LAYOUT:host_attrs");
  ASSERT_NE(host.Create(), nullptr);
  EXPECT_TRUE(host.IsToolWindow());
  EXPECT_TRUE(GetWindowLongPtrW(host.m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_NE(host.GetHostIcon(true), nullptr);
  EXPECT_NE(host.GetHostIcon(false), nullptr);
  // The window must hand out the very icon the host holds, not just some icon.
  EXPECT_EQ(HICON(SendMessageW(host.m_hWnd, WM_GETICON, ICON_SMALL, 0)), host.GetHostIcon(false));
  auto clientSize = [&] {
    RECT rc;
    GetClientRect(host.m_hWnd, &rc);
    return SIZE{rc.right, rc.bottom};
  };
  EXPECT_EQ(clientSize().cx, 120);  // sized to its content
  // Content that grows after creation: the host follows when asked.
  host.GetRoot()->CreateChildrenFromXml(u"<window pos='0,40' size='180,30'/>");
  host.SizeToContent();
  // The new child ends at 0 + 180 across and 40 + 30 down, so the content is now 180 by 70.
  EXPECT_EQ(clientSize().cx, 180);
  EXPECT_EQ(clientSize().cy, 70);
  host.SetHostAttribute(u"width", u"260");
  host.SetHostAttribute(u"height", u"90");
  EXPECT_EQ(clientSize().cx, 260);
  EXPECT_EQ(clientSize().cy, 90);
  host.SetHostAttribute(u"toolWindow", u"0");
  EXPECT_FALSE(GetWindowLongPtrW(host.m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  host.DestroyWindow();
  testsupport::PumpPending();
}

// The image is 48 by 24 with two states side by side, so one state is 24 by 24 and at 150 percent
// becomes 36 by 36.
TEST(SkinScale, FramesAndMarginsScaleAndThePoolKeepsOneCopyPerScale) {
  kittest::App();
  std::vector<uint32_t> pixels(48 * 24, 0xff3399ffu);
  auto skin = std::make_shared<kit::SSkinImgFrame>();
  skin->SetAttribute(u"name", u"test_scaled_skin");
  skin->SetAttribute(u"states", u"2");
  skin->SetAttribute(u"margin", u"4,4,4,4");
  // The last argument is the length of a row in bytes: 48 pixels of 4 bytes.
  skin->SetImage(kit::SBitmap::FromStraight(48, 24, pixels.data(), 48 * 4));
  kit::SSkinPool pool;
  pool.Add(skin);
  kit::SSkinPtr at150 = pool.GetSkin(u"test_scaled_skin", 150);
  ASSERT_NE(at150, nullptr);
  EXPECT_EQ(at150->GetSkinSize().cx, 36);
  EXPECT_EQ(at150->GetSkinSize().cy, 36);
  EXPECT_EQ(at150->GetStates(), 2);
  // Pointer equality: a second request must return the same scaled skin, and scale 100 must return
  // the skin that was added, not a copy.
  EXPECT_EQ(pool.GetSkin(u"test_scaled_skin", 150), at150);
  EXPECT_EQ(pool.GetSkin(u"test_scaled_skin", 100), skin);
  auto* frame = static_cast<kit::SSkinImgFrame*>(at150.get());
  EXPECT_EQ(frame->GetImage()->At(10, 10), 0xff3399ffu);  // a flat colour stays itself
  EXPECT_EQ(pool.GetSkin(u"no_such_skin", 150), nullptr);
}

// Button b has a GIF skin and s a skin name that was never added; s must come out as not animated
// instead of failing.
TEST(AnimatedImageButton, PlaysTheFramesOfAGifSkinAndStillSkinsShowTheState) {
  auto gif = std::make_shared<kit::SSkinGif>();
  gif->SetAttribute(u"name", u"test_btn_gif");
  std::string bytes = kittest::MakeSolidGif(20, 20, {0xff8000, 0x00a000}, {3, 3});
  ASSERT_TRUE(gif->LoadFromMemory(bytes.data(), bytes.size()));
  kittest::App().GetSkinPool().Add(gif);
  kittest::AddXml(u"LAYOUT", u"anim_btn",
                  kittest::HostLayout("size='80,40'", "colorBkgnd='#ffffff'",
                                      "<imgbtn name='b' pos='5,5' size='20,20' skin='test_btn_gif'/>"
                                      "<imgbtn name='s' pos='40,5' size='20,20' skin='no_such_skin'/>"));
  kit::SHostWnd host(u"LAYOUT:anim_btn");
  ASSERT_NE(host.Create(), nullptr);
  host.ShowWindow(SW_SHOWNOACTIVATE);
  auto* b = host.GetRoot()->FindChildByName2<kit::SImageButton>(u"b");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->IsAnimated());
  EXPECT_FALSE(host.GetRoot()->FindChildByName2<kit::SImageButton>(u"s")->IsAnimated());
  host.RenderToBitmap();  // the first paint starts the frames
  // Frames change while messages are handled, so the test pumps until the second frame is up and
  // gives up after the limit.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return b->GetFrame() == 1; }, 3000));
  // The middle of button b, which starts at 5,5 and is 20 wide; the mask drops alpha.
  EXPECT_EQ(host.RenderToBitmap()->At(15, 15) & 0xffffff, 0x00a000u);
  host.DestroyWindow();
  testsupport::PumpPending();
}

// A layout's texts are translated in its host's context.
TEST(TranslationContext, TextsOfAHostUseItsTrCtx) {
  kit::SApplication& app = kittest::App();
  pugi::xml_document lang;
  ASSERT_TRUE(lang.load_string("<language name='test'><context name='dlg_x'><item src='确定' dst='Confirm'/>"
                               "</context></language>"));
  // Made once and never freed, since the application is handed the bare pointer.
  static auto* mgr = new kit::STranslatorMgr();
  auto t = mgr->CreateTranslator();
  ASSERT_TRUE(t->Load(lang.child("language")));
  mgr->InstallTranslator(t);
  mgr->SetLanguage(u"test");
  // The application is shared between tests, so the old translator is put back at the end.
  kit::STranslatorMgr* before = app.GetTranslator();
  app.SetTranslator(mgr);
  kittest::AddXml(u"LAYOUT", u"tr_ctx", kittest::HostLayout("trCtx='dlg_x' title='确定'", "", "<text name='t'>确定</text>"));
  kittest::AddXml(u"LAYOUT", u"tr_none", kittest::HostLayout("", "", "<text name='t' text='确定'/>"));
  // Both layouts use the same text, but the only entry sits in context dlg_x, so the host without
  // trCtx must show the source text unchanged.
  for (auto [layout, want] : {std::pair{u"LAYOUT:tr_ctx", u"Confirm"}, std::pair{u"LAYOUT:tr_none", u"确定"}}) {
    kit::SHostWnd host(layout);
    ASSERT_NE(host.Create(), nullptr);
    EXPECT_EQ(host.GetRoot()->FindChildByName(u"t")->GetWindowText(), want) << kit::ToUtf8(layout);
    host.DestroyWindow();
  }
  kit::SHostWnd titled(u"LAYOUT:tr_ctx");
  ASSERT_NE(titled.Create(), nullptr);
  EXPECT_EQ(titled.GetTitle(), u"Confirm");
  titled.DestroyWindow();
  app.SetTranslator(before);
  testsupport::PumpPending();
}

}  // namespace
