// The advertising hook and its module loader, the partner module loader and
// the partner edition's review dialog, with the program brought up as the
// main window tests bring it up.
#include <string>
#include <vector>

#include "app/dialogs/partner/SDlgQmtoInviteComment.h"
#include "app/main/BLLAdvertiseUI.h"
#include "app/main/SPartBottom.h"
#include "names/WidgetNames.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/helpers/CjHookWndProc.h"
#include "controls/helpers/DrawHelpers.h"
#include "foundation/window/CopyData.h"
#include "platform/kit/Screenshot.h"
#include "platform/modules/include/ModuleTestHooks.h"
#include "services/modules/ModuleFile.h"
#include "services/qmto/QmtoExportMgr.h"
#include "tests/app/startup/MainDlgFixture.h"
#include "tests/platform/modules/ModuleTestUtil.h"

namespace {

struct ScriptCase {
  const char* name;
  std::u16string text, script;
};

class AdStatusScriptTest : public ::testing::TestWithParam<ScriptCase> {};

// Backslashes and quotes must both be escaped to keep the text inside the literal. For the input
// \' escaping the quote alone would give \\', an escaped backslash and then a quote that closes
// the string; the Backslash case expects \\\' instead.
TEST_P(AdStatusScriptTest, KeepsTheTextOneStringArgument) {
  EXPECT_EQ(CBLLAdvertiseUI::AdStatusScript(GetParam().text), GetParam().script);
}

// The Control case passes the length 4 because its literal holds a NUL: built from the pointer
// alone, the string would stop after the "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, AdStatusScriptTest,
    ::testing::Values(ScriptCase{"Plain", u"ok", u"adStatus('ok')"},
                      ScriptCase{"Apostrophe", u"it's", u"adStatus('it\\'s')"},
                      ScriptCase{"Backslash", u"a\\'); alert(1); ('", u"adStatus('a\\\\\\'); alert(1); (\\'')"},
                      ScriptCase{"Quote", u"say \"hi\"", u"adStatus('say \\\"hi\\\"')"},
                      ScriptCase{"LineEnds", u"a\r\nb\tc", u"adStatus('a\\r\\nb\\tc')"},
                      ScriptCase{"Control", std::u16string(u"a\0b\x1f", 4), u"adStatus('a\\u0000b\\u001f')"},
                      ScriptCase{"LineSeparators", u"a\u2028b\u2029", u"adStatus('a\\u2028b\\u2029')"},
                      ScriptCase{"Chinese", u"广告", u"adStatus('广告')"}),
    [](const auto& info) { return std::string(info.param.name); });

using AdvertiseTest = MainDlgTest;

// The module gets the raw text and the window receives the escaped script, so the text is escaped
// exactly once on the way; a second pass would also double the backslash.
TEST_F(AdvertiseTest, ModuleStatusReachesTheHostAsOneScriptRecord) {
  testsupport::LoadedModule promo(u"promo.dll");
  auto run = promo.Proc<RunAdStatusForTestingFn>("RunAdStatusForTesting");
  ASSERT_NE(run, nullptr);
  std::vector<CopyDataRecord> records;
  CjHookWndProc hook;
  hook.Hook(main->m_hWnd, [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    CopyDataRecord record;
    if (msg == WM_COPYDATA && ReceiveCopyData(wp, lp, record)) records.push_back(record);
    return 1;
  });
  EXPECT_TRUE(run(u"it's"));
  hook.Unhook();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, kCopyDataAdvertScript);
  EXPECT_EQ(records[0].script, u"adStatus('it\\'s')");
}

