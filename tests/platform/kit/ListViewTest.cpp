/*
 * Drives a list view in a real host window and checks selection events, keys, scrolling, focus
 * inside rows, tooltips and buttons in rows. Rows come from an adapter that fills the template's
 * cells on request, and a row scrolled out of view has no panel to ask for. Most tests start with
 * Open, which builds the host, attaches the adapter and starts recording events; TearDown undoes
 * it. Focus changes of the cells are read from a log that all probes share. The last test covers
 * the header control alone, without a host.
 */
#include "platform/kit/SListView.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/SHeaderCtrl.h"
#include "platform/kit/Screenshot.h"
#include "platform/kit/ToolTip.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/kit/ListTestSupport.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using kittest::SFocusProbe;

// Decimal digits for n of 0 and up, put in front one at a time; the do-while makes 0 come out as
// one digit and not as empty text.
std::u16string Num(int n) {
  std::u16string s;
  do {
    s.insert(s.begin(), char16_t(u'0' + n % 10));
    n /= 10;
  } while (n > 0);
  return s;
}

// Rows "名字 N"; the name cell's tip is "第N行". With flexible set, row N
// wants 20 + 10 * (N % 3) pixels.
class Names : public kit::SAdapterBase {
 public:
  int getCount() override { return rows; }
  void getView(int row, kit::SItemPanel* panel, pugi::xml_node) override {
    if (kit::SWindow* name = panel->FindChildByName(u"name")) {
      name->SetWindowText(u"名字 " + Num(row));
      name->SetToolTipText(u"第" + Num(row) + u"行");
    }
    ++views;
  }
  SIZE getViewDesiredSize(int row, kit::SItemPanel*, const kit::CRect& rc) override {
    // 24 matches the itemHeight of the fixed template. Flexible rows repeat 20, 30, 40, so
    // neighbours differ and an offset counted with one fixed height shows up as wrong.
    return SIZE{rc.Width(), flexible ? 20 + 10 * (row % 3) : 24};
  }
  int rows = 20;
  int views = 0;
  bool flexible = false;
};

// The probes a and b lie right of the name cell, so a point 20 pixels into a row hits the name and
// no focusable widget. Tab takes a before b.
const char* kCells =
    "<text name='name' pos='4,0,120,-0'/>"
    "<focusprobe name='a' pos='130,2' size='40,20' colorBkgnd='#c8d8f0'/>"
    "<focusprobe name='b' pos='180,2' size='40,20' colorBkgnd='#c8f0d0'/>";

// The attribute decides the kind of list: itemHeight gives rows of one height, defHeight lets each
// row ask for its own. The list is 150 high in a 200 high host, which leaves a strip below it
// where the pointer is off the list.
std::string Layout(const std::string& templateAttrs) {
  return kittest::HostLayout("size='240,200'", "colorBkgnd='#ffffff'",
                             "<listview name='lv' pos='0,0,-0,150' dividerSize='1' colorBkgnd='#fafafa'>"
                             "<template " + templateAttrs + ">" + kCells + "</template></listview>");
}

