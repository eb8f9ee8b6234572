/*
 * Checks how a part fills itself from the layout its source names, and how messages sent to the
 * host dialog travel through the parts added to it. In these tests caption is asked before bottom;
 * a part with a handler passes the message to it, and SetMsgHandled(true) ends the walk there.
 * RecordingHandler logs what arrives, so two logs side by side show who saw a message and who did
 * not. The last test drags an element with posted mouse messages. Layouts are registered once for
 * the suite, while the host window is created again for each test.
 */
#include "controls/parts/SCtrlPart.h"

#include <string>
#include <vector>

#include "controls/dialogs/SDlgBaseWnd.h"
#include "foundation/window/CopyData.h"
#include "tests/support/kit/DialogTestEnv.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/kit/UiDriver.h"

namespace {

// Writes down every call; takes what it is told to take.
class RecordingHandler : public ISCtrlPartHandler {
 public:
  explicit RecordingHandler(kit::SHostWnd* owner, bool takes) : ISCtrlPartHandler(owner), takes_(takes) {}
  std::vector<std::string> calls;
  void OnInit() override { calls.push_back("init"); }
  void OnCommand(UINT code, UINT id, HWND) override {
    calls.push_back("command " + std::to_string(code) + " " + std::to_string(id));
    SetMsgHandled(takes_);
  }
  LRESULT OnMessage(UINT msg, WPARAM, LPARAM) override {
    calls.push_back("message " + std::to_string(msg));
    SetMsgHandled(takes_);
    // Deliberately not 0: the walk test expects 0 from SendMessageW, which shows that this value
    // does not reach the sender.
    return 5;
  }
  void OnCopyData(WPARAM wp, LPARAM lp) override {
    CopyDataRecord r;
    // The id is read from the record when ReceiveCopyData accepts the data; otherwise -1 goes into
    // the log in its place.
    const bool ours = ReceiveCopyData(wp, lp, r);
    calls.push_back("copydata " + std::to_string(ours ? r.id : -1));
    SetMsgHandled(takes_);
  }

 private:
  bool takes_;
};

class Parts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dialogtest::App();
    kittest::AddXml(u"LAYOUTGLOBAL", u"parttest_a",
                    "<include><text name='title_name' text='甲'/><text name='txt_tip' text='乙'/></include>");
    kittest::AddXml(u"LAYOUT", u"PARTTEST_B", "<include><window name='wnd_tip'/></include>");
    kittest::AddXml(u"LAYOUT", u"parttest_host",
                    kittest::HostLayout("size='400,300'", "colorBkgnd='#ffffff'",
                                        "<part name='part_caption' pos='0,0' size='400,40' src='LAYOUTGLOBAL:parttest_a'/>"
                                        "<part name='part_bottom' pos='0,260' size='400,40' src='PARTTEST_B'/>"
                                        "<captionex name='wnd_bkgnd' pos='100,100' size='50,50'/>"));
  }
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the host and
    // both part pointers without checking them again.
    ASSERT_NE(host.Create(nullptr, 0, 0, 50, 50, 400, 300), nullptr);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    caption = host.FindChildByName2<SCtrlPart>(u"part_caption");
    bottom = host.FindChildByName2<SCtrlPart>(u"part_bottom");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(bottom, nullptr);
  }
  static std::vector<std::u16string> ChildNames(kit::SWindow* w) {
    std::vector<std::u16string> out;
    for (size_t i = 0; i < w->GetChildrenCount(); ++i) out.push_back(w->GetChild(i)->GetName());
    return out;
  }
  // Built with the fixture object, which gtest constructs after SetUpTestSuite, so the application
  // and the layouts exist by then.
  SDlgBaseWnd host{u"LAYOUT:parttest_host"};
  SCtrlPart* caption = nullptr;
  SCtrlPart* bottom = nullptr;
};

TEST_F(Parts, SrcLoadsTheIncludeNodeOfItsLayout) {
  EXPECT_TRUE(caption->IsClass(u"caption"));
  EXPECT_EQ(ChildNames(caption), (std::vector<std::u16string>{u"title_name", u"txt_tip"}));
  EXPECT_EQ(ChildNames(bottom), (std::vector<std::u16string>{u"wnd_tip"}));  // no type: LAYOUT
  // The upper-case attribute name works like the lower-case one, and loading a new source replaces
  // the old children instead of adding to them.
  caption->SetAttribute(u"SRC", u"PARTTEST_B", false);
  EXPECT_EQ(ChildNames(caption), (std::vector<std::u16string>{u"wnd_tip"}));
  // A layout that cannot be found leaves the part empty, yet the part still reports the source it
  // was given.
  caption->SetAttribute(u"src", u"LAYOUT:no_such_part", false);
  EXPECT_TRUE(ChildNames(caption).empty());
  EXPECT_EQ(caption->GetSource(), u"LAYOUT:no_such_part");
}