TEST_F(AdvertiseTest, HookRegistersAndAClickHandsTheUserIdFirst) {
  testsupport::LoadedModule promo(u"promo.dll");
  auto* bottom = static_cast<SPartBottom*>(main->GetBottomHandler());
  ASSERT_NE(bottom, nullptr);
  CBLLAdvertiseUI* hook = bottom->GetAdvertiseHook();
  EXPECT_EQ(hook->GetHostHwnd(), main->m_hWnd);
  EXPECT_EQ(static_cast<kit::SWindow*>(hook->GetAdView()), Find(names::WidgetNames.ui_ad));
  ASSERT_NE(hook->GetManager(), nullptr);
  // Drops the calls logged during start-up, so the exact comparison below sees just the user id
  // from OnAdClicked and the OnClick made directly after it.
  promo.Hooks()->ClearCalls();
  bottom->OnAdClicked(hook);
  hook->GetManager()->OnClick(u"a", u"b", u"c");
  const std::vector<std::u16string> calls = promo.Hooks()->Calls();
  EXPECT_EQ(calls, (std::vector<std::u16string>{u"Mgr.SetUserId()", u"Mgr.OnClick(a|b|c)"}));
}

struct LoaderFailureCase {
  const char* name;
  const char16_t* module;  // in the program's folder
  const char16_t* text;
};

class AdvertiseLoaderTest : public MainDlgTest, public ::testing::WithParamInterface<LoaderFailureCase> {};

// ScopedExitProcess catches the exit, so the constructor returns and GetManager can be checked for
// null. The code -1 arrives as the unsigned 4294967295, and comparing the whole vector also
// demands exactly one exit.
TEST_P(AdvertiseLoaderTest, MissingModuleOrExportEndsWithAFailureCode) {
  std::vector<UINT> exits;
  seams::ScopedExitProcess exit([&](UINT code) { exits.push_back(code); });
  CBLLAdvertiseMgrLoader::SetModulePathForTesting(ProgramFolderPath(GetParam().module));
  boxes.clear();
  {
    CBLLAdvertiseMgrLoader loader;
    EXPECT_EQ(loader.GetManager(), nullptr);
  }
  // The path is static and would reach later tests, so it is put back before the ASSERT, which
  // leaves the function on failure.
  CBLLAdvertiseMgrLoader::SetModulePathForTesting(u"");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, GetParam().text);
  EXPECT_EQ(boxes[0].caption, u"提示");
  EXPECT_EQ(exits, std::vector<UINT>{static_cast<UINT>(-1)});
}

// The cases stop at different steps: the first when the file cannot be loaded, the second after
// loading, when the export is looked up. The texts tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdvertiseLoaderTest,
    ::testing::Values(LoaderFailureCase{"NoModule", u"missing.dll", u"error:can't load adv,please reinstall"},
                      // qmto.dll has none of the advertising exports.
                      LoaderFailureCase{"NoExport", u"qmto.dll", u"error:can't get adv function,,please reinstall"}),
    [](const auto& info) { return std::string(info.param.name); });

// The module is held outside the inner scope so its call log can still be read after mgr's
// destructor has run. The whole log is compared, so a changed order or an extra call fails too.
TEST(QmtoExportMgr, UnloadShutsThePartnerDownThenFreesTheExport) {
  testsupport::LoadedModule qmto(u"qmto.dll");
  ASSERT_NE(qmto.Hooks(), nullptr);
  qmto.Hooks()->ClearCalls();
  {
    CQmtoExportMgr mgr;
    EXPECT_EQ(CQmtoExportMgr::GetInstancePtr(), &mgr);
    EXPECT_NE(mgr.GetExport(), nullptr);
  }
  EXPECT_EQ(CQmtoExportMgr::GetInstancePtr(), nullptr);
  EXPECT_EQ(qmto.Hooks()->Calls(),
            (std::vector<std::u16string>{u"GetExport()", u"GetExport()", u"GetPartnerService()", u"Shutdown()",
                                         u"FreeExport()"}));
}

TEST(QmtoExportMgr, MissingModuleEndsTheProcessWithMinusOne) {
  std::vector<UINT> exits;
  std::vector<std::u16string> texts;
  seams::ScopedExitProcess exit([&](UINT code) { exits.push_back(code); });
  seams::ScopedMessageBox box([&](HWND, const std::u16string& text, const std::u16string&, UINT) {
    texts.push_back(text);
    return IDOK;
  });
  CQmtoExportMgr::SetModulePathForTesting(ProgramFolderPath(u"missing.dll"));
  {
    CQmtoExportMgr mgr;
    EXPECT_EQ(mgr.GetExport(), nullptr);
  }
  CQmtoExportMgr::SetModulePathForTesting(u"");
  EXPECT_EQ(texts, std::vector<std::u16string>{u"can't load qmto"});
  EXPECT_EQ(exits, std::vector<UINT>{static_cast<UINT>(-1)});
}

