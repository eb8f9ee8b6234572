#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/widgets/Registration.h"
#include "controls/widgets/SComboBoxEx.h"
#include "platform/kit/Controls.h"
#include "platform/kit/ImageCodec.h"
#include "platform/kit/RecordingRenderTarget.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

const char* kItems =
    "<items><item text='未使用'/><item text='姓名'/><item text='手机'/><item text='电子邮箱'/>"
    "<item text='公司'/><item text='职位'/><item text='地址'/><item text='生日'/><item text='备注'/>"
    "<item text='网址'/></items>";

std::string ComboLayout(const std::string& comboAttrs, const std::string& items) {
  return kittest::HostLayout("size='320,240'", "colorBkgnd='#ffffff'",
                             "<comboboxex name='cbx_field' pos='20,20' " + comboAttrs +
                                 " colorBorder='#b0b0b0' padding='6,0,0,0'>"
                                 "<liststyle colorItemSelBkgnd='#3399ff' colorSelText='#ffffff'/>" +
                                 items +
                                 "</comboboxex>"
                                 "<button name='btn_cancel' pos='200,180' size='80,28' text='取消' accel='esc'/>"
                                 "<button name='btn_other' pos='20,180' size='80,28' text='其它' focusable='1'/>");
}

class TestHost : public kit::SHostWnd {
 public:
  using SHostWnd::SHostWnd;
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
    kittest::AddXml(u"LAYOUT", u"cbx_main",
                    ComboLayout("size='150,28' curSel='0' dropHeight='120' itemHeight='24'", kItems));
  }
  void SetUp() override { Open(u"LAYOUT:cbx_main"); }
  void Open(const char16_t* layout) {
    host = std::make_unique<TestHost>(layout);
    ASSERT_NE(host->Create(), nullptr);
    // Away from the corner where other test programs' windows open.
    SetWindowPos(host->m_hWnd, HWND_TOPMOST, 760, 560, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    host->ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
    host->UpdateLayout();
    combo = host->FindChildByName2<SComboBoxEx>(u"cbx_field");
    ASSERT_NE(combo, nullptr);
    combo->subscribeEvent(kit::EVT_CB_SELCHANGING, [this](kit::EventArgs* e) {
      auto* ev = static_cast<kit::EventCBSelChanging*>(e);
      events.push_back("changing " + std::to_string(ev->nOldSel) + ">" + std::to_string(ev->nNewSel));
      EXPECT_EQ(combo->GetCurSel(), ev->nOldSel);  // raised before the selection moves
      ev->bCancel = ev->nNewSel == refuse;
      return true;
    });
    combo->subscribeEvent(kit::EVT_CB_SELCHANGE, [this](kit::EventArgs* e) {
      auto* ev = static_cast<kit::EventCBSelChange*>(e);
      events.push_back("changed " + std::to_string(ev->nOldSel) + ">" + std::to_string(ev->nCurSel));
      EXPECT_EQ(combo->GetCurSel(), ev->nCurSel);
      EXPECT_FALSE(combo->IsDropped());  // the list has closed by then
      return true;
    });
  }
  void TearDown() override {
    if (host) host->DestroyWindow();
    testsupport::PumpPending();
    host.reset();
    testsupport::PumpUntil([] { return false; }, 30);  // lets closed drop-downs go
  }
  LPARAM ComboPoint() {
    kit::CRect rc = combo->GetWindowRect();
    return MAKELPARAM(rc.left + 30, (rc.top + rc.bottom) / 2);
  }
  void ClickCombo() {
    PostMessageW(host->m_hWnd, WM_MOUSEMOVE, 0, ComboPoint());
    PostMessageW(host->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, ComboPoint());
    PostMessageW(host->m_hWnd, WM_LBUTTONUP, 0, ComboPoint());
    testsupport::PumpPending();
  }
  HWND Popup() { return combo->GetDropDownWnd() ? combo->GetDropDownWnd()->m_hWnd : nullptr; }
  // A point on a row of the open list, in the popup's client coordinates.
  LPARAM RowPoint(int row) {
    kit::CRect rc = combo->GetListBox()->GetItemRect(row);
    return MAKELPARAM(rc.left + 10, (rc.top + rc.bottom) / 2);
  }
  void Key(UINT vk, HWND to = nullptr) {
    PostMessageW(to ? to : host->m_hWnd, WM_KEYDOWN, vk, 1);
    testsupport::PumpPending();
  }

  std::unique_ptr<TestHost> host;
  SComboBoxEx* combo = nullptr;
  std::vector<std::string> events;
  int refuse = -100;
};

