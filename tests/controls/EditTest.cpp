/*
 * Checks how text edits answer typing, input methods, mouse, clipboard, undo and repainting inside
 * a real host window. A fixture builds a fresh window from one layout for each test and records
 * the edit behind every change notification, so a test can assert the resulting text and also how
 * many edits produced it. The tests act through small input helpers and then read text, selection,
 * caret rectangle or scroll offset back from the edit. Helpers that yield a screen point depend on
 * the current layout and scroll, so a point is taken just before it is used.
 */
#include <windows.h>

#include <imm.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/helpers/EditHelpers.h"
#include "controls/widgets/Registration.h"
#include "controls/widgets/SCtrlEditEx.h"
#include "platform/kit/Clipboard.h"
#include "platform/kit/SEdit.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/RecordingRenderTarget.h"
#include "platform/kit/Screenshot.h"
#include "tests/support/kit/KitTestEnv.h"
#include "tests/support/kit/UiDriver.h"
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

namespace {

// Six edits that do not overlap, so a click on one cannot land on another. The names are looked up
// again in SetUp, and several attributes are the numbers the tests count on: five units for
// ed_num, three for ed_short, and the two text colours of ed_ex.
const char* kEdits =
    "<edit name='ed_plain' pos='10,10' size='220,26' colorBorder='#999999' cueText='请输入姓名'/>"
    "<edit name='ed_num' pos='10,46' size='220,26' colorBorder='#999999' number='1' maxLength='5'/>"
    "<edit name='ed_ro' pos='10,82' size='220,26' colorBorder='#999999' readOnly='1'>只读 文字</edit>"
    "<edit name='ed_multi' pos='250,10' size='200,98' colorBorder='#999999' multiLines='1'/>"
    "<edit2 name='ed_ex' pos='10,118' size='220,26' colorBorder='#cccccc' cueText='搜索联系人' accel='ctrl+q'"
    " colorText='#202020' colorTextDisable='#ff0000'/>"
    "<edit name='ed_short' pos='250,118' size='60,26' colorBorder='#999999' maxLength='3'/>";

// One window with the edits; typing goes through the thread's real input
// path (posted key messages, TranslateMessage, the host's routing).
class Edit : public ::testing::Test {
 protected:
  // Runs once before the first test. The controls and the layout must be registered by then,
  // because SetUp creates the window from the resource name "LAYOUT:edits", which matches the type
  // and name given here.
  static void SetUpTestSuite() {
    RegisterProgramControls(kittest::App());
    kittest::AddXml(u"LAYOUT", u"edits", kittest::HostLayout("size='470,160'", "colorBkgnd='#ffffff'", kEdits));
  }
  void SetUp() override {
    host = std::make_unique<kit::SHostWnd>(u"LAYOUT:edits");
    // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown.
    ASSERT_NE(host->Create(), nullptr);
    host->ShowWindow(SW_SHOWNOACTIVATE);
    testsupport::PumpPending();
    for (const char16_t* name : {u"ed_plain", u"ed_num", u"ed_ro", u"ed_multi", u"ed_ex", u"ed_short"}) {
      auto* e = host->FindChildByName2<kit::SEdit>(name);
      ASSERT_NE(e, nullptr) << testsupport::ToUtf8(name);
      // Each handler captures its own edit, so a notification is credited to the edit it was
      // subscribed on. The id is checked before the cast to the notification type is used.
      e->subscribeEvent(kit::EVT_RE_NOTIFY, [this, e](kit::EventArgs* a) {
        EXPECT_EQ(a->id, 16000);
        EXPECT_EQ(kit::kEditNotifyChange, 768);
        if (static_cast<kit::EventRENotify*>(a)->iNotify == kit::kEditNotifyChange) changes.push_back(e);
        return true;
      });
    }
  }
  void TearDown() override {
    // Ctrl and Shift are let go first, so a test that stopped early cannot leave them held for the
    // next one.
    Modifiers(false, false);
    if (host) host->DestroyWindow();
    testsupport::PumpPending();
  }
  kit::SEdit* Ed(const char16_t* name) { return host->FindChildByName2<kit::SEdit>(name); }
  // Counts the entries for one edit; the pointers are compared for identity and not followed.
  int Changes(kit::SEdit* e) const { return int(std::count(changes.begin(), changes.end(), e)); }