// Shared setup for tests that need a live list. Centre and Cell use the row's panel unchecked, so
// they may be called only for rows in view; NamePoint reports a failure instead.
class ListView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kittest::App().RegisterWindowClass<kit::SListView>();
    kittest::App().RegisterWindowClass<SFocusProbe>();
    kittest::AddXml(u"LAYOUT", u"slv_fixed", Layout("itemHeight='24'"));
    kittest::AddXml(u"LAYOUT", u"slv_flex", Layout("defHeight='20'"));
  }
  void Open(bool flexible = false) {
    SetCursorPos(1279, 1023);  // the real pointer stays off the rows
    host = std::make_unique<kit::SHostWnd>(flexible ? u"LAYOUT:slv_flex" : u"LAYOUT:slv_fixed");
    ASSERT_NE(host->Create(), nullptr);
    host->ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
    view = host->FindChildByName2<kit::SListView>(u"lv");
    ASSERT_NE(view, nullptr);
    names = new Names();
    names->flexible = flexible;
    ASSERT_TRUE(view->SetAdapter(names));
    host->UpdateLayout();
    // Subscribed after the adapter is set, so events holds only what the test itself causes.
    view->subscribeEvent(kit::EVT_LV_SELCHANGING, [this](kit::EventArgs* e) {
      auto* ev = static_cast<kit::EventLVSelChanging*>(e);
      events.push_back({u"changing", ev->iOldSel, ev->iNewSel});
      ev->bCancel = refuse;
      return true;
    });
    view->subscribeEvent(kit::EVT_LV_SELCHANGED, [this](kit::EventArgs* e) {
      auto* ev = static_cast<kit::EventLVSelChanged*>(e);
      events.push_back({u"changed", ev->iOldSel, ev->iNewSel});
      return true;
    });
    // The log is static and outlives each test; entries left from an earlier one would break the
    // comparisons.
    SFocusProbe::Log().clear();
  }
  void TearDown() override {
    // Both pointers are still null if Open stopped early. The fixture gives up its reference to
    // the adapter only after the window is destroyed.
    if (host) host->DestroyWindow();
    if (names) names->Release();
    testsupport::PumpPending();
  }
  // A point on the name cell of a row in view.
  POINT NamePoint(int row) {
    kit::SItemPanel* p = view->GetItemPanel(row);
    EXPECT_NE(p, nullptr) << "row " << row << " not in view";
    if (!p) return POINT{0, 0};
    kit::CRect rc = p->GetWindowRect();
    return POINT{rc.left + 20, (rc.top + rc.bottom) / 2};
  }
  POINT Centre(int row, const char16_t* cell) {
    kit::CRect rc = view->GetItemPanel(row)->FindChildByName(cell)->GetWindowRect();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  kit::SWindow* Cell(int row, const char16_t* cell) { return view->GetItemPanel(row)->FindChildByName(cell); }
  bool FullyShown(int row) {
    kit::SItemPanel* p = view->GetItemPanel(row);
    if (!p) return false;
    kit::CRect rc = p->GetWindowRect(), list = view->GetListRect();
    return rc.top >= list.top && rc.bottom <= list.bottom;
  }
  HWND Hwnd() { return host->m_hWnd; }

  struct Ev {
    std::u16string what;
    int from, to;
    bool operator==(const Ev& o) const { return what == o.what && from == o.from && to == o.to; }
    friend void PrintTo(const Ev& e, std::ostream* os) {
      *os << (e.what == u"changing" ? "changing " : "changed ") << e.from << "->" << e.to;
    }
  };
  std::unique_ptr<kit::SHostWnd> host;
  kit::SListView* view = nullptr;
  Names* names = nullptr;
  std::vector<Ev> events;
  bool refuse = false;
};

TEST_F(ListView, ClicksSelectOneRowWithTheEventsInOrder) {
  Open();
  kittest::ClickAt(Hwnd(), NamePoint(2));
  EXPECT_EQ(view->GetSel(), 2);
  EXPECT_TRUE(view->GetItemPanel(2)->IsChecked());
  kittest::ClickAt(Hwnd(), NamePoint(2));  // the same row again: nothing changes
  kittest::ClickAt(Hwnd(), NamePoint(4));
  EXPECT_EQ(events, (std::vector<Ev>{{u"changing", -1, 2}, {u"changed", -1, 2}, {u"changing", 2, 4},
                                     {u"changed", 2, 4}}));
  EXPECT_FALSE(view->GetItemPanel(2)->IsChecked());
  EXPECT_TRUE(view->GetItemPanel(4)->IsChecked());
  EXPECT_TRUE(kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"slistview_selection.png")));
}

TEST_F(ListView, ARefusedChangeKeepsTheSelection) {
  Open();
  kittest::ClickAt(Hwnd(), NamePoint(1));
  refuse = true;
  kittest::ClickAt(Hwnd(), NamePoint(3));
  EXPECT_TRUE(view->GetItemPanel(1)->IsChecked());
  EXPECT_FALSE(view->GetItemPanel(3)->IsChecked());
  kittest::PressKey(Hwnd(), VK_END);
  EXPECT_EQ(view->GetSel(), 1);
  // The last entry is a changing event, so the refused End key raised no changed event.
  EXPECT_EQ(events.back(), (Ev{u"changing", 1, 19}));
}

