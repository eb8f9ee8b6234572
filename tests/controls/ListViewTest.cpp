/*
 * Drives a list control in a real host window with posted mouse and keyboard messages, then checks
 * selection, scrolling, focus, tips and header layout. Open builds the host from a registered
 * layout, finds the view, attaches a row adapter and starts recording selection changes. Click and
 * Drag turn positions into queued messages and pump them, so an expectation that follows sees the
 * finished state. The selected rows are read from the adapter and the current row from the view.
 * The layouts have to be registered before a window is made from them, which the suite set-up
 * does.
 */
#include <list>
#include <vector>

#include "controls/widgets/HeaderCtrls.h"
#include "controls/widgets/Registration.h"
#include "controls/widgets/SMCListViewEx.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SListView.h"
#include "platform/kit/Screenshot.h"
#include "platform/kit/ToolTip.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/kit/ListTestSupport.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// Ten file rows; the name column shows "file N".
class FileRows : public SMcAdapterBaseEx {
 public:
  // Read afresh from the field, so a test that changes rows has to call notifyDataSetChanged
  // before the view can know.
  int getCount() override { return rows; }
  void getView(int row, kit::SItemPanel* panel, pugi::xml_node) override {
    if (kit::SWindow* name = panel->FindChildByName(u"col2")) {
      // The digit comes from adding the row to '0', so rows 0 to 9 work: row 3 gives "file 3". A
      // tenth row index would give ':'.
      name->SetWindowText(u"file " + std::u16string(1, char16_t(u'0' + row)));
      name->SetToolTipText(u"提示 " + std::u16string(1, char16_t(u'0' + row)));
    }
    ++views;
  }
  // Column 0 gives "col1" and column 2 gives "col3", the names of the template's cells. A changed
  // name here or in the template breaks that match.
  std::u16string GetColumnName(int column) const override {
    return u"col" + std::u16string(1, char16_t(u'1' + column));
  }
  // Records the target and reports success without reordering anything, so a test can tell from
  // moves alone whether a drag was taken as a move.
  bool MoveItems(int target, const std::list<int>&) override {
    moves.push_back(target);
    return true;
  }
  int rows = 10;
  int views = 0;
  std::vector<int> moves;
};

// An itemHeight of 30 and a dividerSize of 1 put the rows 31 pixels apart, the step RowPoint
// counts with. The columns ask for 30 + 260 + 100 = 390 pixels in a host 420 wide, and the weight
// on the middle one lets it take up the difference.
const char* kBody =
    "<mclistviewex name='mclv_file' pos='0,0,-0,-0' headerHeight='30' dividerSize='1' focusable='1'"
    " scrollSpeed='100' colorDropBk='#3399ff' canSwapItem='%SWAP%'>"
    "<ctrlheader matchParent='1' fixWidth='1' colorBkgnd='#eeeeee'><items>"
    "<item width='30'>序号</item><item width='260' weight='1'>文件名</item><item width='100'>大小</item>"
    "</items></ctrlheader>"
    "<template itemHeight='30'>"
    "<text name='col1'/><text name='col2' colorText='#202020'/><text name='col3'/>"
    "</template></mclistviewex>";

std::string Body(bool swap) {
  std::string b = kBody;
  // 6 is the length of the %SWAP% mark. The mark has to stay in kBody, because replace throws when
  // find returns npos.
  b.replace(b.find("%SWAP%"), 6, swap ? "1" : "0");
  return b;
}

// The same list with two focusable widgets in the size column.
std::string WidgetBody() {
  std::string b = Body(false);
  // 19 is the length of the replaced text element. The window put in its place keeps the name
  // col3, so it still answers to the adapter's name for the third column.
  b.replace(b.find("<text name='col3'/>"), 19,
            "<window name='col3'><focusprobe name='a' pos='2,4' size='40,20' colorBkgnd='#c8d8f0'/>"
            "<focusprobe name='b' pos='50,4' size='40,20' colorBkgnd='#c8f0d0'/></window>");
  return b;
}