  void Post(UINT msg, WPARAM wp, LPARAM lp) { PostMessageW(host->m_hWnd, msg, wp, lp); }
  void Mouse(UINT msg, POINT pt, WPARAM flags = 0) { uitest::PostMouse(host->m_hWnd, msg, flags, pt); }
  void Click(POINT pt, WPARAM flags = 0) { uitest::ClickAt(host->m_hWnd, pt, flags); }
  void DoubleClick(POINT pt) { uitest::DoubleClickAt(host->m_hWnd, pt); }
  // A click near the left or right end of an edit's text area.
  POINT Start(kit::SEdit* e) {
    // Four pixels inside the left edge and halfway down, so the click falls within the control but
    // before nearly all of its text.
    kit::CRect rc = e->GetWindowRect();
    return POINT{rc.left + 4, (rc.top + rc.bottom) / 2};
  }
  POINT End(kit::SEdit* e) {
    kit::CRect rc = e->GetWindowRect();
    return POINT{rc.right - 5, (rc.top + rc.bottom) / 2};
  }
  // Where the caret would stand before text position pos.
  POINT At(kit::SEdit* e, int pos) {
    // The place is measured by moving the selection to pos, reading the caret rectangle and
    // putting the old selection back. Without the restore, a Shift+click aimed with this helper
    // would extend from pos instead of from the earlier anchor.
    int s, t;
    e->GetSel(s, t);
    e->SetSel(pos, pos);
    kit::CRect c = e->GetCaretRect();
    e->SetSel(s, t);
    return POINT{c.left, (c.top + c.bottom) / 2};
  }

  static void Modifiers(bool ctrl, bool shift) { uitest::SetModifiers(ctrl, shift); }
  void Key(UINT vk, bool ctrl = false, bool shift = false) { uitest::PressKey(host->m_hWnd, vk, shift, ctrl); }
  // Typed on the keyboard: key presses that TranslateMessage turns into text.
  void TypeKeys(const std::u16string& text) {
    for (char16_t c : text) {
      // The low byte is the virtual key and bit 0 of the high byte means Shift, so 'A' becomes the
      // A key with Shift held. A result of -1 means the current layout has no key for the
      // character; such text has to go through Chars instead.
      SHORT v = VkKeyScanW(c);
      ASSERT_NE(v, -1);
      Key(LOBYTE(v), false, (HIBYTE(v) & 1) != 0);
    }
  }
  // Characters as the input method or another keyboard layout sends them.
  void Chars(const std::u16string& text, UINT msg = WM_CHAR) { uitest::TypeText(host->m_hWnd, text, msg); }

