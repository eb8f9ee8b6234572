/*
 * Checks where the layout code puts elements, given roots built from XML. Most cases are table
 * rows: the row's root attributes and body are joined into one document, the root is moved to a
 * 200 by 100 rectangle, and the named element's window rectangle is compared with the expected
 * one. One table covers anchored positions, the other vbox and hbox. Two separate tests cover text
 * that sizes itself and includes that bring in another layout's children.
 */
#include "platform/kit/Controls.h"
#include "platform/kit/RecordingRenderTarget.h"
#include "platform/kit/SWindow.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"

namespace {

struct LayoutCase {
  const char* label;
  const char* root;  // attributes of the 200 x 100 root
  const char* body;
  const char* name;
  kit::CRect expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in LayoutCase's namespace; it
// makes a failing case print its label.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, PlaceNamedElements) {
  kittest::App();
  pugi::xml_document doc;
  std::string xml = std::string("<window ") + GetParam().root + ">" + GetParam().body + "</window>";
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  kit::SWindow root;
  root.InitFromXml(doc.first_child());
  root.Move(kit::CRect(0, 0, 200, 100));
  kit::SWindow* w = root.FindChildByName(kit::FromUtf8(GetParam().name));
  ASSERT_NE(w, nullptr);
  // Compared as text, so a mismatch prints both rectangles readably.
  EXPECT_EQ(kit::SRecordingRenderTarget::Describe(w->GetWindowRect()),
            kit::SRecordingRenderTarget::Describe(GetParam().expected));
}

// A negative number counts back from the far edge (right -10 gives 190), and -0 is that edge
// itself, unlike 0. A | counts from the centre: |-20 gives 100 - 20 = 80. With |0 and a size, the
// element is centred as a whole, so one 40 wide starts at 80.
INSTANTIATE_TEST_SUITE_P(
    Anchor, Layouts,
    ::testing::Values(
        LayoutCase{"edges", "", "<window name='a' pos='10,20,-10,-5'/>", "a", {10, 20, 190, 95}},
        LayoutCase{"far edge", "", "<window name='a' pos='0,0,-0,-0'/>", "a", {0, 0, 200, 100}},
        LayoutCase{"centre", "", "<window name='a' pos='|-20,|-10,|20,|10'/>", "a", {80, 40, 120, 60}},
        LayoutCase{"percent", "", "<window name='a' pos='50%,0,100%,50%'/>", "a", {100, 0, 200, 50}},
        LayoutCase{"corner and size", "", "<window name='a' pos='5,5' size='30,20'/>", "a", {5, 5, 35, 25}},
        LayoutCase{"centred by its size", "", "<window name='a' pos='|0,|0' size='40,20'/>", "a", {80, 40, 120, 60}},
        LayoutCase{"fill", "", "<window name='a' size='-2,-2'/>", "a", {0, 0, 200, 100}},
        LayoutCase{"style margin", "margin='5'", "<window name='a' size='-2,-2'/>", "a", {5, 5, 195, 95}}));

// Fixed sizes are taken first and weights divide what is left: with a 20 high and c 10 high, b
// gets 70 and spans 20 to 90; weights 1 and 3 split 200 into 50 and 150. Gravity acts across the
// box's direction in these cases, so in an hbox a stays at x 0. Extend adds room around the
// element, on top of the padding: 10 + 5 = 15.
INSTANTIATE_TEST_SUITE_P(
    Linear, Layouts,
    ::testing::Values(
        LayoutCase{"vbox fixed", "layout='vbox'", "<window name='a' size='-2,20'/><window name='b' weight='1' width='50'/>",
                   "a", {0, 0, 200, 20}},
        LayoutCase{"vbox weight takes the rest", "layout='vbox'",
                   "<window name='a' size='-2,20'/><window name='b' weight='1' width='50'/><window name='c' size='10,10'/>",
                   "b", {0, 20, 50, 90}},
        LayoutCase{"hbox gravity centre", "layout='hbox' gravity='center'",
                   "<window name='a' size='30,20'/><window name='b' size='40,40'/>", "a", {0, 40, 30, 60}},
        LayoutCase{"hbox gravity vcenter", "layout='hbox' gravity='vcenter'",
                   "<window name='a' size='30,20'/><window name='b' size='40,40'/>", "a", {0, 40, 30, 60}},
        LayoutCase{"vbox gravity hcenter", "layout='vbox' gravity='hcenter'", "<window name='a' size='40,20'/>", "a",
                   {80, 0, 120, 20}},
        LayoutCase{"hbox second follows", "layout='hbox' gravity='center'",
                   "<window name='a' size='30,20'/><window name='b' size='40,40'/>", "b", {30, 30, 70, 70}},
        LayoutCase{"padding and extend", "layout='vbox' padding='10'",
                   "<window name='a' size='-2,20' extend='5,5,5,0'/>", "a", {15, 15, 185, 35}},
        LayoutCase{"extend_left", "layout='hbox'", "<window name='a' size='10,10'/><window name='b' size='10,10' extend_left='10'/>",
                   "b", {20, 0, 30, 10}},
        LayoutCase{"hidden takes no room", "layout='vbox'",
                   "<window name='a' visible='0' size='-2,20'/><window name='b' size='-2,20'/>", "b", {0, 0, 200, 20}},
        LayoutCase{"weights share", "layout='hbox'",
                   "<window name='a' weight='1' height='-2'/><window name='b' weight='3' height='-2'/>", "b",
                   {50, 0, 200, 100}},
        LayoutCase{"layout_gravity", "layout='vbox' gravity='left'",
                   "<window name='a' size='50,10' layout_gravity='right'/>", "a", {150, 0, 200, 10}},
        LayoutCase{"wrap container", "layout='vbox'",
                   "<window name='box' layout='vbox'><window size='30,10'/><window size='50,15'/></window>", "box",
                   {0, 0, 50, 25}}));

TEST(Layout, WrapContentTextTakesItsMeasuredSize) {
  kittest::App();
  kit::SWindow root;
  root.CreateChildrenFromXml(u"<text name='t' font='size:16'>柏帆VCF转换器</text>");
  root.Move(kit::CRect(0, 0, 400, 100));
  kit::SWindow* t = root.FindChildByName(u"t");
  ASSERT_NE(t, nullptr);
  kit::CRect rc;
  SIZE s = kit::GdiMeasureText(t->GetFontDesc(), 100, u"柏帆VCF转换器", DT_SINGLELINE, rc);
  // Keeps the equality checks below from passing on two empty sizes.
  EXPECT_GT(s.cx, 0);
  EXPECT_EQ(t->GetWindowRect().Width(), s.cx);
  EXPECT_EQ(t->GetWindowRect().Height(), s.cy);
}

TEST(Layout, IncludeBringsInAnotherLayoutsChildren) {
  kittest::AddXml(u"LAYOUT", u"inc_part", "<include><text name='inner'>x</text><button name='inner_btn'/></include>");
  kit::SWindow root;
  root.CreateChildrenFromXml(u"<window name='outer'><include src='LAYOUT:inc_part'/></window>");
  kit::SWindow* outer = root.FindChildByName(u"outer");
  ASSERT_NE(outer, nullptr);
  // The include element leaves no window of its own: its two children land directly in outer.
  EXPECT_EQ(outer->GetChildrenCount(), 2u);
  EXPECT_NE(outer->FindChildByName2<kit::SButton>(u"inner_btn"), nullptr);
  // A missing include makes nothing and raises nothing.
  root.CreateChildrenFromXml(u"<window name='empty'><include src='LAYOUT:missing'/></window>");
  EXPECT_EQ(root.FindChildByName(u"empty")->GetChildrenCount(), 0u);
}

}  // namespace