// The host is owned by the fixture and the view belongs to the host's tree, so view is just
// borrowed. The adapter is reference counted, and the fixture gives up its own reference in
// TearDown.
class ListView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterProgramControls(kittest::App());
    kittest::App().RegisterWindowClass<kittest::SFocusProbe>();
    // The two layouts differ in canSwapItem alone, so a test chooses between them by the swap flag
    // it passes to Open.
    for (bool swap : {false, true})
      kittest::AddXml(u"LAYOUT", swap ? u"lv_swap" : u"lv_plain",
                      kittest::HostLayout("size='420,240'", "colorBkgnd='#ffffff'", Body(swap)));
    kittest::AddXml(u"LAYOUT", u"lv_widgets",
                    kittest::HostLayout("size='420,240'", "colorBkgnd='#ffffff'", WidgetBody()));
  }
  // A layout name wins over swap, which then has no effect.
  void Open(bool swap, const char16_t* layout = nullptr) {
    SetCursorPos(1279, 1023);  // the real pointer stays off the rows
    // The probe log is static and outlives a window, so entries of an earlier test would otherwise
    // show up in this one.
    kittest::SFocusProbe::Log().clear();
    host = std::make_unique<kit::SHostWnd>(layout ? layout : swap ? u"LAYOUT:lv_swap" : u"LAYOUT:lv_plain");
    ASSERT_NE(host->Create(), nullptr);
    host->ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
    view = host->FindChildByName2<SMCListViewEx>(u"mclv_file");
    ASSERT_NE(view, nullptr);
    rows = new FileRows();
    ASSERT_TRUE(view->SetAdapter(rows));
    // Lays the rows out now, because tests ask for row panels and positions as soon as Open
    // returns.
    host->UpdateLayout();
    // Subscribed after the adapter is set, so changes starts with what the test itself causes.
    // Each entry is the pair of old and new row, with -1 for no row.
    view->subscribeEvent(kit::EVT_LV_SELCHANGED, [this](kit::EventArgs* e) {
      auto* ev = static_cast<kit::EventLVSelChanged*>(e);
      changes.push_back({ev->iOldSel, ev->iNewSel});
      return true;
    });
  }
  // The window goes first, while the adapter it shows is still referenced; the release follows.
  // The null checks cover an Open that stopped early, and the last pump handles what the closing
  // window left in the queue.
  void TearDown() override {
    if (host) host->DestroyWindow();
    if (rows) rows->Release();
    testsupport::PumpPending();
  }
  // Gives a point halfway down the row and 100 pixels in, which is in the name column. Unscrolled,
  // row 3 starts at 3 * 31 = 93 and the point is at 108 below the list's top; scrolled by 40 it is
  // at 68. A row out of view gives a point outside the list.
  POINT RowPoint(int row) {
    kit::CRect list = view->GetListRect();
    return POINT{list.left + 100, list.top + row * 31 + 15 - view->GetScrollPos(true)};
  }
  // Posted rather than sent, so the messages wait in the queue in their order until a pump. The
  // point is in client coordinates.
  void Post(UINT msg, WPARAM wp, POINT pt) { PostMessageW(host->m_hWnd, msg, wp, MAKELPARAM(pt.x, pt.y)); }
  // The keys stay set on the release too, so Ctrl or Shift counts as held for the whole click.
  // MK_LBUTTON is missing there because the button is already up.
  void Click(int row, WPARAM keys = 0) {
    POINT pt = RowPoint(row);
    Post(WM_MOUSEMOVE, keys, pt);
    Post(WM_LBUTTONDOWN, MK_LBUTTON | keys, pt);
    Post(WM_LBUTTONUP, keys, pt);
    testsupport::PumpPending();
  }
  // The halfway point gives the view a move with the button down before the one that ends the
  // drag. From row 1 to row 3 the heights are 46, 77 and 108, so it falls on row 2. Nothing is
  // pumped until the release is posted, so the drag itself takes next to no time.
  void Drag(POINT from, POINT to) {
    Post(WM_MOUSEMOVE, 0, from);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, from);
    Post(WM_MOUSEMOVE, MK_LBUTTON, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    Post(WM_MOUSEMOVE, MK_LBUTTON, to);
    Post(WM_LBUTTONUP, 0, to);
    testsupport::PumpPending();
  }
  // The list keeps the order in which rows were selected and is not sorted, so comparisons with it
  // depend on order.
  std::list<int> Sel() { return rows->GetSelection(); }

  std::unique_ptr<kit::SHostWnd> host;
  SMCListViewEx* view = nullptr;
  FileRows* rows = nullptr;
  std::vector<std::pair<int, int>> changes;
};

