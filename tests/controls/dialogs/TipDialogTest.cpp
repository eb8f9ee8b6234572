/*
 * Exercises the tip dialog by running it modally and looking at the live window. A test builds the
 * dialog with a title, lines and button texts, sets its options, and hands RunModal a callback
 * that drives or measures the open dialog. The callback stores its findings in locals and ends the
 * dialog through EndDialog, a key, a click or the dialog stack; the answer comes back from
 * RunModal. Most comparisons follow after that. Tests with measurements call UpdateLayout first,
 * so that they do not read sizes from before the last layout.
 */
#include "controls/dialogs/SDlgTipChina.h"

#include <string>
#include <vector>

#include "names/WidgetNames.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "controls/helpers/DrawHelpers.h"
#include "platform/kit/SEdit.h"
#include "platform/kit/SPanel.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/DialogTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"
#include "tests/support/kit/UiDriver.h"

namespace {

const names::WidgetNamesTable& N = names::WidgetNames;

class TipDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dialogtest::App(); }
  // Runs after each test here, including the parameterised ones, and fails if a dialog that has
  // ended is still on the shared stack, where it would disturb the next test.
  void TearDown() override { EXPECT_TRUE(CMgrDlgStack::GetInstance().IsEmpty()); }

  static kit::SWindow* Body(kit::SHostWnd& dlg) { return dlg.FindChildByName(N.wnd_tip); }
  // Gives the text of the body's children from top to bottom of the child list; a dialog without a
  // body gives an empty list, which then fails the comparison in the test.
  static std::vector<std::u16string> Lines(kit::SHostWnd& dlg) {
    std::vector<std::u16string> out;
    kit::SWindow* body = Body(dlg);
    for (size_t i = 0; body && i < body->GetChildrenCount(); ++i) out.push_back(body->GetChild(i)->GetWindowText());
    return out;
  }
  static SIZE WindowSize(HWND hwnd) {
    RECT rc = uitest::WindowRect(hwnd);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
  }
};

TEST_F(TipDialog, EachNonEmptyLineMakesOneLineElement) {
  // The arguments are the title, three lines, and the texts of the ok and no buttons. The two
  // empty lines make no element, so the line added by AddText comes directly after "a".
  SDlgTipChina dlg(u"提示", u"a", u"", u"", u"确定", u"取消");
  dlg.AddText(u"b");
  std::vector<std::u16string> lines;
  std::u16string title, caption;
  uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver& d) {
    lines = Lines(dlg);
    title = d.Find(N.title_name)->GetWindowText();
    // The title is expected in two places: in the title element drawn by the kit, and as the
    // window text that Windows itself holds.
    char16_t text[32] = {};
    GetWindowTextW(dlg.m_hWnd, text, 32);
    caption = text;
    dlg.EndDialog(kAnswerOk);
  });
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_EQ(title, u"提示");
  EXPECT_EQ(caption, u"提示");
}

TEST_F(TipDialog, NoLinesKeepOneBlankLineOfHeight) {
  SDlgTipChina dlg(u"提示", u"确定", u"");
  std::vector<std::u16string> lines;
  int height = 0;
  uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver&) {
    lines = Lines(dlg);
    height = Body(dlg)->GetWindowRect().Height();
    dlg.EndDialog(kAnswerOk);
  });
  // With no text at all the body gets one line of 28 spaces, which gives it a height although
  // there is nothing to read.
  EXPECT_EQ(lines, (std::vector<std::u16string>{std::u16string(28, u' ')}));
  EXPECT_GT(height, 10);
}

// One key press and its expected answer. An empty `no` text hides the no button, so the same field
// decides both the visibility check and whether N may answer.
struct KeyCase {
  const char* name;
  const char16_t* ok;
  const char16_t* no;
  UINT vk;
  INT_PTR result;  // 0: the key does nothing (the test then ends with 77)
};