TEST_F(Parts, AHandlerThatTakesAMessageStopsTheWalk) {
  RecordingHandler first(&host, true), second(&host, true);
  host.AddPart(caption);
  host.AddPart(bottom);
  // Without a handler the first part passes everything on.
  SendMessageW(host.m_hWnd, WM_COMMAND, MAKEWPARAM(43, 0), 0);
  // The handler gets its init call here, after the part was added. Command 43 was sent before
  // that, so neither log holds it. Command 42 passes through caption, which has no handler yet,
  // and is logged by bottom as "command 0 42": code first, then id.
  bottom->SetPartHandler(&second);
  SendMessageW(host.m_hWnd, WM_COMMAND, MAKEWPARAM(42, 0), 0);
  caption->SetPartHandler(&first);
  // The low word is the id and the high word the code, so this is logged as "command 1 9". From
  // here on caption takes what comes, and the second log stops growing.
  SendMessageW(host.m_hWnd, WM_COMMAND, MAKEWPARAM(9, 1), 0);
  LRESULT r = SendMessageW(host.m_hWnd, WM_USER + 1, 0, 0);
  CopyDataRecord record = MakeScriptRecord(kCopyDataCaptionScript, u"show()");
  SendCopyData(record, host.m_hWnd, host.m_hWnd);
  EXPECT_EQ(first.calls, (std::vector<std::string>{"init", "command 1 9", "message 1025", "copydata 20000"}));
  EXPECT_EQ(second.calls, (std::vector<std::string>{"init", "command 0 42"}));
  EXPECT_EQ(r, 0);  // a forwarded message answers 0
  // The parts leave the host while the handlers still exist; those are locals and die before the
  // host, which belongs to the fixture.
  host.RemovePart(caption);
  host.RemovePart(bottom);
}

TEST_F(Parts, AHandlerThatPassesLetsTheNextPartTry) {
  RecordingHandler passes(&host, false), takes(&host, true);
  caption->SetPartHandler(&passes);
  bottom->SetPartHandler(&takes);
  host.AddPart(caption);
  host.AddPart(bottom);
  // RecordingHandler does not override OnTimer, so the timer leaves no trace in either log.
  // Message 11025 appears in both, because the first handler logs it and then reports it as not
  // handled.
  SendMessageW(host.m_hWnd, WM_TIMER, 7, 0);  // OnTimer passes by default
  SendMessageW(host.m_hWnd, 11025, 0, 0);
  EXPECT_EQ(passes.calls, (std::vector<std::string>{"init", "message 11025"}));
  EXPECT_EQ(takes.calls, (std::vector<std::string>{"init", "message 11025"}));
  host.RemovePart(caption);
  host.RemovePart(bottom);
}

TEST_F(Parts, ModeZeroDragsTheElementAndNotTheWindow) {
  auto* el = host.FindChildByName2<SCaptionEx>(u"wnd_bkgnd");
  ASSERT_NE(el, nullptr);
  el->SetMode(0);
  RECT before{};
  GetWindowRect(host.m_hWnd, &before);
  uitest::PostMouse(host.m_hWnd, WM_MOUSEMOVE, 0, POINT{110, 110});
  uitest::PostMouse(host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, POINT{110, 110});
  // The pointer moves by 30 and 15 from the press, so the element goes from 100,100 to 130,115.
  // The messages are posted, so nothing has happened until PumpPending runs.
  uitest::PostMouse(host.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{140, 125});
  uitest::PostMouse(host.m_hWnd, WM_LBUTTONUP, 0, POINT{140, 125});
  testsupport::PumpPending();
  RECT after{};
  GetWindowRect(host.m_hWnd, &after);
  EXPECT_EQ(el->GetWindowRect().left, 130);
  EXPECT_EQ(el->GetWindowRect().top, 115);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  // Another mode takes the presses and does nothing.
  el->SetMode(2);
  // The press lies inside the element at its new place, 130 to 180 across and 115 to 165 down, so
  // a mode that dragged would move it by 25.
  uitest::PostMouse(host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, POINT{135, 120});
  uitest::PostMouse(host.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{160, 150});
  uitest::PostMouse(host.m_hWnd, WM_LBUTTONUP, 0, POINT{160, 150});
  testsupport::PumpPending();
  EXPECT_EQ(el->GetWindowRect().left, 130);
}

}  // namespace