TEST_F(Combo, ClickOpensARealPopupBelowTheComboHoldingTheMouse) {
  EXPECT_EQ(combo->GetCurSel(), 0);
  ClickCombo();
  ASSERT_TRUE(combo->IsDropped());
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_EQ(GetWindow(popup, GW_OWNER), host->m_hWnd);
  EXPECT_EQ(GetCapture(), popup);
  RECT pr;
  GetWindowRect(popup, &pr);
  POINT below{combo->GetWindowRect().left, combo->GetWindowRect().bottom};
  ClientToScreen(host->m_hWnd, &below);
  EXPECT_EQ(pr.left, below.x);
  EXPECT_EQ(pr.top, below.y);
  EXPECT_EQ(pr.bottom - pr.top, 120 + 2);  // dropHeight plus the frame
  EXPECT_GE(pr.right - pr.left, combo->GetWindowRect().Width());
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
  EXPECT_NE(GetCapture(), popup);
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 0>2", "changed 0>2"}));
}

TEST_F(Combo, RefusedChangingKeepsTheOldSelection) {
  refuse = 3;
  ClickCombo();
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(3));
  PostMessageW(popup, WM_LBUTTONUP, 0, RowPoint(3));
  testsupport::PumpPending();
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(events, std::vector<std::string>{"changing 0>3"});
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
  Key(VK_END);
  Key(VK_UP);
  EXPECT_EQ(combo->GetListBox()->GetHotItem(), 8);
  EXPECT_TRUE(events.empty());
  Key(VK_RETURN);
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 8);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 0>8", "changed 0>8"}));
}

TEST_F(Combo, EscapeClosesTheListWithoutAChoiceAndNotTheWindow) {
  ClickCombo();
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(host->commands.empty());  // the Escape button saw nothing
  Key(VK_ESCAPE);  // with the list closed Escape is the window's again
  EXPECT_EQ(host->commands, std::vector<std::u16string>{u"btn_cancel"});
}

TEST_F(Combo, KeysSentToThePopupWorkTheSame) {
  ClickCombo();
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  Key(VK_DOWN, popup);
  EXPECT_TRUE(events.empty());
  Key(VK_RETURN, popup);
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 0>1", "changed 0>1"}));
}

TEST_F(Combo, KeyboardOpensWithF4AndAltDownAndAClosedComboStepsByChoice) {
  ClickCombo();
  Key(VK_ESCAPE);
  Key(VK_F4);
  EXPECT_TRUE(combo->IsDropped());
  Key(VK_F4);
  EXPECT_FALSE(combo->IsDropped());
  PostMessageW(host->m_hWnd, WM_SYSKEYDOWN, VK_DOWN, LPARAM(1) | (LPARAM(1) << 29));
  testsupport::PumpPending();
  EXPECT_TRUE(combo->IsDropped());
  Key(VK_ESCAPE);
  Key(VK_DOWN);  // closed: each step is a choice
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 0>1", "changed 0>1"}));
}

TEST_F(Combo, TypingAFirstCharacterChoosesTheNextMatchingRow) {
  combo->AddString(u"Email");
  combo->AddString(u"ext");
  ClickCombo();
  Key(VK_ESCAPE);
  PostMessageW(host->m_hWnd, WM_CHAR, u'e', 1);
  testsupport::PumpPending();
  EXPECT_EQ(combo->GetCurSel(), 10);
  PostMessageW(host->m_hWnd, WM_CHAR, u'E', 1);
  testsupport::PumpPending();
  EXPECT_EQ(combo->GetCurSel(), 11);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 0>10", "changed 0>10", "changing 10>11", "changed 10>11"}));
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
  EXPECT_TRUE(events.empty());
}

TEST_F(Combo, AClickOnTheOpenComboClosesIt) {
  ClickCombo();
  ASSERT_TRUE(combo->IsDropped());
  ClickCombo();
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_TRUE(events.empty());
}