struct KeyCase {
  const char* name;
  int from;
  UINT vk;
  int to;
};

// ListView already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ListKeys : public ListView, public ::testing::WithParamInterface<KeyCase> {};

// 20 rows of 24 pixels and a 1-pixel divider in a 150-pixel list: six
// rows fill a page.
TEST_P(ListKeys, MoveTheSelectionAndShowTheRow) {
  const KeyCase& c = GetParam();
  Open();
  view->SetFocus();
  view->SetSel(c.from);
  view->EnsureVisible(c.from);
  kittest::PressKey(Hwnd(), c.vk);
  EXPECT_EQ(view->GetSel(), c.to) << c.name;
  EXPECT_TRUE(FullyShown(c.to)) << c.name;
}

// A row and its divider take 25 pixels, so six rows need 149 of the 150. Page down goes to the
// sixth row of the page, from 0 to 5, and then from 5 to 10, so it moves by five rows. Moves past
// either end stop there: 17 gives 19 and 2 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListKeys,
    ::testing::Values(KeyCase{"down from none", -1, VK_DOWN, 0}, KeyCase{"down", 0, VK_DOWN, 1},
                      KeyCase{"up at the top", 0, VK_UP, 0}, KeyCase{"down at the end", 19, VK_DOWN, 19},
                      KeyCase{"down past the page", 5, VK_DOWN, 6}, KeyCase{"end", 3, VK_END, 19},
                      KeyCase{"home", 19, VK_HOME, 0}, KeyCase{"page down", 0, VK_NEXT, 5},
                      KeyCase{"page down again", 5, VK_NEXT, 10}, KeyCase{"page up", 10, VK_PRIOR, 5},
                      KeyCase{"page up at the top", 2, VK_PRIOR, 0}, KeyCase{"page down at the end", 17, VK_NEXT, 19}));

TEST_F(ListView, TheWheelScrollsAndRowsFollow) {
  Open();
  ASSERT_TRUE(view->HasScrollBar(true));
  POINT screen = NamePoint(1);
  // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages used here.
  ClientToScreen(Hwnd(), &screen);
  PostMessageW(Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), MAKELPARAM(screen.x, screen.y));
  testsupport::PumpPending();
  // One notch moves one row: 24 pixels plus the 1-pixel divider. Row 0 is then out of view and has
  // lost its panel.
  EXPECT_EQ(view->GetScrollPos(true), 25);
  EXPECT_EQ(view->GetItemPanel(0), nullptr);
  EXPECT_EQ(view->GetFirstVisibleRow(), 1);
  EXPECT_EQ(Cell(1, u"name")->GetWindowText(), u"名字 1");
  // The clicked point now holds row 2.
  kittest::ClickAt(Hwnd(), POINT{20, 12 + 25});
  // The click at y 37 is at 62 in the content after scrolling by 25, and row 2 starts at 50 and is
  // 24 high.
  EXPECT_EQ(view->GetSel(), 2);
}

TEST_F(ListView, FlexibleRowsTakeTheHeightTheyAskFor) {
  Open(true);
  for (int row = 0; row < 4; ++row) {
    ASSERT_NE(view->GetItemPanel(row), nullptr);
    EXPECT_EQ(view->GetItemPanel(row)->GetWindowRect().Height(), 20 + 10 * (row % 3)) << row;
  }
  // Rows 0..3 are 20, 30, 40, 20 high with 1-pixel dividers: row 3 starts at 93.
  EXPECT_EQ(view->GetItemPanel(3)->GetWindowRect().top, 93);
  kittest::ClickAt(Hwnd(), POINT{20, 95});
  EXPECT_EQ(view->GetSel(), 3);
  view->EnsureVisible(19);
  testsupport::PumpPending();
  EXPECT_TRUE(FullyShown(19));
}