TEST_F(ListView, ClickShiftAndCtrlSelectRowsInARealWindow) {
  Open(false);
  ASSERT_NE(view->GetItemPanel(0), nullptr);
  EXPECT_EQ(view->GetItemPanel(0)->FindChildByName(u"col2")->GetWindowText(), u"file 0");
  Click(2);
  EXPECT_EQ(view->GetSel(), 2);
  EXPECT_EQ(Sel(), (std::list<int>{2}));
  // Shift extends from the current row 2 to row 4, and the Ctrl click below then takes row 3 out
  // of that range without touching its neighbours.
  Click(4, MK_SHIFT);
  EXPECT_EQ(Sel(), (std::list<int>{2, 3, 4}));
  Click(3, MK_CONTROL);
  EXPECT_EQ(Sel(), (std::list<int>{2, 4}));
  EXPECT_EQ(view->GetSel(), 2);  // Ctrl leaves the current row alone
  kit::SWindow* panel3 = view->GetItemPanel(3);
  ASSERT_NE(panel3, nullptr);
  // The panel's checked state has to agree with the adapter's selection, which no longer holds row
  // 3.
  EXPECT_FALSE(panel3->IsChecked());
  // The rows keep their checked look through a repaint.
  RedrawWindow(host->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(view->GetItemPanel(4)->IsChecked());
  EXPECT_FALSE(view->GetItemPanel(3)->IsChecked());
  kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"listview_selection.png"));
}

TEST_F(ListView, PlainClickFiresTheChangesInOrder) {
  Open(false);
  Click(2);
  // Drops what the first click reported, so the comparison below covers the second click alone.
  changes.clear();
  Click(5);
  // The change comes as two events: row 2 is given up first, then row 5 is taken. A listener sees
  // a moment with no current row between them.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, -1}, {-1, 5}}));
  EXPECT_EQ(Sel(), (std::list<int>{5}));
  EXPECT_FALSE(view->IsBandActive());
}

TEST_F(ListView, BandSelectsTheRowsItCrosses) {
  Open(false);
  // With swapping off, a drag that starts on a row draws a band. The empty moves list shows that
  // it was not taken as a move of rows.
  Drag(RowPoint(1), RowPoint(3));
  EXPECT_EQ(Sel(), (std::list<int>{1, 2, 3}));
  EXPECT_TRUE(rows->moves.empty());
}

TEST_F(ListView, BandFromBelowTheRowsEndsAtTheLastRow) {
  Open(false);
  rows->rows = 3;
  rows->notifyDataSetChanged();
  host->UpdateLayout();
  // Three rows take 3 * 31 = 93 pixels of a list more than twice as high, so a point 5 pixels
  // above its bottom lies on no row.
  POINT below{RowPoint(0).x, view->GetListRect().bottom - 5};
  Drag(below, RowPoint(1));
  // The band grows upwards and meets row 2 before row 1, and the selection keeps that order.
  EXPECT_EQ(Sel(), (std::list<int>{2, 1}));
}

TEST_F(ListView, ArmedPressKeepsTheSelectionAndAReleasePicksTheRow) {
  Open(true);
  Click(2);
  Click(4, MK_SHIFT);
  ASSERT_EQ(Sel(), (std::list<int>{2, 3, 4}));
  POINT pt = RowPoint(3);
  // The press is pumped apart from its release so that the state between them can be checked. With
  // swapping on, a press on a selected row may begin a move of the whole selection, so the
  // selection has to survive until the release shows that it was a plain click.
  Post(WM_LBUTTONDOWN, MK_LBUTTON, pt);
  testsupport::PumpPending();
  EXPECT_EQ(Sel(), (std::list<int>{2, 3, 4}));
  Post(WM_LBUTTONUP, 0, pt);
  testsupport::PumpPending();
  EXPECT_EQ(Sel(), (std::list<int>{3}));
  EXPECT_TRUE(rows->moves.empty());
}

TEST_F(ListView, ABandAfterAHeldCtrlPressNeverMovesRows) {
  Open(true);
  Click(1, MK_CONTROL);  // released with Ctrl still down: the press time stays
  Sleep(120);            // past the delay after which a held drag would move rows
  // Row 4 is not selected, so this drag is a band. The press time left over from row 1 must not
  // count as this drag's own, or the drag would seem held long enough to move rows. The new band
  // also drops row 1 from the selection.
  Drag(RowPoint(4), RowPoint(6));
  EXPECT_TRUE(rows->moves.empty());
  EXPECT_EQ(Sel(), (std::list<int>{4, 5, 6}));
}

