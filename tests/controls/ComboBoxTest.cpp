/*
 * Exercises the program's combo box and list box in real windows built from small XML layouts.
 * ComboLayout writes a layout, the fixture's Open makes a window from it and subscribes to the
 * combo's events, and the tests then post input, pump the queue and compare both the state and the
 * recorded order of events. The program's controls have to be registered before a layout that
 * names them is opened. Tests outside the fixture make their own host window and destroy it
 * themselves. Registered layouts, the system cursor and the tooltip factory are shared by the
 * whole run, so tests use their own layout names and put the factory back.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/themes/SThemeResources.h"
#include "controls/widgets/Registration.h"
#include "controls/widgets/SComboBoxEx.h"
#include "platform/kit/Controls.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/RecordingRenderTarget.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/kit/UiDriver.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// Ten rows, indexes 0 to 9. Tests refer to them by index, such as 3 for 电子邮箱 and 4 for 公司, so a
// change of order breaks their expectations.
const char* kItems =
    "<items><item text='未使用'/><item text='姓名'/><item text='手机'/><item text='电子邮箱'/>"
    "<item text='公司'/><item text='职位'/><item text='地址'/><item text='生日'/><item text='备注'/>"
    "<item text='网址'/></items>";

// comboAttrs go on the combo itself, listAttrs on the listStyle node inside it. The two buttons
// are probes: btn_cancel has Escape as its accelerator and so shows whether that key got through
// to the window, and btn_other can take the focus away from the combo.
std::string ComboLayout(const std::string& comboAttrs, const std::string& items, const std::string& listAttrs = "") {
  return kittest::HostLayout("size='320,240'", "colorBkgnd='#ffffff'",
                             "<comboboxex name='cbx_field' pos='20,20' " + comboAttrs +
                                 " colorBorder='#b0b0b0' padding='6,0,0,0'>"
                                 "<listStyle colorItemSelBkgnd='#3399ff' colorSelText='#ffffff' " + listAttrs +
                                 "/>" +
                                 items +
                                 "</comboboxex>"
                                 "<button name='btn_cancel' pos='200,180' size='80,28' text='取消' accel='esc'/>"
                                 "<button name='btn_other' pos='20,180' size='80,28' text='其它' focusable='1'/>");
}

class TestHost : public kit::SHostWnd {
 public:
  using SHostWnd::SHostWnd;
  // Records the source name of command events and reports them as handled; other events are left
  // unhandled.
  BOOL _HandleEvent(kit::EventArgs* e) override {
    if (e->GetID() == kit::EVT_CMD) commands.push_back(e->nameFrom);
    return e->GetID() == kit::EVT_CMD;
  }
  std::vector<std::u16string> commands;
};

class Combo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterProgramControls(kittest::App());
    // The global skins (icons of the type combos); kept for the whole run.
    static auto* themes = new SThemeResources();
    themes->Load(GetModuleHandleW(nullptr));
    // Ten rows of 24 px need 240 px, twice the dropHeight of 120, so the open list has to be cut
    // off.
    kittest::AddXml(u"LAYOUT", u"cbx_main",
                    ComboLayout("size='150,28' curSel='0' dropHeight='120' itemHeight='24'", kItems));
  }
  void SetUp() override {
    // The real pointer stays off the windows: a popup opening under it would
    // be hovered by the system as well as by the posted moves.
    SetCursorPos(1279, 1023);
    Open(u"LAYOUT:cbx_main");
  }
  // May be called again within a test to change the layout: the new host replaces the old one, and
  // the handlers go onto the new combo. events is not cleared here.
  void Open(const char16_t* layout) {
    host = std::make_unique<TestHost>(layout);
    ASSERT_NE(host->Create(), nullptr);
    // Away from the corner where other test programs' windows open.
    SetWindowPos(host->m_hWnd, HWND_TOPMOST, 760, 560, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    host->ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
    // The combo's rectangle must be laid out before ComboPoint turns it into mouse coordinates.
    host->UpdateLayout();
    combo = host->FindChildByName2<SComboBoxEx>(u"cbx_field");
    ASSERT_NE(combo, nullptr);
    // Each handler adds one text of the form "name old>new", so a single vector comparison checks
    // which events came, their values and their order.
    combo->subscribeEvent(kit::EVT_CB_SELCHANGING, [this](kit::EventArgs* e) {
      auto* ev = static_cast<kit::EventCBSelChanging*>(e);
      events.push_back("sel_changing " + std::to_string(ev->nOldSel) + ">" + std::to_string(ev->nNewSel));
      EXPECT_EQ(e->id, 10001010);
      EXPECT_EQ(combo->GetCurSel(), ev->nNewSel);  // raised after the selection moved
      EXPECT_TRUE(combo->IsDropped());             // and before the drop-down closes
      return true;
    });
    combo->subscribeEvent(kit::EVT_CB_SELCHANGE, [this](kit::EventArgs* e) {
      auto* ev = static_cast<kit::EventCBSelChange*>(e);
      events.push_back("changed " + std::to_string(ev->nOldSel) + ">" + std::to_string(ev->nCurSel));
      EXPECT_EQ(combo->GetCurSel(), ev->nCurSel);
      return true;
    });
    combo->subscribeEvent(kit::EVT_CB_DROPDOWN, [this](kit::EventArgs* e) {
      // Opening raises this event too, with bDropped set; it is left out so that the lists hold
      // only closings.
      if (!static_cast<kit::EventCBDropdown*>(e)->bDropped) events.push_back("closed");
      return true;
    });
    // Subscribed on the list rather than the combo, to catch the list's own step, which comes
    // before the combo's events.
    combo->GetListBox()->subscribeEvent(kit::EVT_LB_SELCHANGING, [this](kit::EventArgs* e) {
      auto* ev = static_cast<kit::EventLBSelChanging*>(e);
      events.push_back("lb_changing " + std::to_string(ev->nOldSel) + ">" + std::to_string(ev->nNewSel));
      return false;
    });
  }
  // What a choice of row `to` from row `from` in the open drop-down raises.
  static std::vector<std::string> Choice(int from, int to) {
    // Choice(0, 2) gives "lb_changing 0>2", "changed 0>2", "sel_changing 0>2" and "closed", in
    // that order.
    std::string step = std::to_string(from) + ">" + std::to_string(to);
    return {"lb_changing " + step, "changed " + step, "sel_changing " + step, "closed"};
  }
  // The window is destroyed and the queue pumped while the host object still exists to receive its
  // last messages; only then is the object released.
  void TearDown() override {
    if (host) host->DestroyWindow();
    testsupport::PumpPending();
    host.reset();
    testsupport::PumpUntil([] { return false; }, 30);  // lets closed drop-downs go
  }
  // A point on the combo, 30 px from its left and at mid height, in the host's client coordinates
  // and packed like a mouse message's lParam.
  LPARAM ComboPoint() {
    kit::CRect rc = combo->GetWindowRect();
    return MAKELPARAM(rc.left + 30, (rc.top + rc.bottom) / 2);
  }
  // LOWORD and HIWORD give unsigned values; the cast to short restores the sign, so that 65496
  // becomes -40 again.
  void ClickCombo() { uitest::ClickAt(host->m_hWnd, POINT{short(LOWORD(ComboPoint())), short(HIWORD(ComboPoint()))}); }
  // Null while the combo has no drop-down window, so tests assert on it before posting to it.
  HWND Popup() { return combo->GetDropDownWnd() ? combo->GetDropDownWnd()->m_hWnd : nullptr; }
  // A point on a row of the open list, in the popup's client coordinates.
  LPARAM RowPoint(int row) {
    kit::CRect rc = combo->GetListBox()->GetItemRect(row);
    return MAKELPARAM(rc.left + 10, (rc.top + rc.bottom) / 2);
  }
  // Goes to the host window unless another is named. The host passes keys on to its focused
  // element, so the combo needs the focus first, which ClickCombo gives it. The lParam of 1 is a
  // repeat count of one.
  void Key(UINT vk, HWND to = nullptr) {
    PostMessageW(to ? to : host->m_hWnd, WM_KEYDOWN, vk, 1);
    testsupport::PumpPending();
  }

  std::unique_ptr<TestHost> host;
  // Belongs to the host's window, so it is not freed here and may not be used once host is reset.
  SComboBoxEx* combo = nullptr;
  std::vector<std::string> events;
};

TEST_F(Combo, ClickOpensARealPopupBelowTheComboHoldingTheMouse) {
  EXPECT_EQ(combo->GetCurSel(), 0);
  ClickCombo();
  ASSERT_TRUE(combo->IsDropped());
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(IsWindowVisible(popup));
  // Being owned by the host keeps the popup above it, and the capture lets it see presses made
  // outside its own area.
  EXPECT_EQ(GetWindow(popup, GW_OWNER), host->m_hWnd);
  EXPECT_EQ(GetCapture(), popup);
  RECT pr;
  GetWindowRect(popup, &pr);
  // The combo's bottom left corner is in client coordinates and has to be converted to compare
  // with GetWindowRect, which works in screen coordinates.
  POINT below{combo->GetWindowRect().left, combo->GetWindowRect().bottom};
  ClientToScreen(host->m_hWnd, &below);
  EXPECT_EQ(pr.left, below.x);
  EXPECT_EQ(pr.top, below.y);
  EXPECT_EQ(pr.bottom - pr.top, 120);  // dropHeight, below the rows' 240
  EXPECT_EQ(pr.right - pr.left, combo->GetWindowRect().Width());
  // The list shows the current row as its cursor.
  EXPECT_EQ(combo->GetListBox()->GetHotItem(), 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(Combo, HoverMovesTheCursorAndAClickChoosesAndCloses) {
  ClickCombo();
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  PostMessageW(popup, WM_MOUSEMOVE, 0, RowPoint(2));
  testsupport::PumpPending();
  EXPECT_EQ(combo->GetListBox()->GetHotItem(), 2);
  EXPECT_TRUE(events.empty());  // hovering is no choice
  PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(2));
  PostMessageW(popup, WM_LBUTTONUP, 0, RowPoint(2));
  testsupport::PumpPending();
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_FALSE(IsWindow(popup));
  // A capture still held by a closed popup would swallow the next click elsewhere.
  EXPECT_NE(GetCapture(), popup);
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(events, Choice(0, 2));
}

// Choosing the row that is already current changes nothing.
TEST_F(Combo, ChoosingTheCurrentRowOnlyCloses) {
  ClickCombo();
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(0));
  PostMessageW(popup, WM_LBUTTONUP, 0, RowPoint(0));
  testsupport::PumpPending();
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 0);
  // Not even the list's own lb_changing may appear, as the row was already current.
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

TEST_F(Combo, ArrowKeysInTheOpenListMoveOnlyTheCursorAndEnterChooses) {
  ClickCombo();  // also gives the combo the focus
  ASSERT_TRUE(combo->IsDropped());
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(combo->GetListBox()->GetHotItem(), 3);
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_TRUE(events.empty());  // passing rows is no choice
  // End goes to row 9 and Up back to 8. Enter then has to report one step from 0 to 8, without the
  // rows passed on the way.
  Key(VK_END);
  Key(VK_UP);
  EXPECT_EQ(combo->GetListBox()->GetHotItem(), 8);
  EXPECT_TRUE(events.empty());
  Key(VK_RETURN);
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 8);
  EXPECT_EQ(events, Choice(0, 8));
}

// The row the cursor keys reach keeps a text that reads on its background;
// the current row keeps the selected look.
TEST_F(Combo, TheRowTheKeysReachReadsOnItsBackground) {
  ClickCombo();
  ASSERT_TRUE(combo->IsDropped());
  Key(VK_DOWN);
  Key(VK_DOWN);
  ASSERT_EQ(combo->GetListBox()->GetHotItem(), 2);
  // Painting into a recording target turns the drawing into a list of text calls, so colours can
  // be checked without reading pixels.
  kit::SRecordingRenderTarget rt(300, 200);
  combo->GetDropDownWnd()->PaintTo(&rt);
  // The colour of each row's text and of the last fill before it.
  auto look = [&](const std::string& text) {
    std::string fill, colour;
    for (const std::string& call : rt.Calls()) {
      if (call.rfind("FillRect ", 0) == 0) fill = call.substr(call.rfind(' ') + 1);
      // Nine characters hold '#' and eight hex digits, the form in which the checks below write
      // white.
      if (call.rfind("DrawText \"" + text + "\"", 0) == 0) colour = call.substr(call.find('#', text.size()), 9);
    }
    return std::make_pair(fill, colour);
  };
  // Two Downs from row 0 put the cursor on row 2, 手机, while row 0, 未使用, is still the current one.
  const auto [cursorFill, cursorText] = look("手机");
  EXPECT_NE(cursorText, "#ffffffff") << "white on " << cursorFill;
  EXPECT_NE(cursorText, cursorFill);
  EXPECT_EQ(look("未使用").second, "#ffffffff") << "the current row lost its selected look";
  // Closes the popup, so that teardown does not start with an open list.
  Key(VK_ESCAPE);
}

TEST_F(Combo, EscapeClosesTheListWithoutAChoiceAndNotTheWindow) {
  ClickCombo();
  // Moves the cursor to row 1 first, so the test also shows that Escape drops a cursor that had
  // left the current row.
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
  EXPECT_TRUE(host->commands.empty());  // the Escape button saw nothing
  Key(VK_ESCAPE);  // with the list closed Escape is the window's again
  EXPECT_EQ(host->commands, std::vector<std::u16string>{u"btn_cancel"});
}

TEST_F(Combo, KeysSentToThePopupWorkTheSame) {
  ClickCombo();
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  // Posted to the popup's own window instead of the host: Down reaches row 1 and Enter there has
  // to choose it.
  Key(VK_DOWN, popup);
  EXPECT_TRUE(events.empty());
  Key(VK_RETURN, popup);
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(events, Choice(0, 1));
}

TEST_F(Combo, KeyboardOpensWithF4AndAltDownAndAClosedComboStepsByChoice) {
  // Opening by a click and closing with Escape leaves a closed combo with the focus, the state the
  // keys below start from.
  ClickCombo();
  Key(VK_ESCAPE);
  Key(VK_F4);
  EXPECT_TRUE(combo->IsDropped());
  Key(VK_F4);
  EXPECT_FALSE(combo->IsDropped());
  // Alt+Down arrives as WM_SYSKEYDOWN; bit 29 of lParam says that Alt is held.
  PostMessageW(host->m_hWnd, WM_SYSKEYDOWN, VK_DOWN, LPARAM(1) | (LPARAM(1) << 29));
  testsupport::PumpPending();
  EXPECT_TRUE(combo->IsDropped());
  Key(VK_ESCAPE);
  // Drops the "closed" entries left by opening and shutting above.
  events.clear();
  Key(VK_DOWN);  // closed: each step changes the selection, without sel_changing
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(events, std::vector<std::string>{"changed 0>1"});
}

TEST_F(Combo, TypingAFirstCharacterChoosesTheNextMatchingRow) {
  // These become rows 10 and 11, the only ones that start with an e in either case.
  combo->AddString(u"Email");
  combo->AddString(u"ext");
  ClickCombo();
  Key(VK_ESCAPE);
  events.clear();
  // Case is ignored and the search starts after the current row: e from row 0 finds Email at 10,
  // then E from row 10 finds ext at 11.
  PostMessageW(host->m_hWnd, WM_CHAR, u'e', 1);
  testsupport::PumpPending();
  EXPECT_EQ(combo->GetCurSel(), 10);
  PostMessageW(host->m_hWnd, WM_CHAR, u'E', 1);
  testsupport::PumpPending();
  EXPECT_EQ(combo->GetCurSel(), 11);
  EXPECT_EQ(events, (std::vector<std::string>{"changed 0>10", "changed 10>11"}));
}

TEST_F(Combo, APressOutsideClosesWithoutAChoice) {
  ClickCombo();
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  // With the mouse held by the popup, a press elsewhere comes to it from outside its client area.
  PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-40, -60));
  testsupport::PumpPending();
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

TEST_F(Combo, AClickOnTheOpenComboClosesIt) {
  ClickCombo();
  ASSERT_TRUE(combo->IsDropped());
  // The whole click must end with the list closed; if the press closed it and the same click
  // opened it again, IsDropped would be true.
  ClickCombo();
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

TEST_F(Combo, FocusMovingToAnotherElementCloses) {
  ClickCombo();
  ASSERT_TRUE(combo->IsDropped());
  // There is no pump between this and the check, so the list has to close within the SetFocus call
  // itself.
  host->FindChildByName(u"btn_other")->SetFocus();
  EXPECT_FALSE(combo->IsDropped());
}

TEST_F(Combo, TheWindowLosingFocusCloses) {
  // The host is given the system focus first, because it can only lose what it has.
  SetForegroundWindow(host->m_hWnd);
  SetFocus(host->m_hWnd);
  ClickCombo();
  ASSERT_TRUE(combo->IsDropped());
  // A second top-level window that exists only to take the focus; it is destroyed at the end so
  // that it does not stay on the screen for later tests.
  HWND other = CreateWindowExW(0, u"STATIC", u"other", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  SetFocus(other);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return !combo->IsDropped(); }, 3000));
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
  DestroyWindow(other);
}

TEST_F(Combo, DestroyingTheWindowWhileOpenTakesThePopupAlong) {
  ClickCombo();
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  // Destroys only the window. The TestHost object lives on until TearDown, so combo can still be
  // asked below.
  host->DestroyWindow();
  testsupport::PumpPending();
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetListBox()->GetParent(), nullptr);  // the list is the combo's again
}

// Selection from code runs the selection-changed step only.
TEST_F(Combo, SelectByTextFindsOnlyWholeTextsThroughSetCurSel) {
  EXPECT_TRUE(SelectComboItemByText(combo, u"公司"));
  EXPECT_EQ(combo->GetCurSel(), 4);
  // The start of 公司 is no match: the whole text must be equal.
  EXPECT_FALSE(SelectComboItemByText(combo, u"公"));
  EXPECT_FALSE(SelectComboItemByText(combo, u"missing"));
  EXPECT_EQ(combo->GetCurSel(), 4);
  EXPECT_FALSE(SelectComboItemByText(nullptr, u"公司"));
  // The last of the ten rows is 9, so 10 is refused and neither moves the selection nor raises an
  // event.
  EXPECT_FALSE(combo->SetCurSel(10));
  EXPECT_EQ(events, std::vector<std::string>{"changed 0>4"});
}

// Real input through the system's queue: the cursor moves onto the combo,
// presses, moves onto a row of the popup and clicks it. No other window test
// runs meanwhile (the desktop lock), so each click is sent once: a second try
// after a slow first one would toggle the list shut again.
TEST_F(Combo, SystemMouseInputOpensHoversAndChooses) {
  // The X server's focus events for the windows of earlier tests arrive late;
  // they must be through before the drop-down opens, or they close it.
  SetForegroundWindow(host->m_hWnd);
  testsupport::PumpUntil([&] { return GetForegroundWindow() == host->m_hWnd; }, 3000);
  testsupport::PumpUntil([] { return false; }, 200);
  // Places the cursor, then sends move, press and release in one SendInput call, so that no other
  // input comes between them. The move has no distance; it makes the system report the mouse at
  // its new place. Returns whether done came true within 10 seconds.
  auto clickUntil = [](POINT p, const std::function<bool()>& done) {
    SetCursorPos(p.x, p.y);
    INPUT in[3] = {};
    in[0].type = in[1].type = in[2].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
    return testsupport::PumpUntil(done, 10000);
  };
  POINT p{short(LOWORD(ComboPoint())), short(HIWORD(ComboPoint()))};
  ClientToScreen(host->m_hWnd, &p);
  ASSERT_TRUE(clickUntil(p, [&] { return combo->IsDropped(); }));
  testsupport::PumpUntil([] { return false; }, 100);
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  // Computed only now, since a row has a place in the popup only while the list is open. It is in
  // the popup's client coordinates, so it is converted with the popup's handle.
  POINT row{short(LOWORD(RowPoint(4))), short(HIWORD(RowPoint(4)))};
  ClientToScreen(popup, &row);
  SetCursorPos(row.x, row.y);
  // A move without a button, to show that hovering alone takes the cursor to row 4 before the
  // click.
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &move, sizeof(INPUT));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return combo->GetListBox()->GetHotItem() == 4; }, 3000));
  EXPECT_TRUE(clickUntil(row, [&] { return !combo->IsDropped(); }));
  testsupport::PumpPending();
  EXPECT_EQ(combo->GetCurSel(), 4);
  EXPECT_EQ(events, Choice(0, 4));
  // The closed popup goes after the message that closed it, and holds the
  // mouse until then: the next press is a person's, not the same instant's.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return !IsWindow(popup) && GetCapture() == nullptr; }, 3000));
  // A real press outside both closes the next drop-down.
  ASSERT_TRUE(clickUntil(p, [&] { return combo->IsDropped(); }));
  // The combo covers x 20 to 170 and y 20 to 48, and its list goes on down to 168, so (280, 60)
  // lies to the right of both.
  POINT away{280, 60};
  ClientToScreen(host->m_hWnd, &away);
  EXPECT_TRUE(clickUntil(away, [&] { return !combo->IsDropped(); }));
  EXPECT_EQ(combo->GetCurSel(), 4);
  // Back to the corner where SetUp parks the pointer, so that it does not hover over a later
  // window.
  SetCursorPos(1279, 1023);
}


TEST_F(Combo, TheWheelChangesTheClosedComboOnlyWithCanWheel) {
  struct Case {
    const char16_t* canWheel;  // null: attribute absent
    int start;
    short delta;
    int want;
  };
  // The order matters: the combo is the same throughout and keeps an attribute once set, so the
  // case without canWheel must come first. A negative delta steps down and a positive one up; a
  // delta of 0 steps down too, from 3 to 4. The ends do not wrap: 0 stays 0 and 9 stays 9.
  const Case cases[] = {
      {nullptr, 0, -120, 0}, {u"0", 0, -120, 0}, {u"false", 0, -120, 0},
      {u"1", 0, -120, 1},    {u"1", 3, 0, 4},     {u"1", 3, 120, 2},
      {u"1", 0, 120, 0},     {u"1", 9, -120, 9},
  };
  for (const Case& c : cases) {
    if (c.canWheel) combo->SetAttribute(u"canWheel", c.canWheel);
    combo->SetCurSel(c.start);
    // SetCurSel may have raised a "changed" of its own; only what the wheel causes is to be
    // compared.
    events.clear();
    // WM_MOUSEWHEEL carries screen coordinates while WM_MOUSEMOVE carries client ones, hence the
    // conversion for the second message only.
    POINT pt{short(LOWORD(ComboPoint())), short(HIWORD(ComboPoint()))};
    ClientToScreen(host->m_hWnd, &pt);
    PostMessageW(host->m_hWnd, WM_MOUSEMOVE, 0, ComboPoint());
    PostMessageW(host->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), MAKELPARAM(pt.x, pt.y));
    testsupport::PumpPending();
    EXPECT_EQ(combo->GetCurSel(), c.want) << (c.canWheel ? "on " : "absent ") << c.start << " " << c.delta;
    std::vector<std::string> want;
    if (c.want != c.start) want.push_back("changed " + std::to_string(c.start) + ">" + std::to_string(c.want));
    EXPECT_EQ(events, want);  // never sel_changing
  }
}

TEST_F(Combo, TheDropDownHeightComesFromTheRowsUpToDropHeight) {
  struct Case {
    const char16_t* dropHeight;
    int rows;
    int want;
  };
  // 24-pixel rows; the list style has no margins.
  const Case cases[] = {{u"120", 10, 120}, {u"-1", 10, 240}, {u"500", 10, 240}, {u"-1", 3, 72}, {u"60", 0, 60}};
  // Ten rows need 10 * 24 = 240: a limit of 120 cuts that, while 500 and -1 leave it alone. Three
  // rows with -1 give 72. With no rows at all the height is dropHeight itself, 60.
  for (const Case& c : cases) {
    combo->SetAttribute(u"dropHeight", c.dropHeight);
    combo->DeleteAllItems();
    // An index of -1 appends the row at the end.
    for (int i = 0; i < c.rows; ++i) combo->InsertItem(-1, u"row");
    EXPECT_EQ(combo->GetDropDownSize().cy, c.want) << kit::ToUtf8(c.dropHeight) << " " << c.rows;
  }
}

TEST_F(Combo, DropDownOffsetsMoveAwayFromTheCombo) {
  // Opens, measures and closes again, so each call shows the effect of the attributes set just
  // before it. A missing popup gives an empty rectangle.
  auto popupRect = [&] {
    EXPECT_TRUE(combo->DropDown());
    RECT pr{};
    if (Popup()) GetWindowRect(Popup(), &pr);
    combo->CloseUp();
    return pr;
  };
  RECT plainBelow = popupRect();
  combo->SetAttribute(u"dropDwonOffsetX", u"5");
  combo->SetAttribute(u"dropDwonOffsetY", u"10");
  RECT shiftedBelow = popupRect();
  EXPECT_EQ(shiftedBelow.top - plainBelow.top, 10);
  EXPECT_EQ(shiftedBelow.left - plainBelow.left, 5);
  // Near the bottom of the screen the drop-down opens above the combo.
  SetWindowPos(host->m_hWnd, HWND_TOPMOST, 760, GetSystemMetrics(SM_CYSCREEN) - 80, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  // The window now starts 80 px above the bottom of the screen and the combo ends about 48 px into
  // it, which leaves some 32 px for a list of 120.
  testsupport::PumpPending();
  RECT shiftedAbove = popupRect();
  combo->SetAttribute(u"dropDwonOffsetY", u"0");
  RECT plainAbove = popupRect();
  POINT comboTop{0, combo->GetWindowRect().top};
  ClientToScreen(host->m_hWnd, &comboTop);
  EXPECT_EQ(plainAbove.bottom, comboTop.y);
  // The offset of 10 turns with the side: below the combo it moved the list down, above the combo
  // it moves it up.
  EXPECT_EQ(plainAbove.top - shiftedAbove.top, 10);
  // A minimum width widens the drop-down beyond the combo's.
  combo->SetAttribute(u"dropDwonMinWidth", u"260");
  RECT wide = popupRect();
  EXPECT_EQ(wide.right - wide.left, 260);
}

TEST_F(Combo, TheTextStandsRightOfTheIconWithTheOffsets) {
  // The text rectangle before there is an icon; the later positions are compared with this one.
  kit::CRect bare = combo->GetTextRect();
  combo->GetListBox()->SetAttribute(u"iconSkin", u"gs_type_icons");
  EXPECT_EQ(combo->GetIconRect().Width(), 16);
  EXPECT_EQ(combo->GetIconRect().left, combo->GetClientRect().left);
  kit::CRect withIcon = combo->GetTextRect();
  EXPECT_EQ(withIcon.left, bare.left + 16);
  combo->SetAttribute(u"x-offset", u"4");
  combo->SetAttribute(u"y-offset", u"2");
  combo->SetAttribute(u"spacing", u"7");
  // The offsets add to the icon's width: the left edge moves by 16 + 4 = 20 and the top by 2,
  // while spacing takes 7 px off the right side only.
  kit::CRect moved = combo->GetTextRect();
  EXPECT_EQ(moved.left, bare.left + 20);
  EXPECT_EQ(moved.top, bare.top + 2);
  EXPECT_EQ(moved.right, bare.right - 7);
}

TEST_F(Combo, TheClosedListTakesItsSkinsAtTheHostsScale) {
  combo->GetListBox()->SetAttribute(u"iconSkin", u"gs_type_icons");
  // The list is closed, so the new scale has to reach it although it is not shown: icons of 16 px
  // become 16 * 1.5 = 24.
  host->SetScale(150);
  EXPECT_EQ(combo->GetListBox()->GetIconSkin()->GetSkinSize().cx, 24);
  EXPECT_EQ(combo->GetIconRect().Width(), 24);
  // Has to come back to exactly 16, which shows that the size is not worked out from the already
  // enlarged skin.
  host->SetScale(100);
  EXPECT_EQ(combo->GetListBox()->GetIconSkin()->GetSkinSize().cx, 16);
}

TEST_F(Combo, TheHoveredRowsTextBecomesTheListsTooltipWithEitherDropDown) {
  // cusToolTip decides the class of the drop-down window: 1 gives SDropDownWndEx_ComboBox, 0
  // another one. It is set before the click that opens the list, and the Escape at the end closes
  // the list so that the next round opens a new one.
  for (const char16_t* cus : {u"1", u"0"}) {
    combo->SetAttribute(u"cusToolTip", cus);
    ClickCombo();
    HWND popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(dynamic_cast<SDropDownWndEx_ComboBox*>(combo->GetDropDownWnd()) != nullptr, cus[0] == u'1');
    PostMessageW(popup, WM_MOUSEMOVE, 0, RowPoint(3));
    testsupport::PumpPending();
    EXPECT_EQ(combo->GetListBox()->GetToolTipText(), u"电子邮箱");
    Key(VK_ESCAPE);
  }
}

// The list window is made from listStyle's wndclass; its own attributes
// come from that node.
TEST(ComboListStyle, WndclassChoosesTheListAndItsAttributesApply) {
  RegisterProgramControls(kittest::App());
  // Differs from the second layout in two ways: it asks for the plain listbox class, and it sets
  // curSel. So the checks below expect no SListBoxEx and row 1 here, but an SListBoxEx and no
  // selection, -1, there.
  kittest::AddXml(u"LAYOUT", u"cbx_plain", ComboLayout("size='150,28' curSel='1'", kItems, "wndclass='listbox'"));
  kittest::AddXml(u"LAYOUT", u"cbx_ex", ComboLayout("size='150,28'", kItems, "itemHeight='31'"));
  for (const char16_t* layout : {u"LAYOUT:cbx_plain", u"LAYOUT:cbx_ex"}) {
    kit::SHostWnd host(layout);
    ASSERT_NE(host.Create(), nullptr);
    auto* combo = host.FindChildByName2<SComboBoxEx>(u"cbx_field");
    ASSERT_NE(combo, nullptr);
    bool plain = std::u16string(layout) == u"LAYOUT:cbx_plain";
    EXPECT_EQ(combo->GetListBoxEx() == nullptr, plain);
    EXPECT_EQ(combo->GetListBox()->GetID(), SComboBoxEx::kListId);
    EXPECT_EQ(combo->GetCurSel(), plain ? 1 : -1);
    if (!plain) {
      EXPECT_EQ(combo->GetListBox()->GetItemHeight(), 31);
    }
    EXPECT_EQ(combo->GetListBox()->GetItemIcon(2), 0);  // an item's icon is 0 unless given
    host.DestroyWindow();
    testsupport::PumpPending();
  }
}

TEST(ListBoxExAttributes, RefusedValuesKeepTheOldOnes) {
  struct Case {
    const char16_t* name;
    const char16_t* value;
    bool taken;
  };
  // For imageType and itemPadding the accepted value comes before the refused ones, so the getters
  // at the end show whether a refused value overwrote it. Padding needs exactly four numbers.
  const Case cases[] = {
      {u"imageType", u"check", true}, {u"imageType", u"Radio", false}, {u"imageType", u"square", false},
      {u"itemPadding", u"1,2,3,4", true}, {u"itemPadding", u"1,2", false}, {u"itemPadding", u"1,2,3,4,5", false},
      {u"itemPadding", u"1,x,3,4", false}, {u"interval", u"3", true},
  };
  SListBoxEx list;
  for (const Case& c : cases)
    EXPECT_EQ(list.SetAttribute(c.name, c.value), c.taken) << kit::ToUtf8(c.name) << "=" << kit::ToUtf8(c.value);
  EXPECT_EQ(list.GetImageType(), SListBoxEx::kImageCheck);
  RECT pad = list.GetItemPaddingPx();
  // Packs the four sides into one number, 1 + 2 * 10 + 3 * 100 + 4 * 1000 = 4321, so a wrong or
  // swapped side changes a digit.
  EXPECT_EQ(pad.left + pad.top * 10 + pad.right * 100 + pad.bottom * 1000, 4321);
  EXPECT_EQ(list.GetIntervalPx(), 3);
}

// The screen as a person sees it: the window with the open list over it.
bool SaveScreenArea(const RECT& area, const std::u16string& path) {
  int w = area.right - area.left, h = area.bottom - area.top;
  kit::SGdiRenderTarget rt(w, h);
  HDC screen = GetDC(nullptr);
  // Copying from the screen's DC takes in whatever windows lie over one another there, which
  // painting one window would not.
  BOOL ok = BitBlt(rt.GetDC(), 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
  // Released before the result is looked at, so a failed copy does not leak the DC.
  ReleaseDC(nullptr, screen);
  if (!ok) return false;
  kit::SBitmapPtr bmp = rt.Snapshot();
  // Sets alpha to full; left at 0, the saved picture would be transparent.
  for (int i = 0; i < w * h; ++i) bmp->Pixels()[i] |= 0xff000000u;  // GDI leaves alpha at 0
  return kit::SaveBitmapAsPng(*bmp, path);
}

// A tooltip that shows its text in a small bordered popup under the row,
// for the screenshot (the program installs its own tooltips).
class PopupTip : public kit::IToolTip {
 public:
  explicit PopupTip(HWND host) : host_(host) {}
  // The popup may not exist, as the first UpdateTip creates it.
  ~PopupTip() override {
    if (wnd_) DestroyWindow(wnd_);
  }
  void UpdateTip(kit::SWND, const kit::CRect& rc, const std::u16string& text, int) override {
    if (!wnd_)
      wnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, u"STATIC", u"",
                             WS_POPUP | WS_BORDER | SS_CENTER, 0, 0, 10, 10, host_, nullptr, nullptr, nullptr);
    // rc is in the host's client coordinates, so the spot just below the row is converted to the
    // screen, where a popup is placed.
    POINT at{rc.left + 40, rc.bottom + 4};
    ClientToScreen(host_, &at);
    SetWindowTextW(wnd_, text.c_str());
    // The width is an estimate of 16 px a character plus 12: the 11 characters of 文本文件(*.txt) give
    // 188.
    SetWindowPos(wnd_, HWND_TOPMOST, at.x, at.y, 16 * int(text.size()) + 12, 22, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  void ClearTip() override {
    // Hidden, not destroyed, so that the next UpdateTip can use the same window.
    if (wnd_) ShowWindow(wnd_, SW_HIDE);
  }

 private:
  HWND host_;
  HWND wnd_ = nullptr;
};
// Tips are made with new and freed with delete, both here, so their owner has to hand them back to
// DestroyToolTip.
class PopupTipFactory : public kit::IToolTipFactory {
 public:
  kit::IToolTip* CreateToolTip(HWND host) override { return new PopupTip(host); }
  void DestroyToolTip(kit::IToolTip* tip) override { delete tip; }
};

// icon is the frame of the list's icon skin that a row shows; the four rows use frames 0 to 3.
const char* kTypeItems =
    "<items><item text='Excel 表格(*.xlsx)' icon='0'/><item text='CSV 逗号分隔(*.csv)' icon='1'/>"
    "<item text='文本文件(*.txt)' icon='2'/><item text='vCard 名片(*.vcf)' icon='3'/></items>";

TEST_F(Combo, ScreenshotsClosedWithItsIconAndOpenWithTheHoveredRowsTooltip) {
  // Static because the application holds a pointer to it, and the host is released only in
  // TearDown, after this body's locals are gone.
  static PopupTipFactory factory;
  kit::IToolTipFactory* before = kittest::App().GetToolTipFactory();
  kittest::App().SetToolTipFactory(&factory);
  kittest::AddXml(u"LAYOUT", u"cbx_types",
                  ComboLayout("size='190,28' curSel='0' x-offset='6' itemHeight='28'", kTypeItems,
                              "iconSkin='gs_type_icons' margin='1' colorBorder='#b0b0b0' colorBkgnd='#ffffff' "
                              "colorItemHotBkgnd='#6fa8ee' itemPadding='4,0,4,0'"));
  // Replaces the window that SetUp opened, after the factory was changed, so that the new window
  // is made while PopupTipFactory is the one installed.
  Open(u"LAYOUT:cbx_types");
  ::InvalidateRect(host->m_hWnd, nullptr, TRUE);
  testsupport::PumpUntil([] { return false; }, 100);
  EXPECT_TRUE(kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"combo_closed_icon.png")));
  ClickCombo();
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  PostMessageW(popup, WM_MOUSEMOVE, 0, RowPoint(2));
  testsupport::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(combo->GetListBox()->GetToolTipText(), u"文本文件(*.txt)");
  RECT hr, pr;
  GetWindowRect(host->m_hWnd, &hr);
  GetWindowRect(popup, &pr);
  // The smallest rectangle around the window and its list, with 40 px more at the bottom for a tip
  // that hangs below the list.
  RECT area{std::min(hr.left, pr.left), std::min(hr.top, pr.top), std::max(hr.right, pr.right),
            std::max(hr.bottom, pr.bottom + 40)};
  EXPECT_TRUE(SaveScreenArea(area, testsupport::ScreenshotPath(u"combo_open_tooltip.png")));
  Key(VK_ESCAPE);
  // The window goes while PopupTipFactory is still installed; only then does the earlier factory
  // come back for later tests.
  host->DestroyWindow();
  kittest::App().SetToolTipFactory(before);
}

// With dropDwonWrapContent the drop-down is as wide as the text with the
// most characters needs, even when a shorter text is wider in pixels.
TEST(ComboSizes, WrapContentTakesTheTextWithMostCharacters) {
  RegisterProgramControls(kittest::App());
  // The combo is only 20 px wide, so the width of the list has to come from its texts: ten W
  // against twelve i.
  kittest::AddXml(u"LAYOUT", u"cbx_wide",
                  ComboLayout("size='20,28' curSel='0' dropDwonWrapContent='1'",
                              "<items><item text='ab'/><item text='WWWWWWWWWW'/><item text='iiiiiiiiiiii'/></items>"));
  kit::SHostWnd host(u"LAYOUT:cbx_wide");
  ASSERT_NE(host.Create(), nullptr);
  host.ShowWindow(SW_SHOWNOACTIVATE);
  host.UpdateLayout();
  auto* combo = host.FindChildByName2<SComboBoxEx>(u"cbx_field");
  ASSERT_NE(combo, nullptr);
  kit::CRect rc(0, 0, 10000, 10000);
  // Measured with the list's own font at scale 100, so the expected width holds with whatever font
  // is in use.
  kit::SFontDesc font = combo->GetListBox()->GetFontDesc();
  int narrow = kit::GdiMeasureText(font, 100, u"iiiiiiiiiiii", DT_SINGLELINE, rc).cx;
  int wide = kit::GdiMeasureText(font, 100, u"WWWWWWWWWW", DT_SINGLELINE, rc).cx;
  ASSERT_GT(wide, narrow);  // the case only means something when it holds
  // The text must also be wider than the combo's 20 px, or the combo's own width could decide the
  // result.
  ASSERT_GT(narrow, 20);
  EXPECT_EQ(combo->GetListBoxEx()->GetListDesiredSize().cx, narrow);
  ASSERT_TRUE(combo->DropDown());
  RECT pr;
  GetWindowRect(combo->GetDropDownWnd()->m_hWnd, &pr);
  EXPECT_EQ(pr.right - pr.left, narrow);
  combo->CloseUp();
  host.DestroyWindow();
  testsupport::PumpPending();
}

// name goes into both the layout's name and the test's; attrs and items are passed on to
// ComboLayout.
struct HeightCase {
  const char* name;
  const char* attrs;
  const char* items;
};
class ComboHeights : public ::testing::TestWithParam<HeightCase> {};

TEST_P(ComboHeights, NeverNegative) {
  const HeightCase& c = GetParam();
  RegisterProgramControls(kittest::App());
  // Each case registers a layout of its own, such as cbx_h_neg_drop, so that no case opens another
  // one's.
  std::u16string name = kit::FromUtf8(std::string("cbx_h_") + c.name);
  kittest::AddXml(u"LAYOUT", name, ComboLayout(c.attrs, c.items));
  kit::SHostWnd host((u"LAYOUT:" + name).c_str());
  ASSERT_NE(host.Create(), nullptr);
  host.ShowWindow(SW_SHOWNOACTIVATE);
  host.UpdateLayout();
  auto* combo = host.FindChildByName2<SComboBoxEx>(u"cbx_field");
  ASSERT_NE(combo, nullptr);
  EXPECT_GE(combo->GetDesiredSize(300, 200).cy, 0);
  EXPECT_GE(combo->GetWindowRect().Height(), 0);
  SIZE size = combo->GetDropDownSize();
  // At least one pixel, even for a dropHeight of -20 or a list without rows, so that the popup
  // opened below has an area to paint.
  EXPECT_GE(size.cy, 1);
  ASSERT_TRUE(combo->DropDown());
  RECT pr;
  GetWindowRect(combo->GetDropDownWnd()->m_hWnd, &pr);
  EXPECT_GT(pr.bottom - pr.top, 0);
  kit::SRecordingRenderTarget rt(300, 200);
  combo->GetDropDownWnd()->PaintTo(&rt);  // must end, whatever the row height
  combo->CloseUp();
  host.DestroyWindow();
  testsupport::PumpPending();
}

// Odd sizes one at a time: negative list height, zero and negative row heights, no rows, a
// negative height of the combo, and -1 for all sizes together. The last argument names each test
// after its case, so a failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboHeights,
    ::testing::Values(HeightCase{"neg_drop", "size='120,28' dropHeight='-20'", kItems},
                      HeightCase{"zero_rows", "size='120,28' itemHeight='0'", kItems},
                      HeightCase{"neg_rows", "size='120,28' itemHeight='-6'", kItems},
                      HeightCase{"empty", "size='120,28'", ""},
                      HeightCase{"neg_height", "width='120' height='-8'", kItems},
                      HeightCase{"wrap", "width='-1' height='-1' itemHeight='-1'", kItems}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The program's list box by its layout name: typing a first character
// selects the next row that starts with it, as a choice with its events.
TEST(ListBoxEx, TypeAheadSelectsTheNextMatchingRow) {
  RegisterProgramControls(kittest::App());
  kittest::AddXml(u"LAYOUT", u"lbx_type",
                  kittest::HostLayout("size='200,160'", "colorBkgnd='#ffffff'",
                                      "<listboxex name='lbx' pos='10,10' size='150,120' itemHeight='20'><items>"
                                      "<item text='csv'/><item text='Excel'/><item text='txt'/><item text='ext'/>"
                                      "</items></listboxex>"));
  kit::SHostWnd host(u"LAYOUT:lbx_type");
  ASSERT_NE(host.Create(), nullptr);
  host.ShowWindow(SW_SHOWNOACTIVATE);
  host.UpdateLayout();
  auto* lb = host.FindChildByName2<SListBoxEx>(u"lbx");
  ASSERT_NE(lb, nullptr);
  std::vector<int> changed;
  // The handler writes to a local by reference; the host is destroyed before that local goes out
  // of scope.
  lb->subscribeEvent(kit::EVT_LB_SELCHANGED, [&](kit::EventArgs* e) {
    changed.push_back(static_cast<kit::EventLBSelChanged*>(e)->nNewSel);
    return true;
  });
  kit::CRect row = lb->GetItemRect(0);
  LPARAM at = MAKELPARAM(row.left + 5, row.top + 5);
  // The click on row 0 gives the list the focus, without which the characters would not reach it,
  // and accounts for the first entry, 0.
  PostMessageW(host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(host.m_hWnd, WM_LBUTTONUP, 0, at);
  // E from row 0 finds Excel at 1, e finds ext at 3, and the next e passes the end and comes back
  // to 1. The q matches no row and adds no entry.
  for (char16_t ch : {u'E', u'e', u'e', u'q'}) PostMessageW(host.m_hWnd, WM_CHAR, ch, 1);
  testsupport::PumpPending();
  EXPECT_EQ(changed, (std::vector<int>{0, 1, 3, 1}));  // wraps round; no row starts with q
  EXPECT_EQ(lb->GetCurSel(), 1);
  host.DestroyWindow();
  testsupport::PumpPending();
}

}  // namespace