TEST_F(Combo, FocusMovingToAnotherElementCloses) {
  ClickCombo();
  ASSERT_TRUE(combo->IsDropped());
  host->FindChildByName(u"btn_other")->SetFocus();
  EXPECT_FALSE(combo->IsDropped());
}

TEST_F(Combo, TheWindowLosingFocusCloses) {
  SetForegroundWindow(host->m_hWnd);
  SetFocus(host->m_hWnd);
  ClickCombo();
  ASSERT_TRUE(combo->IsDropped());
  HWND other = CreateWindowExW(0, u"STATIC", u"other", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  SetFocus(other);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return !combo->IsDropped(); }, 3000));
  EXPECT_TRUE(events.empty());
  DestroyWindow(other);
}

TEST_F(Combo, DestroyingTheWindowWhileOpenTakesThePopupAlong) {
  ClickCombo();
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  host->DestroyWindow();
  testsupport::PumpPending();
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetListBox()->GetParent(), nullptr);  // the list is the combo's again
}

TEST_F(Combo, SelectByTextFindsOnlyWholeTextsAndRaisesNoEvents) {
  EXPECT_TRUE(SelectComboItemByText(combo, u"公司"));
  EXPECT_EQ(combo->GetCurSel(), 4);
  EXPECT_FALSE(SelectComboItemByText(combo, u"公"));
  EXPECT_FALSE(SelectComboItemByText(combo, u"missing"));
  EXPECT_EQ(combo->GetCurSel(), 4);
  EXPECT_FALSE(SelectComboItemByText(nullptr, u"公司"));
  EXPECT_TRUE(events.empty());
}

// Real input through the system's queue: the cursor moves onto the combo,
// presses, moves onto a row of the popup and clicks it. Other test programs
// share the display and the cursor, so each click is tried up to 3 times.
TEST_F(Combo, SystemMouseInputOpensHoversAndChooses) {
  SetForegroundWindow(host->m_hWnd);
  auto clickUntil = [](POINT p, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3 && !done(); ++attempt) {
      SetCursorPos(p.x, p.y);
      INPUT in[3] = {};
      in[0].type = in[1].type = in[2].type = INPUT_MOUSE;
      in[0].mi.dwFlags = MOUSEEVENTF_MOVE;
      in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
      in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
      SendInput(3, in, sizeof(INPUT));
      testsupport::PumpUntil(done, 1500);
    }
    return done();
  };
  POINT p{short(LOWORD(ComboPoint())), short(HIWORD(ComboPoint()))};
  ClientToScreen(host->m_hWnd, &p);
  ASSERT_TRUE(clickUntil(p, [&] { return combo->IsDropped(); }));
  testsupport::PumpUntil([] { return false; }, 100);
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  POINT row{short(LOWORD(RowPoint(4))), short(HIWORD(RowPoint(4)))};
  ClientToScreen(popup, &row);
  SetCursorPos(row.x, row.y);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &move, sizeof(INPUT));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return combo->GetListBox()->GetHotItem() == 4; }, 3000));
  EXPECT_TRUE(clickUntil(row, [&] { return !combo->IsDropped(); }));
  testsupport::PumpPending();
  EXPECT_EQ(combo->GetCurSel(), 4);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 0>4", "changed 0>4"}));
  // A real press outside both closes the next drop-down.
  ASSERT_TRUE(clickUntil(p, [&] { return combo->IsDropped(); }));
  POINT away{280, 60};
  ClientToScreen(host->m_hWnd, &away);
  EXPECT_TRUE(clickUntil(away, [&] { return !combo->IsDropped(); }));
  EXPECT_EQ(combo->GetCurSel(), 4);
  SetCursorPos(1279, 1023);
}

