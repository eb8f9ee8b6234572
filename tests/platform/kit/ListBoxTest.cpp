/*
 * Drives a list box in a real host window with posted mouse and key messages and checks selection,
 * events, scrolling and painting. The fixture opens a host per test from a layout of seven rows
 * and writes each selection event down as text, so a test can compare the whole sequence; a
 * changing event can be refused, and then no changed event may follow. Further tests paint lists
 * with zero, negative and one-pixel rows into a recording target and count the text calls.
 */
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/ImageCodec.h"
#include "platform/kit/RecordingRenderTarget.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SListBox.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/kit/UiDriver.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// The height is a string so that it goes into the XML as given, including 0 and -3. Seven rows of
// 20 make 140 pixels in a 100 pixel list, so that one scrolls.
std::string Layout(const std::string& itemHeight) {
  return kittest::HostLayout(
      "size='220,160'", "colorBkgnd='#ffffff'",
      "<listbox name='lb' pos='10,10' size='150,100' itemHeight='" + itemHeight +
          "' colorBorder='#999999' colorItemSelBkgnd='#3399ff' colorSelText='#ffffff'>"
          "<items><item text='vCard 2.1' data='21'/><item text='vCard 3.0' data='30'/><item text='vCard 4.0'/>"
          "<item text='UTF-8'/><item text='GB2312'/><item text='Unicode'/><item text='ANSI'/></items></listbox>");
}

class ListBox : public ::testing::Test {
 protected:
  // gtest runs this once, before the first fixture is built, so the class and the layout are known
  // by the time a host is created.
  static void SetUpTestSuite() {
    kittest::App().RegisterWindowClass<kit::SListBox>();
    kittest::AddXml(u"LAYOUT", u"lb_20", Layout("20"));
  }
  void SetUp() override {
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
    host.UpdateLayout();
    lb = host.FindChildByName2<kit::SListBox>(u"lb");
    ASSERT_NE(lb, nullptr);
    lb->subscribeEvent(kit::EVT_LB_SELCHANGING, [this](kit::EventArgs* e) {
      auto* ev = static_cast<kit::EventLBSelChanging*>(e);
      events.push_back("changing " + std::to_string(ev->nOldSel) + ">" + std::to_string(ev->nNewSel));
      // Refuses only a move to the row held in refuse.
      ev->bCancel = ev->nNewSel == refuse;
      return true;
    });
    lb->subscribeEvent(kit::EVT_LB_SELCHANGED, [this](kit::EventArgs* e) {
      EXPECT_EQ(e->id, 12001);  // "on_listbox_sel_changed"
      auto* ev = static_cast<kit::EventLBSelChanged*>(e);
      events.push_back("changed " + std::to_string(ev->nOldSel) + ">" + std::to_string(ev->nNewSel));
      return true;
    });
  }
  void TearDown() override {
    host.DestroyWindow();
    testsupport::PumpPending();
  }
  // Client coordinates packed as a mouse message carries them: 10 pixels in, halfway down the row.
  LPARAM RowPoint(int row) {
    kit::CRect rc = lb->GetItemRect(row);
    return MAKELPARAM(rc.left + 10, (rc.top + rc.bottom) / 2);
  }
  // The casts to short keep the sign, so a row scrolled above the window would give a negative y
  // instead of a large one.
  void Click(int row) { uitest::ClickAt(host.m_hWnd, POINT{short(LOWORD(RowPoint(row))), short(HIWORD(RowPoint(row)))}); }
  void Key(UINT vk) {
    PostMessageW(host.m_hWnd, WM_KEYDOWN, vk, 1);
    testsupport::PumpPending();
  }

  kit::SHostWnd host{u"LAYOUT:lb_20"};
  kit::SListBox* lb = nullptr;
  std::vector<std::string> events;
  // No row has this number, and neither does 'no selection' (-1), so nothing is refused by
  // default.
  int refuse = -100;
};

TEST_F(ListBox, RowsComeFromTheLayoutWithTextAndData) {
  ASSERT_EQ(lb->GetCount(), 7);
  EXPECT_EQ(lb->GetText(1), u"vCard 3.0");
  EXPECT_EQ(lb->GetItemData(0), 21);
  EXPECT_EQ(lb->GetCurSel(), -1);
  EXPECT_TRUE(lb->HasScrollBar(true));  // 7 rows of 20 in 100 pixels
}