TEST_F(ListView, ObserversFollowTheData) {
  Open();
  kittest::ClickAt(Hwnd(), NamePoint(4));
  names->rows = 3;
  names->notifyDataSetChanged();
  // Row 4 no longer exists among three rows, so the selection is dropped rather than moved to
  // another row.
  EXPECT_EQ(view->GetSel(), -1);
  EXPECT_FALSE(view->HasScrollBar(true));
  EXPECT_EQ(view->GetItemPanel(3), nullptr);
  names->rows = 30;
  names->notifyDataSetChanged();
  EXPECT_TRUE(view->HasScrollBar(true));
  EXPECT_NE(view->GetItemPanel(5), nullptr);
  // Invalidated data is fetched again at the next paint.
  int before = names->views;
  names->notifyDataSetInvalidated();
  // RDW_UPDATENOW paints at once instead of leaving it to a later WM_PAINT.
  RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  testsupport::PumpPending();
  EXPECT_GT(names->views, before);
  // One row's view alone.
  before = names->views;
  names->notifyItemDataChanged(2);
  // An exact count: this notification fetches the row at once, without a paint, and touches no
  // other row.
  EXPECT_EQ(names->views, before + 1);
}

// The click on the name cell selects row 1 and focuses the list, but no widget in it, so the first
// Tab enters at a. The third Tab wraps from b to a, and Shift+Tab wraps back from a to b.
TEST_F(ListView, TabMovesBetweenTheWidgetsOfTheSelectedRow) {
  Open();
  kittest::ClickAt(Hwnd(), NamePoint(1));
  ASSERT_TRUE(view->IsFocused());
  kittest::PressKey(Hwnd(), VK_TAB);
  kittest::PressKey(Hwnd(), VK_TAB);
  kittest::PressKey(Hwnd(), VK_TAB);  // past the last widget: back to the first
  kittest::PressKey(Hwnd(), VK_TAB, true);
  EXPECT_EQ(SFocusProbe::Log(),
            (std::vector<std::u16string>{u"set a1", u"kill a1", u"set b1", u"kill b1", u"set a1", u"kill a1",
                                         u"set b1"}));
  EXPECT_TRUE(Cell(1, u"b")->IsFocused());
  EXPECT_TRUE(view->IsFocused());
  // Characters go to the row's widget, arrow keys it leaves to the list.
  kittest::TypeChar(Hwnd(), u'x');
  EXPECT_EQ(SFocusProbe::Log().back(), u"char b1x");
  kittest::PressKey(Hwnd(), VK_DOWN);
  EXPECT_EQ(view->GetSel(), 2);
}

// The widget Tab reaches shows a mark; one a click focused shows none.
TEST_F(ListView, TheWidgetTabReachesIsMarked) {
  Open();
  // Reads the colour one pixel inside the cell's left edge at mid height, from a fresh picture
  // each time. No picture gives 0, which is not the mark.
  auto edge = [&](const char16_t* cell) {
    kit::SBitmapPtr shot = host->RenderToBitmap();
    const kit::CRect rc = Cell(1, cell)->GetWindowRect();
    return shot ? shot->At(rc.left + 1, (rc.top + rc.bottom) / 2) : 0u;
  };
  constexpr uint32_t kMark = 0xff2f7bf6;
  kittest::ClickAt(Hwnd(), Centre(1, u"a"));
  ASSERT_TRUE(Cell(1, u"a")->IsFocused());
  EXPECT_NE(edge(u"a"), kMark) << "a click is no key";
  kittest::PressKey(Hwnd(), VK_TAB);
  ASSERT_TRUE(Cell(1, u"b")->IsFocused());
  EXPECT_EQ(edge(u"b"), kMark);
  EXPECT_NE(edge(u"a"), kMark) << "the mark stayed on the widget left";
  EXPECT_TRUE(kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"listview_tab_focus.png")));
}