TEST_F(ListView, WheelScrollsAndRowsFollow) {
  Open(false);
  // Ten rows need about 310 pixels, more than the 240 of the whole host.
  ASSERT_TRUE(view->HasScrollBar(true));
  POINT screen = RowPoint(1);
  // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages posted here, which
  // use client ones.
  ClientToScreen(host->m_hWnd, &screen);
  // The wheel distance sits in the high word as a signed value; -120 is one notch towards the
  // user, which scrolls down.
  PostMessageW(host->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), MAKELPARAM(screen.x, screen.y));
  testsupport::PumpPending();
  EXPECT_GT(view->GetScrollPos(true), 0);
  // A row scrolled out of view has no panel, so null is the expected answer for row 0, while row 1
  // has to be within reach still.
  EXPECT_EQ(view->GetItemPanel(0), nullptr);
  EXPECT_NE(view->GetItemPanel(1), nullptr);
  kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"listview_scrolled.png"));
}

TEST_F(ListView, ShrinkingRowsLeavesNoStaleSelection) {
  Open(false);
  Click(4);
  Click(5, MK_SHIFT);
  rows->rows = 5;
  rows->notifyDataSetChanged();
  // With five rows left, row 4 is the last valid one and row 5 drops out. The check follows the
  // notification without a pump or a layout, so the trimming has to be done by the time that call
  // returns.
  EXPECT_EQ(Sel(), (std::list<int>{4}));
  rows->rows = 3;
  rows->notifyDataSetChanged();
  // With three rows left, the current row 4 is gone as well, and the current row becomes -1 rather
  // than moving to a neighbour.
  EXPECT_EQ(view->GetSel(), -1);
  EXPECT_TRUE(Sel().empty());
}

TEST_F(ListView, HeaderFitsTheListWidth) {
  Open(false);
  auto* header = sobj_cast<SCtrlHeaderCtrl>(view->GetHeaderCtrl());
  ASSERT_NE(header, nullptr);
  // The name column takes what the fixed columns leave of the list's width.
  EXPECT_EQ(header->GetItemWidth(0) + header->GetItemWidth(1) + header->GetItemWidth(2), view->GetViewRect().Width());
  EXPECT_EQ(header->GetItemWidth(0), 30);
  // A negative width and one wider than the 420 pixel host are refused and reported as false,
  // while 40 is accepted.
  EXPECT_FALSE(header->SetItemWidth(0, -1));
  EXPECT_FALSE(header->SetItemWidth(0, 1000));
  EXPECT_TRUE(header->SetItemWidth(0, 40));
}

TEST_F(ListView, KeysMoveTheCurrentRowAndScrollItIntoView) {
  Open(false);
  Click(1);
  // Row 9 starts at 9 * 31 = 279, below the visible part, so End has to scroll as well as select.
  // The bottom edge is compared below to make sure that the row is not cut off.
  PostMessageW(host->m_hWnd, WM_KEYDOWN, VK_END, 1);
  testsupport::PumpPending();
  EXPECT_EQ(view->GetSel(), 9);
  EXPECT_EQ(Sel(), (std::list<int>{9}));
  ASSERT_NE(view->GetItemPanel(9), nullptr);
  EXPECT_LE(view->GetItemPanel(9)->GetWindowRect().bottom, view->GetListRect().bottom);
  view->EnsureVisible(0);
  EXPECT_EQ(view->GetScrollPos(true), 0);
}

TEST_F(ListView, TabMovesBetweenTheWidgetsOfTheSelectedRow) {
  Open(false, u"LAYOUT:lv_widgets");
  Click(2);
  SetCursorPos(1279, 1023);
  HWND hwnd = host->m_hWnd;
  Post(WM_MOUSEMOVE, 0, POINT{410, 230});  // off the rows: the selected row counts
  testsupport::PumpPending();
  // The two Tabs go to a and then b, and the third, with Shift, goes back to a, so the typed z
  // lands in a. In the expected log each probe loses the focus before the next gets it.
  kittest::PressKey(hwnd, VK_TAB);
  kittest::PressKey(hwnd, VK_TAB);
  kittest::PressKey(hwnd, VK_TAB, true);
  kittest::TypeChar(hwnd, u'z');
  EXPECT_EQ(kittest::SFocusProbe::Log(), (std::vector<std::u16string>{u"set a2", u"kill a2", u"set b2", u"kill b2",
                                                                      u"set a2", u"char a2z"}));
  // Away and back: the list and the row's widget get the focus again.
  kittest::SFocusProbe::Log().clear();
  // Sent rather than posted, so the window has handled the deactivation before the focus is
  // cleared and checked.
  SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
  host->SetFocus(0);
  EXPECT_FALSE(view->IsFocused());
  SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(view->IsFocused());
  EXPECT_TRUE(view->GetItemPanel(2)->FindChildByName(u"a")->IsFocused());
  // One kill and one set: taking the focus off twice, by deactivation and by SetFocus(0), is
  // reported to the widget once.
  EXPECT_EQ(kittest::SFocusProbe::Log(), (std::vector<std::u16string>{u"kill a2", u"set a2"}));
}