TEST_F(ListBox, HotRowFollowsThePointerAndLeavesWithIt) {
  PostMessageW(host.m_hWnd, WM_MOUSEMOVE, 0, RowPoint(2));
  testsupport::PumpPending();
  EXPECT_EQ(lb->GetHotItem(), 2);
  PostMessageW(host.m_hWnd, WM_MOUSEMOVE, 0, RowPoint(0));
  testsupport::PumpPending();
  EXPECT_EQ(lb->GetHotItem(), 0);
  PostMessageW(host.m_hWnd, WM_MOUSELEAVE, 0, 0);
  testsupport::PumpPending();
  EXPECT_EQ(lb->GetHotItem(), -1);
  EXPECT_TRUE(events.empty());  // hovering selects nothing
}

TEST_F(ListBox, ClickSelectsWithChangingThenChanged) {
  Click(3);
  EXPECT_EQ(lb->GetCurSel(), 3);
  EXPECT_EQ(events, (std::vector<std::string>{"changing -1>3", "changed -1>3"}));
  events.clear();
  Click(3);  // the same row again: nothing to report
  EXPECT_TRUE(events.empty());
}

// The same click is made twice, first refused and then allowed, to show that the refusal leaves no
// trace behind.
TEST_F(ListBox, RefusedChangingKeepsTheOldSelection) {
  Click(2);
  events.clear();
  refuse = 0;
  Click(0);
  EXPECT_EQ(lb->GetCurSel(), 2);
  EXPECT_EQ(events, std::vector<std::string>{"changing 2>0"});
  events.clear();
  refuse = -100;
  Click(0);
  EXPECT_EQ(lb->GetCurSel(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 2>0", "changed 2>0"}));
}

TEST_F(ListBox, KeysMoveTheSelectionAndScrollItIntoView) {
  Click(0);  // also gives the list the focus
  events.clear();
  Key(VK_DOWN);
  Key(VK_END);
  EXPECT_EQ(lb->GetCurSel(), 6);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 0>1", "changed 0>1", "changing 1>6", "changed 1>6"}));
  // Row 6 starts out below the view, since only five rows of 20 fit in 100 pixels, so End must
  // scroll.
  kit::CRect row = lb->GetItemRect(6), view = lb->GetViewRect();
  EXPECT_GE(row.top, view.top);
  EXPECT_LE(row.bottom, view.bottom);
  events.clear();
  Key(VK_DOWN);  // already the last row
  EXPECT_TRUE(events.empty());
  Key(VK_HOME);
  EXPECT_EQ(lb->GetCurSel(), 0);
  EXPECT_EQ(lb->GetTopIndex(), 0);
}

// The selection follows the row, not the number: an insert above moves 3 to 4, a delete above
// moves it back, and deleting the selected row leaves none.
TEST_F(ListBox, RowChangesKeepTheSelectionOnItsRow) {
  lb->SetCurSel(3);
  lb->InsertString(0, u"first");
  EXPECT_EQ(lb->GetCurSel(), 4);
  EXPECT_EQ(lb->GetText(4), u"UTF-8");
  lb->DeleteString(1);
  EXPECT_EQ(lb->GetCurSel(), 3);
  lb->DeleteString(3);
  EXPECT_EQ(lb->GetCurSel(), -1);
  EXPECT_TRUE(events.empty());  // none of this is a user's choice
}

// The picture as painted: the selected row filled with the selection colour
// and written in the selected text colour, the row under the pointer in the
// hot colour, the others white with dark text, inside the list's border.
TEST_F(ListBox, ScreenshotShowsTheSelectedRowInItsColours) {
  Click(1);
  PostMessageW(host.m_hWnd, WM_MOUSEMOVE, 0, RowPoint(3));
  testsupport::PumpPending();
  kit::SBitmapPtr shot = host.RenderToBitmap();
  ASSERT_NE(shot, nullptr);
  // Drops alpha, which would otherwise end up in r when inks splits the colour.
  const auto rgb = [&](int x, int y) { return shot->At(x, y) & 0xffffff; };
  // Pixels of a row's text area that are near white and near black.
  const auto inks = [&](int row) {
    const kit::CRect rc = lb->GetItemRect(row);
    std::pair<int, int> light_dark{0, 0};
    for (int y = rc.top + 1; y < rc.bottom - 1; ++y) {
      for (int x = rc.left + 1; x < rc.left + 80; ++x) {
        const uint32_t c = rgb(x, y);
        const int r = c >> 16, g = (c >> 8) & 0xff, b = c & 0xff;
        // The selection colour 3399ff has red 0x33 and green 0x99, so it counts neither as light
        // nor as dark, and only the text is counted on the selected row.
        light_dark.first += r > 200 && g > 200 && b > 200;
        light_dark.second += r < 90 && g < 90 && b < 90;
      }
    }
    return light_dark;
  };
  const auto background = [&](int row) {
    const kit::CRect rc = lb->GetItemRect(row);
    // Near the right end, past the text, so only the fill is read.
    return rgb(rc.right - 3, (rc.top + rc.bottom) / 2);
  };
  EXPECT_EQ(background(1), 0x3399ffu);
  EXPECT_EQ(background(2), 0xffffffu);
  EXPECT_NE(background(3), 0xffffffu);
  EXPECT_NE(background(3), 0x3399ffu);
  EXPECT_EQ(rgb(10, 50), 0x999999u);  // the border's left edge
  EXPECT_GT(inks(1).first, 10) << "white text on the selection";
  EXPECT_EQ(inks(1).second, 0);
  EXPECT_GT(inks(2).second, 10) << "dark text on white";
  EXPECT_TRUE(kit::SaveBitmapAsPng(*shot, testsupport::ScreenshotPath(u"listbox.png")));
}

// Rows are drawn and hit only at a row height of at least one pixel; a zero
// or negative height must neither loop nor divide by zero.
class ListBoxRowHeight : public ::testing::TestWithParam<const char*> {};

TEST_P(ListBoxRowHeight, NoRowsWithoutHeight) {
  // The height is part of the name, so the two cases do not share a layout.
  std::string name = std::string("lb_h") + GetParam();
  kittest::App().RegisterWindowClass<kit::SListBox>();
  kittest::AddXml(u"LAYOUT", kit::FromUtf8(name), Layout(GetParam()));
  kit::SHostWnd host(kit::FromUtf8("LAYOUT:" + name).c_str());
  ASSERT_NE(host.Create(), nullptr);
  host.UpdateLayout();
  auto* lb = host.FindChildByName2<kit::SListBox>(u"lb");
  ASSERT_NE(lb, nullptr);
  kit::SRecordingRenderTarget rt(220, 160);
  host.PaintTo(&rt);
  int texts = 0;
  // rfind at position 0 tests whether the call starts with DrawText.
  for (const auto& call : rt.Calls()) texts += call.rfind("DrawText", 0) == 0;
  EXPECT_EQ(texts, 0);
  EXPECT_EQ(lb->GetItemHeight(), 0);
  EXPECT_EQ(lb->HitTest(POINT{20, 20}), -1);
  EXPECT_FALSE(lb->HasScrollBar(true));
  lb->EnsureVisible(5);
  EXPECT_EQ(lb->GetTopIndex(), 0);
  // With wrap content the wanted height depends on the rows, and it must not go below zero.
  lb->GetLayoutParam().height = kit::SLayoutSize{float(kit::kSizeWrapContent)};
  EXPECT_GE(lb->GetDesiredSize(200, 200).cy, 0);
  host.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Heights, ListBoxRowHeight, ::testing::Values("0", "-3"));

// The smallest height that still draws: seven one-pixel rows all fit, so each gives one text call.
TEST(ListBoxOnePixelRows, AreDrawn) {
  kittest::App().RegisterWindowClass<kit::SListBox>();
  kittest::AddXml(u"LAYOUT", u"lb_h1", Layout("1"));
  kit::SHostWnd host(u"LAYOUT:lb_h1");
  ASSERT_NE(host.Create(), nullptr);
  host.UpdateLayout();
  kit::SRecordingRenderTarget rt(220, 160);
  host.PaintTo(&rt);
  int texts = 0;
  for (const auto& call : rt.Calls()) texts += call.rfind("DrawText", 0) == 0;
  EXPECT_EQ(texts, 7);
  host.DestroyWindow();
}

}  // namespace