  // Rebuilt for each test, so text, undo state and focus do not carry over.
  std::unique_ptr<kit::SHostWnd> host;
  // One entry per change notification, in order of arrival. A test may clear it to leave its own
  // preparation out of the count.
  std::vector<kit::SEdit*> changes;
};

TEST_F(Edit, TypedAsciiChineseAndSurrogatePairsEachChangeOnce) {
  kit::SEdit* e = Ed(u"ed_plain");
  EXPECT_TRUE(e->ShowsCue());
  Click(Start(e));
  EXPECT_TRUE(e->IsFocused());
  EXPECT_FALSE(e->ShowsCue());
  TypeKeys(u"Ab c1");
  EXPECT_EQ(e->GetWindowText(), u"Ab c1");
  Chars(u"张");
  Chars(u"三", WM_IME_CHAR);
  Chars(u"\U0001F600");  // high, then low surrogate
  EXPECT_EQ(e->GetWindowText(), u"Ab c1张三\U0001F600");
  // Five typed keys, two Chinese characters and one surrogate pair make eight changes: the pair
  // counts once although it came in two messages. The caret is at 9 because positions count UTF-16
  // units, 5 + 2 + 2.
  EXPECT_EQ(Changes(e), 8);
  EXPECT_EQ(e->GetCaretPos(), 9);
  // A low surrogate alone is not text; Backspace takes the pair at once.
  Chars(std::u16string(1, char16_t(0xDE00)));
  // The emoji goes as a whole, which leaves the caret at 7. Two steps left put it at 5, between
  // "1" and "张", so Delete takes "张" and Backspace then takes "1". That is three more changes, 11
  // in all, and the lone surrogate added none.
  Key(VK_BACK);
  EXPECT_EQ(e->GetWindowText(), u"Ab c1张三");
  Key(VK_LEFT);
  Key(VK_LEFT);
  Key(VK_DELETE);
  EXPECT_EQ(e->GetWindowText(), u"Ab c1三");
  Key(VK_BACK);
  EXPECT_EQ(e->GetWindowText(), u"Ab c三");
  EXPECT_EQ(Changes(e), 11);
  // Ctrl+letters and Enter are no text in a single line.
  Key('Q', true);
  Key(VK_RETURN);
  EXPECT_EQ(e->GetWindowText(), u"Ab c三");
  EXPECT_EQ(Changes(e), 11);
}

TEST_F(Edit, FinishedInputMethodTextArrivesOnceAsOneChange) {
  kit::SEdit* e = Ed(u"ed_plain");
  Click(Start(e));
  HIMC imc = ImmGetContext(host->m_hWnd);
  ASSERT_NE(imc, nullptr);
  std::u16string word = u"联系人";
  // Finishing a composition makes the input method send the result.
  ASSERT_TRUE(ImmSetCompositionStringW(imc, SCS_SETSTR, word.data(), DWORD(word.size() * 2), nullptr, 0));
  testsupport::PumpPending();
  // The composition window stands at the caret.
  COMPOSITIONFORM form{};
  // Read while the composition is still open, before CPS_COMPLETE ends it.
  ASSERT_TRUE(ImmGetCompositionWindow(imc, &form));
  kit::CRect caret = e->GetCaretRect();
  EXPECT_EQ(form.ptCurrentPos.x, caret.left);
  EXPECT_EQ(form.ptCurrentPos.y, caret.top);
  ASSERT_TRUE(ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  ImmReleaseContext(host->m_hWnd, imc);
  // The result may arrive some time after the notify call, so this waits up to two seconds for the
  // first text. The further pump lets a second delivery of the same text show up, which would
  // break both the text and the count of one.
  testsupport::PumpUntil([&] { return !e->GetWindowText().empty(); }, 2000);
  testsupport::PumpPending();
  EXPECT_EQ(e->GetWindowText(), u"联系人");
  EXPECT_EQ(Changes(e), 1);
}

TEST_F(Edit, NumberOnlyRefusesOtherCharactersAndKeepsTheMaximumLength) {
  kit::SEdit* e = Ed(u"ed_num");
  Click(Start(e));
  TypeKeys(u"12a3");
  Chars(u"四");
  EXPECT_EQ(e->GetWindowText(), u"123");
  // Only the three digits count; a refused character raises no notification. Of the next four
  // digits, "4" and "5" fit and "6" and "7" do not, which gives five.
  EXPECT_EQ(Changes(e), 3);
  TypeKeys(u"4567");
  EXPECT_EQ(e->GetWindowText(), u"12345");
  EXPECT_EQ(Changes(e), 5);
  // Pasting: refused when full, refused with any non-digit, cut to fit.
  ASSERT_TRUE(kit::SetClipboardText(host->m_hWnd, u"99"));
  Key('V', true);
  EXPECT_EQ(e->GetWindowText(), u"12345");
  // With everything selected the paste has room, so the refusal of "7x8" comes from the letter and
  // not from the length limit.
  Key('A', true);
  ASSERT_TRUE(kit::SetClipboardText(host->m_hWnd, u"7x8"));
  Key('V', true);
  EXPECT_EQ(e->GetWindowText(), u"12345");
  int s, t;
  e->GetSel(s, t);
  EXPECT_EQ(s, 0);  // a refused paste keeps the selection
  EXPECT_EQ(t, 5);
  ASSERT_TRUE(kit::SetClipboardText(host->m_hWnd, u"9876543"));
  Key('V', true);
  EXPECT_EQ(e->GetWindowText(), u"98765");
  // The two refused pastes add nothing, and the accepted one replaces five characters as a single
  // change.
  EXPECT_EQ(Changes(e), 6);
}

TEST_F(Edit, MaximumLengthNeverSplitsASurrogatePair) {
  kit::SEdit* e = Ed(u"ed_short");  // three units
  Click(Start(e));
  // The pair needs two units but only one is left after "ab", so it is refused whole. After
  // Backspace, "a" plus the pair fills exactly three units and the "x" is refused.
  Chars(u"ab\U0001F600");
  EXPECT_EQ(e->GetWindowText(), u"ab");
  Key(VK_BACK);
  Chars(u"\U0001F600x");
  EXPECT_EQ(e->GetWindowText(), u"a\U0001F600");
  EXPECT_EQ(Changes(e), 2 + 1 + 1);
}

TEST_F(Edit, SelectionByMouseKeysAndWordThenReplace) {
  kit::SEdit* e = Ed(u"ed_plain");
  Click(Start(e));
  TypeKeys(u"hello big world");
  // Drops the fifteen changes made by typing the sample text, so the final count covers only the
  // edits below.
  changes.clear();
  // A double click selects the word under the pointer.
  DoubleClick(At(e, 7));
  EXPECT_EQ(e->GetSelText(), u"big");
  TypeKeys(u"x");
  EXPECT_EQ(e->GetWindowText(), u"hello x world");
  // Shift+Left twice from the end, then Delete.
  Key(VK_END);
  Key(VK_LEFT, false, true);
  Key(VK_LEFT, false, true);
  EXPECT_EQ(e->GetSelText(), u"ld");
  Key(VK_DELETE);
  EXPECT_EQ(e->GetWindowText(), u"hello x wor");
  // Ctrl+Shift+Left takes a word.
  Key(VK_LEFT, true, true);
  EXPECT_EQ(e->GetSelText(), u"wor");
  // A drag from the start to inside the text selects what it passes.
  POINT from = At(e, 0), to = At(e, 5);
  Mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, POINT{(from.x + to.x) / 2, from.y}, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, to);
  testsupport::PumpPending();
  EXPECT_EQ(e->GetSelText(), u"hello");
  // Shift+click extends from the anchor.
  Click(At(e, 7), MK_SHIFT);
  EXPECT_EQ(e->GetSelText(), u"hello x");
  Chars(u"你好");
  EXPECT_EQ(e->GetWindowText(), u"你好 wor");
  Key('A', true);
  EXPECT_EQ(e->GetSelText(), u"你好 wor");
  Key(VK_BACK);
  EXPECT_EQ(e->GetWindowText(), u"");
  // The "x" over "big", the Delete, two typed characters and the last Backspace. Replacing a
  // selection by typing is one change, not a deletion followed by an insertion.
  EXPECT_EQ(Changes(e), 5);
  EXPECT_FALSE(e->ShowsCue());  // still focused
  Click(Start(Ed(u"ed_num")));
  EXPECT_TRUE(e->ShowsCue());
}

TEST_F(Edit, CutCopyAndPasteGoThroughTheClipboard) {
  kit::SEdit* e = Ed(u"ed_plain");
  Click(Start(e));
  TypeKeys(u"abc");
  Key('A', true);
  Key('X', true);
  EXPECT_EQ(e->GetWindowText(), u"");
  std::u16string clip;
  ASSERT_TRUE(kit::GetClipboardText(host->m_hWnd, clip));
  EXPECT_EQ(clip, u"abc");
  Key('V', true);
  Key('V', true);
  EXPECT_EQ(e->GetWindowText(), u"abcabc");
  // A single line takes the first line of a pasted text.
  ASSERT_TRUE(kit::SetClipboardText(host->m_hWnd, u"甲\r\n乙"));
  // Shift+Insert pastes and Ctrl+Insert copies, the older equivalents of Ctrl+V and Ctrl+C.
  Key(VK_INSERT, false, true);
  EXPECT_EQ(e->GetWindowText(), u"abcabc甲");
  Key(VK_HOME, false, true);
  Key(VK_INSERT, true);
  ASSERT_TRUE(kit::GetClipboardText(host->m_hWnd, clip));
  EXPECT_EQ(clip, u"abcabc甲");
  // Three typed letters, one cut, two pastes and the one-line paste; copying and selecting add
  // nothing.
  EXPECT_EQ(Changes(e), 3 + 1 + 2 + 1);
}

TEST_F(Edit, UndoTakesBackATypedRunOrOneEditAndRedoes) {
  kit::SEdit* e = Ed(u"ed_plain");
  Click(Start(e));
  TypeKeys(u"abc");
  Key(VK_LEFT);
  TypeKeys(u"xy");  // a new run after the caret moved
  EXPECT_EQ(e->GetWindowText(), u"abxyc");
  Key('Z', true);
  EXPECT_EQ(e->GetWindowText(), u"abc");
  EXPECT_EQ(e->GetCaretPos(), 2);
  // A second Ctrl+Z puts "xy" back instead of going on to take "abc" away: the key swaps between
  // the states before and after the latest step.
  Key('Z', true);
  EXPECT_EQ(e->GetWindowText(), u"abxyc");
  Key(VK_BACK);
  Key('Z', true);
  EXPECT_EQ(e->GetWindowText(), u"abxyc");
  // Five typed letters, the undo, the redo, the Backspace and its undo. Each undo or redo is one
  // change, however many characters it moves.
  EXPECT_EQ(Changes(e), 3 + 2 + 1 + 1 + 1 + 1);
  // Text set by the program discards the undo step, so Ctrl+Z cannot bring back what the user
  // typed into the earlier content.
  e->SetWindowText(u"program");
  EXPECT_FALSE(e->CanUndo());
  Key('Z', true);
  EXPECT_EQ(e->GetWindowText(), u"program");
}

TEST_F(Edit, ReadOnlyTakesNoInputButCopies) {
  kit::SEdit* e = Ed(u"ed_ro");
  EXPECT_EQ(e->GetWindowText(), u"只读 文字");
  Click(End(e));
  EXPECT_TRUE(e->IsFocused());
  TypeKeys(u"ab");
  Chars(u"中", WM_IME_CHAR);
  Key(VK_BACK);
  Key(VK_HOME);
  Key(VK_DELETE);
  // Text is put on the clipboard first, so that Ctrl+V has something to insert and the unchanged
  // text proves a refusal.
  ASSERT_TRUE(kit::SetClipboardText(host->m_hWnd, u"pasted"));
  Key('V', true);
  Key('A', true);
  Key('X', true);
  Key('Z', true);
  EXPECT_EQ(e->GetWindowText(), u"只读 文字");
  EXPECT_EQ(Changes(e), 0);
  // The selection made by Ctrl+A above is still in place, as the refused cut and undo did not
  // disturb it.
  Key('C', true);
  std::u16string clip;
  ASSERT_TRUE(kit::GetClipboardText(host->m_hWnd, clip));
  EXPECT_EQ(clip, u"只读 文字");
}

TEST_F(Edit, ProgrammaticTextChangesOnlyWhenItDiffers) {
  kit::SEdit* e = Ed(u"ed_plain");
  e->SetWindowText(u"abcdef");
  e->SetWindowText(u"abcdef");
  EXPECT_EQ(Changes(e), 1);
  EXPECT_EQ(e->GetCaretPos(), 0);
  e->SetSel(2, 5);
  SetEditTextKeepCaret(e, u"abcdefgh");  // selection kept
  int s, t;
  e->GetSel(s, t);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(t, 5);
  // The selection 2..5 no longer fits three units, so its end moves to 3 while its start stays at
  // 2.
  SetEditTextKeepCaret(e, u"abc");  // clamped to the new end
  e->GetSel(s, t);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(t, 3);
  SetEditTextKeepCaret(e, u"abc");
  // One for "abcdef", one for "abcdefgh" and one for "abc"; the repeated calls with equal text are
  // silent.
  EXPECT_EQ(Changes(e), 3);
  // Never inside a pair.
  e->SetWindowText(u"a\U0001F600b");
  // The four units are "a", the two surrogates and "b", so 4 is the end. Dropping "b" brings the
  // caret to 3, just after the pair. Position 2 would fall between the surrogates and is moved
  // back to 1.
  e->SetSel(4, 4);
  SetEditTextKeepCaret(e, u"a\U0001F600");
  e->GetSel(s, t);
  EXPECT_EQ(s, 3);
  e->SetSel(2, 2);
  e->GetSel(s, t);
  EXPECT_EQ(s, 1);
}

TEST_F(Edit, MultiLineTakesEnterWrapsAndMovesByLine) {
  kit::SEdit* e = Ed(u"ed_multi");
  Click(Start(e));
  TypeKeys(u"line1");
  Key(VK_RETURN);
  TypeKeys(u"line2");
  EXPECT_EQ(e->GetWindowText(), u"line1\r\nline2");
  // The top of the second line, kept as the reference for the wrapping check further down.
  int lineTop = e->GetCaretRect().top;
  // Going up from the end of "line2" keeps the column and lands at 5, before the CR LF. Shift+Down
  // then selects back to the end, both break characters included.
  Key(VK_UP);
  EXPECT_EQ(e->GetCaretPos(), 5);
  EXPECT_LT(e->GetCaretRect().top, lineTop);
  Key(VK_DOWN, false, true);
  EXPECT_EQ(e->GetSelText(), u"\r\nline2");
  // Backspace over the line break takes CR LF at once.
  Key(VK_HOME);
  Key(VK_BACK);
  EXPECT_EQ(e->GetWindowText(), u"line1line2");
  // A long paragraph wraps: the caret at its end is lines below the start.
  Key(VK_END, true);
  std::u16string tail = u" 张三 李四 王五 赵六 孙七 周八 吴九 郑十 冯十一 陈十二 褚十三 卫十四";
  Chars(tail);
  EXPECT_GT(e->GetCaretRect().top, lineTop + 10);
  // Eleven for the two lines with Enter as one, one for the joined break, and one for each unit of
  // the tail.
  EXPECT_EQ(Changes(e), 11 + 1 + int(tail.size()));
  // End on a wrapped line stays at that line's end, not the next start.
  Key(VK_HOME, true);
  kit::CRect first = e->GetCaretRect();
  Key(VK_END);
  EXPECT_EQ(e->GetCaretRect().top, first.top);
  EXPECT_GT(e->GetCaretRect().left, e->GetWindowRect().right - 40);
  int endOfFirst = e->GetCaretPos();
  // At a wrap, the end of one line and the start of the next share a text position. Comparing both
  // the position and the caret's top after Down and Up shows that the edit also remembers which of
  // the two lines the caret belongs to.
  Key(VK_DOWN);
  Key(VK_UP);
  EXPECT_EQ(e->GetCaretRect().top, first.top);
  EXPECT_EQ(e->GetCaretPos(), endOfFirst);
}

TEST_F(Edit, SingleLineScrollsToKeepTheCaretInSight) {
  kit::SEdit* e = Ed(u"ed_plain");
  Click(Start(e));
  Chars(u"0123456789 一二三四五六七八九十 abcdefghijklmnopqrstuvwxyz 甲乙丙丁戊己庚辛壬癸");
  kit::CRect box = e->GetWindowRect(), caret = e->GetCaretRect();
  EXPECT_GT(e->GetScrollX(), 0);
  EXPECT_TRUE(box.Contains(POINT{caret.left, caret.top}));
  kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"edit_scrolled.png"));
  Key(VK_HOME);
  EXPECT_EQ(e->GetScrollX(), 0);
  // A disabled edit takes nothing, even with the focus.
  e->EnableWindow(false);
  Chars(u"x");
  Key(VK_DELETE);
  // The string has 59 units, one change each; scrolling, Home and the two inputs to the disabled
  // edit add none.
  EXPECT_EQ(Changes(e), 59);
}