class TipKeys : public TipDialog, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TipKeys, KeysAnswerThroughTheVisibleButtonsOnly) {
  const KeyCase& c = GetParam();
  SDlgTipChina dlg(u"提示", u"是否关闭客户端", u"", u"", c.ok, c.no);
  bool noShown = true;
  INT_PTR r = uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver& d) {
    noShown = d.Find(N.btn_no)->IsVisible();
    d.Press(c.vk);
    // A key that does nothing leaves the dialog open, so the test ends it with a number of its
    // own. For HiddenNoIgnoresN the expected result 0 therefore turns into 77.
    if (!c.result) dlg.EndDialog(77);
  });
  EXPECT_EQ(r, c.result ? c.result : 77);
  EXPECT_EQ(noShown, std::u16string(c.no).size() > 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, TipKeys,
                         ::testing::Values(KeyCase{"EnterIsOk", u"确定", u"", VK_RETURN, kAnswerOk},
                                           KeyCase{"EscapeCloses", u"确定", u"", VK_ESCAPE, kAnswerClosed},
                                           KeyCase{"NIsNo", u"确定", u"取消", 'N', kAnswerNo},
                                           KeyCase{"HiddenNoIgnoresN", u"确定", u"", 'N', 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TipDialog, AnOkCallbackThatSaysNoKeepsTheDialogOpen) {
  int asked = 0;
  SDlgTipChina dlg(u"提示", u"确定", u"取消");
  // The callback returns false on the first click, as 1 >= 2 does not hold, and true on the
  // second. Only a true result lets the ok button end the dialog, so two clicks are needed for
  // kAnswerOk.
  dlg.AddText(u"保存吗？").SetOkCallback([&] { return ++asked >= 2; });
  bool openAfterFirst = false;
  INT_PTR r = uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver& d) {
    d.Click(N.btn_ok);
    // Read between the two clicks: afterwards the dialog has ended, and its visibility would no
    // longer tell whether the first click was refused.
    openAfterFirst = IsWindowVisible(dlg.m_hWnd) != FALSE;
    d.Click(N.btn_ok);
  });
  EXPECT_EQ(r, kAnswerOk);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(openAfterFirst);
}

TEST_F(TipDialog, TheCloseButtonAndTheStackEndIt) {
  SDlgTipChina closed(u"提示", u"确定", u"取消");
  EXPECT_EQ(uitest::RunModal(closed, nullptr, [](uitest::UiDriver& d) { d.Click(N.btn_close); }), kAnswerClosed);
  SDlgTipChina stacked(u"提示", u"确定", u"取消");
  // CloseAll ends the running dialog with 100, so a caller can tell this from the close button,
  // which gives kAnswerClosed.
  EXPECT_EQ(uitest::RunModal(stacked, nullptr, [](uitest::UiDriver&) { CMgrDlgStack::GetInstance().CloseAll(); }),
            100);
}

TEST_F(TipDialog, ALineLimitShowsThatManyLinesAndScrollsTheRest) {
  SDlgTipChina dlg(u"提示", u"确定", u"");
  // The line number is made as a single character, '0' + i, which works for 1 to 9; a tenth line
  // would need another conversion.
  for (int i = 1; i <= 5; ++i) dlg.AddText(u"第" + std::u16string(1, char16_t(u'0' + i)) + u"行：文件无法读取");
  dlg.SetLineLimit(3);
  // The expected height is added up from the lines as laid out, so the test does not depend on a
  // font or a line height.
  int bodyHeight = 0, expected = 0;
  bool scrolls = false;
  uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver&) {
    dlg.UpdateLayout();
    kit::SWindow* body = Body(dlg);
    // The body shows exactly its first three lines.
    for (size_t i = 0; i < 3; ++i) expected += body->GetChild(i)->GetWindowRect().Height();
    bodyHeight = body->GetWindowRect().Height();
    // The static_cast checks nothing at run time: the layout has to keep the body an SPanel for
    // this call to be valid.
    scrolls = static_cast<kit::SPanel*>(body)->HasScrollBar(true);
    kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"tip_dialog_scrolling.png"));
    dlg.EndDialog(kAnswerOk);
  });
  EXPECT_EQ(bodyHeight, expected);
  EXPECT_TRUE(scrolls);
}

TEST_F(TipDialog, ALineWiderThanTheBodyWrapsAtTheMaximumWidth) {
  std::u16string wide;
  // Twelve copies form one single line without a break, so extra height can come from wrapping
  // alone.
  for (int i = 0; i < 12; ++i) wide += u"联系人文件转换失败，请检查文件格式。";
  SDlgTipChina dlg(u"提示", wide, u"", u"", u"确定", u"");
  int width = 0, height = 0, oneLine = 0;
  uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver&) {
    dlg.UpdateLayout();
    kit::SWindow* body = Body(dlg);
    width = body->GetWindowRect().Width();
    height = body->GetWindowRect().Height();
    // The height of one character in the line's own element stands for one row; the body has to be
    // more than twice as high.
    oneLine = MeasureWindowText(body->GetChild(0), u"联").cy;
    // The kit's edit does not wrap: the line is shown as text, which does.
    EXPECT_EQ(kit::sobj_cast<kit::SEdit>(body->GetChild(0)), nullptr);
    dlg.EndDialog(kAnswerOk);
  });
  EXPECT_EQ(width, SDlgTipChina::kMaxBodyWidth);
  EXPECT_GT(height, 2 * oneLine);  // wrapped over several lines
}

// The minimum body width grows with the scale: 320 at 100, and 320 * 150 / 100 = 480 at 150.
struct ScaleCase {
  int scale;
  int minimum;
};