TEST_F(ListView, TheHoveredCellShowsItsTip) {
  Open(false);
  kit::SDefaultToolTip tip;
  host->SetToolTip(&tip);
  Post(WM_MOUSEMOVE, 0, RowPoint(3));
  testsupport::PumpPending();
  EXPECT_EQ(tip.Text(), u"提示 3");
  // The tip belongs to the cell and not to its row, so moving to another cell of the same row can
  // change it.
  EXPECT_EQ(tip.Owner(), view->GetItemPanel(3)->FindChildByName(u"col2")->GetSwnd());
  POINT firstColumn = RowPoint(4);
  // 10 lies inside the 30 pixel wide first column, and getView sets a tip on col2 alone.
  firstColumn.x = 10;  // the number cell has no tip
  Post(WM_MOUSEMOVE, 0, firstColumn);
  testsupport::PumpPending();
  EXPECT_EQ(tip.Text(), u"");
  // The tip is a local object and the host lives on until TearDown, so the host must let go of it
  // here.
  host->SetToolTip(nullptr);
}

TEST_F(ListView, RowsFollowColumnsTakenOffAndPutBackOnTheHeader) {
  Open(false);
  auto* header = sobj_cast<SCtrlHeaderCtrl>(view->GetHeaderCtrl());
  ASSERT_NE(header, nullptr);
  // Index 2 is the size column. The rows have to hide their col3 cell in answer, although the
  // adapter still knows that column.
  ASSERT_TRUE(header->DeleteItem(2));
  testsupport::PumpPending();
  kit::SItemPanel* panel = view->GetItemPanel(1);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->FindChildByName(u"col3")->IsVisible());
  EXPECT_TRUE(panel->FindChildByName(u"col2")->IsVisible());
  // The fitted header still fills the list with the two columns left.
  EXPECT_EQ(header->GetItemWidth(0) + header->GetItemWidth(1), view->GetViewRect().Width());
  EXPECT_EQ(header->GetItemWidth(0), 30);
  // -1 adds the column at the end. The returned index names the item from here on, and its order 2
  // makes it the third column shown.
  int index = header->InsertItem(-1, u"大小", 100, 0);
  testsupport::PumpPending();
  EXPECT_EQ(header->GetItem(index)->iOrder, 2);
  // The panel is fetched again, so the check does not depend on the row having kept the same panel
  // through the header changes.
  panel = view->GetItemPanel(1);
  kit::SWindow* size = panel->FindChildByName(u"col3");
  EXPECT_TRUE(size->IsVisible());
  kit::CRect item = header->GetItemRect(index);
  // The cell has to line up with its header item in both left edge and width, since a match in
  // width alone could hide a shifted column.
  EXPECT_EQ(size->GetWindowRect().left, item.left);
  EXPECT_EQ(size->GetWindowRect().Width(), item.Width());
  EXPECT_EQ(header->GetItemWidth(0) + header->GetItemWidth(1) + header->GetItemWidth(2), view->GetViewRect().Width());
}

// The file list as the program shows it: a selection, the header fitted to
// the list and the rows scrolled.
TEST_F(ListView, ScreenshotOfASelectionScrolledWithTheHeaderFitted) {
  Open(false);
  Click(3);
  Click(5, MK_SHIFT);
  // 2 * 31 + 10 = 72 puts rows 0 and 1 and ten pixels of row 2 out of view. The selection starts
  // at 3 * 31 = 93, so it stays in the picture.
  view->OnScroll(true, kit::kScrollThumbPosition, 2 * 31 + 10);
  host->UpdateLayout();
  // RDW_UPDATENOW paints before the call returns, so the screenshot shows the new scroll position.
  RedrawWindow(host->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(Sel(), (std::list<int>{3, 4, 5}));
  EXPECT_GT(view->GetScrollPos(true), 0);
  auto* header = view->GetHeaderCtrl();
  EXPECT_EQ(header->GetTotalWidth(), view->GetViewRect().Width());
  EXPECT_TRUE(kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"filelist_selection_scrolled.png")));
}

}  // namespace

namespace {

TEST(ProgramControls, TheDialogListIsKnownByItsXmlName) {
  RegisterProgramControls(kittest::App());
  kit::SWindow* made = kittest::App().CreateWindowByName(u"listview");
  EXPECT_NE(sobj_cast<kit::SListView>(made), nullptr);
  // The control was made on its own and has no parent to free it, so the test deletes it.
  delete made;
}

}  // namespace