// The growth is the width minus 195, held at 0 below that: 194 and 195 give 0, 196 gives 1 and 300
// gives 105.
TEST(InviteComment, WidensByTheWidthLessOneHundredNinetyFive) {
  const std::pair<int, int> cases[] = {{100, 0}, {194, 0}, {195, 0}, {196, 1}, {300, 105}};
  for (const auto& [width, grow] : cases) EXPECT_EQ(SDlgQmtoInviteComment::WideningFor(width), grow) << width;
}

class InviteCommentTest : public MainDlgTest {
 protected:
  void TearDown() override {
    // A test that stops early leaves its dialog open, so it is destroyed while the main window
    // still exists. The reset follows because a closed dialog makes GetInviteCommentDlg return
    // null, which would fail a later test.
    if (SDlgQmtoInviteComment* dlg = SDlgQmtoInviteComment::FindInviteCommentDlg()) dlg->DestroyWindow();
    SDlgQmtoInviteComment::ResetForTesting();
    MainDlgTest::TearDown();
  }
};

TEST_F(InviteCommentTest, FollowsItsOwnerAndIsGoneForTheRunOnceClosed) {
  SDlgQmtoInviteComment* dlg = SDlgQmtoInviteComment::GetInviteCommentDlg();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(SDlgQmtoInviteComment::GetInviteCommentDlg(), dlg);
  const std::u16string name = u"柏帆VCF转换器柏帆VCF转换器柏帆VCF转换器柏帆VCF";
  dlg->SetTexts(u"first", name);
  ASSERT_TRUE(dlg->CreateAndShow(main->m_hWnd));
  kit::SWindow* text = dlg->FindChildByName(names::WidgetNames.txt_tip1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetWindowText(), name);
  RECT rc;
  GetWindowRect(dlg->m_hWnd, &rc);
  // The width formula below holds only for a name at least 195 wide: 300 gives 448 + 105 = 553,
  // while 100 would add nothing. The check against kNameWidth makes sure the long name reaches the
  // widening case.
  const int width = MeasureWindowText(text, name).cx;
  EXPECT_GT(width, SDlgQmtoInviteComment::kNameWidth);
  EXPECT_EQ(rc.right - rc.left, 448 + width - 195);

  // Following starts before the move, and no messages are pumped between the move and the reading,
  // so the dialog has to be repositioned within the SetWindowPos call. With the owner's right and
  // bottom edges at 1000 and 700, the dialog's belong at 978 and 650.
  dlg->FollowOwner(main->m_hWnd);
  SetWindowPos(main->m_hWnd, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT owner, mine;
  GetWindowRect(main->m_hWnd, &owner);
  GetWindowRect(dlg->m_hWnd, &mine);
  EXPECT_EQ(mine.right, owner.right - 22);
  EXPECT_EQ(mine.bottom, owner.bottom - 50);
  dlg->UpdateLayout();
  EXPECT_TRUE(kit::SaveWindowScreenshot(*dlg, testsupport::ScreenshotPath(u"qmto_invite_comment.png")));

  kit::SWindow* close = dlg->FindChildByID(IDCLOSE);
  ASSERT_NE(close, nullptr);
  close->FireCommand();
  // The dialog is deleted by the time the pending messages are handled, so dlg, text and close
  // must not be used after this.
  testsupport::PumpPending();
  EXPECT_EQ(SDlgQmtoInviteComment::FindInviteCommentDlg(), nullptr);  // deleted itself
  EXPECT_EQ(SDlgQmtoInviteComment::GetInviteCommentDlg(), nullptr);
}

}  // namespace