class TipScale : public TipDialog, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TipScale, ANarrowDialogIsWidenedToTheMinimumAndKeepsItsSize) {
  SDlgTipChina dlg(u"提示", u"好", u"", u"", u"确定", u"");
  dlg.SetScale(GetParam().scale);
  SIZE shown{}, later{};
  int pad = 0;
  uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver&) {
    // The minimum applies to the content, while the window also holds the root's padding and
    // margin on both sides. At scale 150 the expected window width is thus 480 + pad.
    RECT p = dlg.GetRoot()->GetPadding(), m = dlg.GetRoot()->GetStyleMargin();
    pad = p.left + p.right + m.left + m.right;
    shown = WindowSize(dlg.m_hWnd);
    // A relayout later on does not change the fixed size.
    dlg.GetRoot()->RequestRelayout();
    // Messages and layout are both worked off before the second measurement; otherwise a size
    // change still pending would go unnoticed.
    testsupport::PumpPending();
    dlg.UpdateLayout();
    later = WindowSize(dlg.m_hWnd);
    dlg.EndDialog(kAnswerOk);
  });
  EXPECT_EQ(shown.cx, GetParam().minimum + pad);
  EXPECT_EQ(later.cx, shown.cx);
  EXPECT_EQ(later.cy, shown.cy);
}

INSTANTIATE_TEST_SUITE_P(Scales, TipScale, ::testing::Values(ScaleCase{100, 320}, ScaleCase{150, 480}));

TEST_F(TipDialog, SetClosableOnAShownDialogDoesNotRepeatTheLines) {
  SDlgTipChina dlg(u"发现新版本", u"版本 2.0 已发布", u"是否现在更新？", u"", u"更新", u"取消");
  std::vector<std::u16string> after;
  uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver&) {
    EXPECT_TRUE(dlg.IsShown());
    // Called while the dialog is open and its lines already exist. Were they built a second time,
    // the list would hold four entries instead of two; the empty third line adds none.
    dlg.SetClosable(false);
    after = Lines(dlg);
    dlg.EndDialog(kAnswerNo);
  });
  EXPECT_EQ(after, (std::vector<std::u16string>{u"版本 2.0 已发布", u"是否现在更新？"}));
  EXPECT_FALSE(dlg.IsClosable());
}

TEST_F(TipDialog, ATopmostTipStaysAboveOtherWindowsAndCentresItsLines) {
  SDlgTipChina dlg(u"提示", u"转换完成", u"", u"", u"确定", u"");
  dlg.SetTopmost(true).SetCentered(true).SetSelectable(false);
  bool topmost = false;
  std::u16string gravity;
  uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver&) {
    // The extended style is read from the real window, as IsTopmost alone would not show that the
    // setting reached Windows.
    topmost = (GetWindowLongPtrW(dlg.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    gravity = Body(dlg)->GetAttribute(u"gravity");
    EXPECT_EQ(kit::sobj_cast<kit::SEdit>(Body(dlg)->GetChild(0)), nullptr);  // not selectable: plain text
    dlg.EndDialog(kAnswerOk);
  });
  EXPECT_TRUE(dlg.IsTopmost());
  EXPECT_TRUE(topmost);
  EXPECT_EQ(gravity, u"center");
}

// A button text longer than the buttons' width widens its button: the whole
// text shows, never "更换至推..."; short texts keep the buttons as they are.
TEST_F(TipDialog, ALongButtonTextWidensItsButton) {
  SDlgTipChina dlg(u"提示", u"输出目录剩余空间不足，继续处理可能导致部分任务失败", u"", u"", u"更换至推荐目录",
                   u"继续");
  int okWidth = 0, okText = 0, noWidth = 0;
  uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver& d) {
    dlg.UpdateLayout();
    kit::SWindow* ok = d.Find(N.btn_ok);
    okWidth = ok->GetWindowRect().Width();
    okText = MeasureWindowText(ok, ok->GetWindowText()).cx;
    noWidth = d.Find(N.btn_no)->GetWindowRect().Width();
    EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"tip_dialog_long_button.png")));
    dlg.EndDialog(kAnswerOk);
  });
  // The button must hold its text plus 12 pixels on either side: a text 90 wide needs at least
  // 114. The short second text leaves its button at 80, so widening one does not affect the other.
  EXPECT_GE(okWidth, okText + 2 * 12);
  EXPECT_EQ(noWidth, 80);
}

TEST_F(TipDialog, ScreenshotOfAShortTip) {
  SDlgTipChina dlg(u"提示", u"是否关闭客户端", u"", u"", u"确定", u"取消");
  bool saved = false;
  uitest::RunModal(dlg, nullptr, [&](uitest::UiDriver&) {
    dlg.UpdateLayout();
    // The layout is brought up to date first so that the picture shows the final sizes; the test
    // itself checks that the file was written, not what it looks like.
    saved = kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"tip_dialog_short.png"));
    dlg.EndDialog(kAnswerOk);
  });
  EXPECT_TRUE(saved);
}

}  // namespace