TEST_F(Edit, ProgramEditReportsEditingAndDropsFocusOnAPressOutside) {
  auto* ex = host->FindChildByName2<SCtrlEditEx>(u"ed_ex");
  ASSERT_NE(ex, nullptr);
  std::vector<bool> states;
  ex->subscribeEvent(EVT_EDIT_STATE_CHANGED, [&](kit::EventArgs* e) {
    EXPECT_EQ(e->id, 10000011);
    // Handlers run during the call that causes the change, so the list holds the transitions in
    // order for the comparison at the end.
    states.push_back(static_cast<SEvtEditStateChanged*>(e)->bEditing);
    return true;
  });
  EXPECT_TRUE(ex->ShowsCue());
  kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"edit_cue.png"));
  EXPECT_EQ(ex->GetAccelerator(), 0u);  // only while editing
  Click(Start(ex));
  EXPECT_TRUE(ex->IsEditing());
  EXPECT_TRUE(ex->IsChecked());
  EXPECT_EQ(ex->GetAccelerator(), kit::ParseAccelerator(u"ctrl+q"));
  // The edit is a filter on the message loop only while it is being edited; that is how it learns
  // of presses meant for other controls.
  EXPECT_TRUE(kittest::App().GetMsgLoop()->HasMessageFilter(ex));
  Chars(u"王小明 13800138000");
  // The message loop's presses: inside keeps the focus, outside drops it.
  auto press = [&](POINT pt) {
    MSG msg{host->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y)};
    EXPECT_FALSE(ex->PreTranslateMessage(&msg));  // never consumed
  };
  press(Start(ex));
  EXPECT_TRUE(ex->IsFocused());
  // Inside the 470 by 160 window but clear of all the edits, so focus is lost because of the press
  // itself and not because another edit took it.
  press(POINT{460, 150});
  EXPECT_FALSE(ex->IsFocused());
  EXPECT_FALSE(ex->IsChecked());
  EXPECT_FALSE(kittest::App().GetMsgLoop()->HasMessageFilter(ex));
  // The accelerator ends editing too.
  Click(Start(ex));
  EXPECT_TRUE(ex->OnAcceleratorPressed());
  EXPECT_FALSE(ex->IsFocused());
  // Two full rounds of editing, one ended by the outside press and one by the accelerator, without
  // a repeated state in between.
  EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
  kit::SaveWindowScreenshot(*host, testsupport::ScreenshotPath(u"edit_typed.png"));
}

