/*
 * Exercises the kit's elements on a small tree built from XML: lookup, ids, attributes, events,
 * handles and hit testing. SetUp first gives the shared application a table of named ids and then
 * creates the children under a fresh root, and TearDown takes the table away again. The tests
 * reach the elements by name from that root, so the names and the nesting in the XML are what they
 * all rest on.
 */
#include "platform/kit/Controls.h"
#include "platform/kit/SWindow.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"

namespace {

class Elements : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::SApplication& app = kittest::App();
    static const kit::SNamedID ids[] = {{u"_name_start", 65535}, {u"btn_ok", 65618}, {u"deep", 70000}};
    app.InitXmlNamedID(ids, 3, true);
    // The tree is root > a > b > deep, with btn_ok, chk and txt beside a. Depths and child counts
    // in the tests follow from this.
    root.CreateChildrenFromXml(
        u"<window name='a' pos='100,100'><window name='b'><button name='deep' text='x'/></window></window>"
        u"<button name='btn_ok' id='1' text='OK'/><check name='chk'/><text name='txt' class='cls_txt' colorText='#ff0000'/>");
  }
  // The application outlives the fixture, so names left in it would still be there for later
  // tests.
  void TearDown() override { kittest::App().InitXmlNamedID(nullptr, 0, true); }
  kit::SWindow root;
};

TEST_F(Elements, FoundByNameAndIdAtAnyDepthWithTypedCasts) {
  EXPECT_NE(root.FindChildByName(u"deep"), nullptr);
  EXPECT_EQ(root.FindChildByName(u"deep", 2), nullptr);  // three levels down
  EXPECT_NE(root.FindChildByName(u"deep", 3), nullptr);
  EXPECT_EQ(root.FindChildByID(70000), root.FindChildByName(u"deep"));
  EXPECT_NE(root.FindChildByName2<kit::SButton>(u"deep"), nullptr);
  // The element exists but isn't a check box: the typed lookup gives null instead of a wrong cast.
  EXPECT_EQ(root.FindChildByName2<kit::SCheckBox>(u"deep"), nullptr);
  // A check box is a button, a button is a window.
  EXPECT_NE(root.FindChildByName2<kit::SButton>(u"chk"), nullptr);
  EXPECT_TRUE(root.FindChildByName(u"chk")->IsClass(u"WINDOW"));
  EXPECT_EQ(root.FindChildByName(u"nobody"), nullptr);
}

TEST_F(Elements, AnExplicitIdWinsOverTheNamedTable) {
  // The three cases in turn: btn_ok has id='1' in the XML although the table says 65618, deep has
  // just the table's 70000, and chk has neither and gets 0.
  EXPECT_EQ(root.FindChildByName(u"btn_ok")->GetID(), 1);
  EXPECT_EQ(root.FindChildByName(u"deep")->GetID(), 70000);
  EXPECT_EQ(root.FindChildByName(u"chk")->GetID(), 0);
}

TEST_F(Elements, AttributeNamesIgnoreCase) {
  kit::SWindow* w = root.FindChildByName(u"a");
  w->SetAttribute(u"ToolTipText", u"提示");
  w->SetAttribute(u"VISIBLE", u"0");
  EXPECT_EQ(w->GetToolTipText(), u"提示");
  EXPECT_FALSE(w->IsVisible());
  EXPECT_EQ(w->GetAttribute(u"visible"), u"0");
  // With true the parents count too: deep is hidden because a is. With false its own state alone
  // is asked, and that is still visible.
  EXPECT_FALSE(root.FindChildByName(u"deep")->IsVisible(true));
  EXPECT_TRUE(root.FindChildByName(u"deep")->IsVisible(false));
}

TEST_F(Elements, StyleComesFirstAndOwnAttributesOverride) {
  kit::SWindow* t = root.FindChildByName(u"txt");
  EXPECT_EQ(t->GetAttribute(u"font"), u"size:14");        // from cls_txt
  EXPECT_EQ(t->GetAttribute(u"colorText"), u"#ff0000");  // own value
}

TEST_F(Elements, EventsGoToSubscribersThenBubbleAndCanBeMuted) {
  kit::SWindow* b = root.FindChildByName(u"btn_ok");
  int cmds = 0;
  std::u16string from;
  // The handler's true comes back as the result of FireCommand. The cookie is the key for taking
  // this one subscription away.
  int cookie = b->subscribeEvent(kit::EVT_CMD, [&](kit::EventArgs* e) {
    ++cmds;
    from = e->nameFrom;
    return true;
  });
  EXPECT_TRUE(b->FireCommand());
  EXPECT_EQ(cmds, 1);
  EXPECT_EQ(from, u"btn_ok");
  b->SetEventMute(true);
  EXPECT_FALSE(b->FireCommand());
  b->SetEventMute(false);
  EXPECT_TRUE(b->unsubscribeEvent(cookie));
  EXPECT_FALSE(b->FireCommand());
  // Still 1: neither the muted command nor the one after unsubscribing reached the handler.
  EXPECT_EQ(cmds, 1);
}

TEST_F(Elements, FragmentsAddChildrenAtTheEnd) {
  kit::SWindow* b = root.FindChildByName(u"b");
  kit::SWindow* made = b->CreateChildrenFromXml(u"<text name='l1'>a</text><text name='l2'>b</text>");
  ASSERT_NE(made, nullptr);
  // Of several new elements the last one is returned, here l2. With deep already in b the children
  // are deep, l1 and l2, so l2 is at index 2.
  EXPECT_EQ(made->GetName(), u"l2");
  EXPECT_EQ(b->GetChildrenCount(), 3u);
  EXPECT_EQ(b->GetChild(2), made);
  EXPECT_EQ(made->GetWindowText(), u"b");
  EXPECT_EQ(b->CreateChildrenFromXml(u"<unknownclass/>"), nullptr);
}

TEST_F(Elements, HandlesDieWithTheirElements) {
  kit::SWindow* b = root.FindChildByName(u"b");
  // The handle is kept, not the pointer: destroying b takes deep with it, and a handle can still
  // be looked up afterwards, while a pointer would dangle.
  kit::SWND deep = root.FindChildByName(u"deep")->GetSwnd();
  EXPECT_NE(kit::SWindow::FromSwnd(deep), nullptr);
  root.FindChildByName(u"a")->DestroyChild(b);
  EXPECT_EQ(kit::SWindow::FromSwnd(deep), nullptr);
}

TEST_F(Elements, HitTestFindsTheDeepestVisibleElement) {
  // Gives the root a size, so that the elements have rectangles to hit; a stands at 100,100 inside
  // these 300 by 300.
  root.Move(kit::CRect(0, 0, 300, 300));
  kit::SWindow* deep = root.FindChildByName(u"deep");
  kit::CRect rc = deep->GetWindowRect();
  // One pixel in from the corner, to stay clear of the edge.
  POINT inside{rc.left + 1, rc.top + 1};
  EXPECT_EQ(root.SwndFromPoint(inside), deep);
  deep->SetVisible(false);
  EXPECT_NE(root.SwndFromPoint(inside), deep);
}

}  // namespace
