/*
 * Checks the kit's text parsers for colours, layout sizes, accelerators and resource ids against
 * fixed inputs and expected results. The colour and size tests are parameterized: each table row
 * becomes its own gtest case, and the parsed value is compared only where the row expects success.
 * Accelerator parsing reports failure as 0, and the resource id split is checked through its two
 * output strings.
 */
#include "platform/kit/KitTypes.h"

#include "platform/kit/Layout.h"
#include "platform/kit/SWindow.h"
#include "tests/support/GTest.h"

namespace {

using kit::SColor;

// Where ok is false, color is left empty and not compared.
struct ColorCase {
  const char16_t* text;
  bool ok;
  SColor color;
};

class ColorParse : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorParse, ReadsLayoutColours) {
  SColor c{};
  EXPECT_EQ(kit::ParseColorLiteral(GetParam().text, c), GetParam().ok);
  if (GetParam().ok) {
    EXPECT_TRUE(c == GetParam().color);
  }
}

// Without an alpha part the colour is opaque, so #2f7bf6 ends in 255; a wrong digit count, a
// missing part, 300 or a bare name is refused.
INSTANTIATE_TEST_SUITE_P(Colors, ColorParse,
                         ::testing::Values(ColorCase{u"#33333388", true, {0x33, 0x33, 0x33, 0x88}},
                                           ColorCase{u"#2f7bf6", true, {0x2f, 0x7b, 0xf6, 255}},
                                           ColorCase{u"#fff", true, {255, 255, 255, 255}},
                                           ColorCase{u"rgba(1,2,3,4)", true, {1, 2, 3, 4}},
                                           ColorCase{u"RGB(10, 20, 30)", true, {10, 20, 30, 255}},
                                           ColorCase{u"#12345", false, {}}, ColorCase{u"rgb(1,2)", false, {}},
                                           ColorCase{u"rgb(1,2,300)", false, {}}, ColorCase{u"red", false, {}},
                                           ColorCase{u"", false, {}}));

struct SizeCase {
  const char16_t* text;
  kit::SizeUnit defUnit;
  int scale;
  bool ok;
  int pixels;
};

class SizeParse : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeParse, ScalesDpButNotPxOrSpecialValues) {
  kit::SLayoutSize s;
  ASSERT_EQ(kit::ParseLayoutSize(GetParam().text, GetParam().defUnit, s), GetParam().ok);
  if (GetParam().ok) {
    EXPECT_EQ(s.ToPixels(GetParam().scale), GetParam().pixels);
  }
}

// A dp value is multiplied by scale/100 and rounded: 10dp at 125 gives 12.5, so 13. A unit in the
// text beats defUnit, and -1 and -2 come back unscaled even with dp.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeParse,
    ::testing::Values(SizeCase{u"10", kit::SizeUnit::kPx, 150, true, 10}, SizeCase{u"10", kit::SizeUnit::kDp, 150, true, 15},
                      SizeCase{u"10dp", kit::SizeUnit::kPx, 125, true, 13}, SizeCase{u"10px", kit::SizeUnit::kDp, 200, true, 10},
                      SizeCase{u"-1", kit::SizeUnit::kDp, 200, true, -1}, SizeCase{u"-2dp", kit::SizeUnit::kDp, 200, true, -2},
                      SizeCase{u"abc", kit::SizeUnit::kPx, 100, false, 0}, SizeCase{u"", kit::SizeUnit::kPx, 100, false, 0},
                      SizeCase{u"5dpx", kit::SizeUnit::kPx, 100, false, 0}));

TEST(Accelerator, NamesAndModifiers) {
  EXPECT_EQ(kit::ParseAccelerator(u"enter"), kit::MakeAccelerator(VK_RETURN, false, false, false));
  EXPECT_EQ(kit::ParseAccelerator(u"Esc"), kit::MakeAccelerator(VK_ESCAPE, false, false, false));
  EXPECT_EQ(kit::ParseAccelerator(u"n"), kit::MakeAccelerator('N', false, false, false));
  EXPECT_EQ(kit::ParseAccelerator(u"ctrl+shift+s"), kit::MakeAccelerator('S', true, true, false));
  EXPECT_EQ(kit::ParseAccelerator(u"f5"), kit::MakeAccelerator(VK_F5, false, false, false));
  // A modifier with no key after it is refused as a whole.
  EXPECT_EQ(kit::ParseAccelerator(u"ctrl+"), 0u);
  EXPECT_EQ(kit::ParseAccelerator(u"banana"), 0u);
}

TEST(ResId, SplitsAtTheFirstColonOnly) {
  std::u16string type, name;
  kit::SplitResId(u"LAYOUT:a:b", type, name);
  EXPECT_EQ(type, u"LAYOUT");
  EXPECT_EQ(name, u"a:b");
  // The same strings are reused, so this also shows that type is emptied when there is no colon.
  kit::SplitResId(u"global_style", type, name);
  EXPECT_EQ(type, u"");
  EXPECT_EQ(name, u"global_style");
}

}  // namespace