// A focused edit draws its caret; a read-only one never does.
TEST_F(Edit, AReadOnlyEditShowsNoCaret) {
  for (const char16_t* name : {u"ed_plain", u"ed_ro"}) {
    kit::SEdit* e = Ed(name);
    Click(Start(e));
    ASSERT_TRUE(e->IsFocused());
    // Painting into a recording target turns each drawing call into text, so the caret can be
    // looked for without reading pixels.
    kit::SRecordingRenderTarget rt(480, 200);
    e->OnPaint(&rt);
    std::string caret = "FillRect " + kit::SRecordingRenderTarget::Describe(e->GetCaretRect());
    bool drawn = false;
    // Only the start of the call is compared, so whatever is recorded after the rectangle does not
    // matter.
    for (const std::string& call : rt.Calls()) drawn |= call.rfind(caret, 0) == 0;
    EXPECT_EQ(drawn, !e->IsReadOnly()) << testsupport::ToUtf8(name);
  }
}

TEST_F(Edit, DisabledProgramEditDrawsItsDisabledColourAtSevenTenths) {
  auto* ex = host->FindChildByName2<SCtrlEditEx>(u"ed_ex");
  ASSERT_NE(ex, nullptr);
  kit::SRecordingRenderTarget rt(10, 10);
  // Calling BeforePaint alone is enough, since the test reads the text colour left on the target
  // and not any drawn text.
  ex->BeforePaint(&rt);
  EXPECT_EQ(rt.GetTextColor(), (kit::SColor{0x20, 0x20, 0x20, 255}));
  ex->EnableWindow(false);
  ex->BeforePaint(&rt);
  // The alpha is 255 × 0.7 = 178.5, cut down to 178.
  EXPECT_EQ(rt.GetTextColor(), (kit::SColor{0xff, 0, 0, 178}));
  ex->SetAttribute(u"colorTextDisable", u"#00ff0080");
  ex->BeforePaint(&rt);
  // The factor applies to the alpha the colour already has: 0x80 is 128, and 128 × 0.7 = 89.6
  // becomes 89.
  EXPECT_EQ(rt.GetTextColor(), (kit::SColor{0, 0xff, 0, 89}));
}

}  // namespace