// Row 1 is selected but the pointer is over row 3, and the hovered row wins. Shift+Tab enters a
// row from its end, so b comes first.
TEST_F(ListView, TabUsesTheHoveredRowWhenNoWidgetHasTheFocus) {
  Open();
  kittest::ClickAt(Hwnd(), NamePoint(1));
  kittest::PostMouse(Hwnd(), WM_MOUSEMOVE, 0, NamePoint(3));
  testsupport::PumpPending();
  kittest::PressKey(Hwnd(), VK_TAB, true);
  EXPECT_EQ(SFocusProbe::Log(), (std::vector<std::u16string>{u"set b3"}));
}

// A press on a widget selects its row as well. The widget losing the focus is told before the next
// one gets it, also across rows.
TEST_F(ListView, APressMovesTheFocusBetweenRows) {
  Open();
  kittest::ClickAt(Hwnd(), Centre(1, u"a"));
  EXPECT_EQ(view->GetSel(), 1);
  kittest::ClickAt(Hwnd(), Centre(2, u"b"));
  EXPECT_EQ(view->GetSel(), 2);
  kittest::ClickAt(Hwnd(), NamePoint(4));  // away from any widget
  EXPECT_EQ(SFocusProbe::Log(),
            (std::vector<std::u16string>{u"set a1", u"kill a1", u"set b2", u"kill b2"}));
  EXPECT_TRUE(view->IsFocused());
}

TEST_F(ListView, ReactivationGivesTheFocusBackToTheRowWidget) {
  Open();
  kittest::ClickAt(Hwnd(), Centre(2, u"a"));
  SFocusProbe::Log().clear();
  SendMessageW(Hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(Cell(2, u"a")->IsFocused());  // a deactivation alone cuts nothing off
  host->SetFocus(0);                         // the focus taken away while inactive
  EXPECT_FALSE(view->IsFocused());
  EXPECT_FALSE(Cell(2, u"a")->IsFocused());
  // Both levels must come back: the list as the host's focus, and the widget inside the row that
  // had it before.
  SendMessageW(Hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(view->IsFocused());
  EXPECT_TRUE(Cell(2, u"a")->IsFocused());
  EXPECT_EQ(SFocusProbe::Log(), (std::vector<std::u16string>{u"kill a2", u"set a2"}));
}

TEST_F(ListView, ARowScrolledAwayTakesItsFocusAlong) {
  Open();
  kittest::ClickAt(Hwnd(), Centre(0, u"a"));
  view->EnsureVisible(19);
  // Row 0 has left the view, so its widget may not keep the focus: it is told once, and the list
  // itself stays focused.
  EXPECT_EQ(view->GetFocusedPanel(), nullptr);
  EXPECT_EQ(SFocusProbe::Log(), (std::vector<std::u16string>{u"set a0", u"kill a0"}));
  EXPECT_TRUE(view->IsFocused());
}

TEST_F(ListView, TheTooltipFollowsTheHoveredCell) {
  Open();
  kit::SDefaultToolTip tip;
  host->SetToolTip(&tip);
  kittest::PostMouse(Hwnd(), WM_MOUSEMOVE, 0, NamePoint(0));
  testsupport::PumpPending();
  EXPECT_EQ(tip.Text(), u"第0行");
  EXPECT_EQ(tip.Owner(), Cell(0, u"name")->GetSwnd());
  kittest::PostMouse(Hwnd(), WM_MOUSEMOVE, 0, NamePoint(2));
  testsupport::PumpPending();
  EXPECT_EQ(tip.Text(), u"第2行");
  kittest::PostMouse(Hwnd(), WM_MOUSEMOVE, 0, Centre(2, u"a"));  // a cell without a tip
  testsupport::PumpPending();
  EXPECT_EQ(tip.Text(), u"");
  kittest::PostMouse(Hwnd(), WM_MOUSEMOVE, 0, NamePoint(1));
  // There is no pump after the move before this one; the pointer ends at y 180, below the list's
  // 150, where the tip must go.
  kittest::PostMouse(Hwnd(), WM_MOUSEMOVE, 0, POINT{20, 180});  // below the list
  testsupport::PumpPending();
  EXPECT_EQ(tip.Text(), u"");
  // tip is a local, while the host lives on until TearDown, so the host must let go of it here.
  host->SetToolTip(nullptr);
}

TEST_F(ListView, AButtonInARowGetsItsCommand) {
  kittest::AddXml(u"LAYOUT", u"slv_button",
                  kittest::HostLayout("size='240,200'", "",
                                      "<listview name='lv' pos='0,0,-0,-0'><template itemHeight='30'>"
                                      "<text name='name' pos='4,0,100,-0'/>"
                                      "<button name='del' pos='120,4' size='60,22' text='删除'/>"
                                      "</template></listview>"));
  // The list needs another template, so Open is not used; host and names are still the fixture's,
  // and TearDown cleans them up.
  host = std::make_unique<kit::SHostWnd>(u"LAYOUT:slv_button");
  ASSERT_NE(host->Create(), nullptr);
  host->ShowWindow(SW_SHOWNOACTIVATE);
  view = host->FindChildByName2<kit::SListView>(u"lv");
  names = new Names();
  ASSERT_TRUE(view->SetAdapter(names));
  host->UpdateLayout();
  std::vector<int> commands;
  for (int row = 0; row < 3; ++row)
    view->GetItemPanel(row)->FindChildByName(u"del")->subscribeEvent(kit::EVT_CMD, [&commands, this, row](kit::EventArgs*) {
      // Read from the panel at click time, not from the captured row, so it shows which row the
      // panel stands for then.
      commands.push_back(int(view->GetItemPanel(row)->GetItemIndex()));
      return true;
    });
  kittest::ClickAt(Hwnd(), Centre(2, u"del"));
  EXPECT_EQ(commands, (std::vector<int>{2}));
  EXPECT_EQ(view->GetSel(), 2);
  // A press on the button and a release elsewhere is no command.
  POINT on = Centre(1, u"del");
  kittest::PostMouse(Hwnd(), WM_MOUSEMOVE, 0, on);
  kittest::PostMouse(Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, on);
  kittest::PostMouse(Hwnd(), WM_MOUSEMOVE, MK_LBUTTON, POINT{on.x, on.y + 60});
  kittest::PostMouse(Hwnd(), WM_LBUTTONUP, 0, POINT{on.x, on.y + 60});
  testsupport::PumpPending();
  EXPECT_EQ(commands, (std::vector<int>{2}));
  EXPECT_TRUE(kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"slistview_buttons.png")));
}