// The screen as a person sees it: the window with the open list over it.
bool SaveScreenArea(const RECT& area, const std::u16string& path) {
  int w = area.right - area.left, h = area.bottom - area.top;
  kit::SGdiRenderTarget rt(w, h);
  HDC screen = GetDC(nullptr);
  BOOL ok = BitBlt(rt.GetDC(), 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  if (!ok) return false;
  kit::SBitmapPtr bmp = rt.Snapshot();
  for (int i = 0; i < w * h; ++i) bmp->Pixels()[i] |= 0xff000000u;  // GDI leaves alpha at 0
  return kit::SaveBitmapAsPng(*bmp, path);
}

TEST_F(Combo, ScreenshotOfTheOpenList) {
  CreateDirectoryW(u"build", nullptr);
  SelectComboItemByText(combo, u"手机");
  ClickCombo();
  HWND popup = Popup();
  ASSERT_NE(popup, nullptr);
  PostMessageW(popup, WM_MOUSEMOVE, 0, RowPoint(4));
  testsupport::PumpUntil([] { return false; }, 200);
  RECT hr, pr;
  GetWindowRect(host->m_hWnd, &hr);
  GetWindowRect(popup, &pr);
  RECT area{std::min(hr.left, pr.left), std::min(hr.top, pr.top), std::max(hr.right, pr.right),
            std::max(hr.bottom, pr.bottom)};
  EXPECT_TRUE(SaveScreenArea(area, testsupport::ScreenshotPath(u"combo_open.png")));
  EXPECT_TRUE(kit::SaveWindowScreenshot(*combo->GetDropDownWnd(), testsupport::ScreenshotPath(u"combo_dropdown.png")));
}

// Drop-down sizes: as wide as the widest measured text (not the longest in
// characters), never a negative height whatever the layout says.
TEST(ComboSizes, DropDownIsAsWideAsTheWidestMeasuredText) {
  RegisterProgramControls(kittest::App());
  kittest::AddXml(u"LAYOUT", u"cbx_wide",
                  ComboLayout("size='60,28' curSel='0'",
                              "<items><item text='iiiiiiiiiiiiiiiiiiii'/><item text='WWWWWWWWWWWW'/></items>"));
  kit::SHostWnd host(u"LAYOUT:cbx_wide");
  ASSERT_NE(host.Create(), nullptr);
  host.ShowWindow(SW_SHOWNOACTIVATE);
  host.UpdateLayout();
  auto* combo = host.FindChildByName2<SComboBoxEx>(u"cbx_field");
  ASSERT_NE(combo, nullptr);
  kit::CRect rc(0, 0, 10000, 10000);
  kit::SFontDesc font = combo->GetListBox()->GetFontDesc();
  int narrow = kit::GdiMeasureText(font, 100, u"iiiiiiiiiiiiiiiiiiii", DT_SINGLELINE, rc).cx;
  int wide = kit::GdiMeasureText(font, 100, u"WWWWWWWWWWWW", DT_SINGLELINE, rc).cx;
  ASSERT_GT(wide, narrow);  // the case only means something when it holds
  SIZE size = combo->GetDropDownSize(1);
  EXPECT_GE(size.cx, wide + 2);
  EXPECT_LT(size.cx, wide + 40);
  ASSERT_TRUE(combo->DropDown());
  RECT pr;
  GetWindowRect(combo->GetDropDownWnd()->m_hWnd, &pr);
  EXPECT_EQ(pr.right - pr.left, size.cx);
  combo->CloseUp();
  host.DestroyWindow();
  testsupport::PumpPending();
}

struct HeightCase {
  const char* name;
  const char* attrs;
  const char* items;
};
class ComboHeights : public ::testing::TestWithParam<HeightCase> {};

TEST_P(ComboHeights, NeverNegative) {
  const HeightCase& c = GetParam();
  RegisterProgramControls(kittest::App());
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
  SIZE size = combo->GetDropDownSize(1);
  EXPECT_GE(size.cy, 2);  // at least its frame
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
  lb->subscribeEvent(kit::EVT_LB_SELCHANGED, [&](kit::EventArgs* e) {
    changed.push_back(static_cast<kit::EventLBSelChanged*>(e)->nNewSel);
    return true;
  });
  kit::CRect row = lb->GetItemRect(0);
  LPARAM at = MAKELPARAM(row.left + 5, row.top + 5);
  PostMessageW(host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(host.m_hWnd, WM_LBUTTONUP, 0, at);
  for (char16_t ch : {u'E', u'e', u'e', u'q'}) PostMessageW(host.m_hWnd, WM_CHAR, ch, 1);
  testsupport::PumpPending();
  EXPECT_EQ(changed, (std::vector<int>{0, 1, 3, 1}));  // wraps round; no row starts with q
  EXPECT_EQ(lb->GetCurSel(), 1);
  host.DestroyWindow();
  testsupport::PumpPending();
}

}  // namespace