TEST(HeaderItems, InsertsAndDeletionsAreAnnouncedAndOrdersStayUnique) {
  kittest::App();
  kit::SHeaderCtrl header;
  std::vector<std::pair<int, int>> inserted, deleted;
  header.subscribeEvent(kit::EVT_HEADER_ITEMINSERTED, [&](kit::EventArgs* e) {
    auto* ev = static_cast<kit::EventHeaderItemInserted*>(e);
    inserted.push_back({ev->iItem, ev->iOrder});
    return true;
  });
  header.subscribeEvent(kit::EVT_HEADER_ITEMDELETED, [&](kit::EventArgs* e) {
    auto* ev = static_cast<kit::EventHeaderItemDeleted*>(e);
    deleted.push_back({ev->iItem, ev->iOrder});
    return true;
  });
  // Index -1 appends, so the items get indexes and orders 0, 1 and 2.
  for (const char16_t* t : {u"序号", u"文件名", u"大小"}) header.InsertItem(-1, t, 50, 0);
  ASSERT_TRUE(header.DeleteItem(1));
  EXPECT_FALSE(header.DeleteItem(5));
  // The count is 2 again, but order 2 is still in use: the free order 1 is taken.
  EXPECT_EQ(header.InsertItem(0, u"文件名", 80, 0), 0);
  EXPECT_EQ(header.GetItem(0)->iOrder, 1);
  header.DeleteAllItems();
  // Each pair is index and order. The last insert went to index 0 with order 1, so the two need
  // not agree.
  EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {0, 1}}));
  // DeleteAllItems is announced once, as -1,-1, not once per item, and the refused DeleteItem(5)
  // not at all.
  EXPECT_EQ(deleted, (std::vector<std::pair<int, int>>{{1, 1}, {-1, -1}}));
  EXPECT_EQ(header.GetItemCount(), 0);
}

}  // namespace
