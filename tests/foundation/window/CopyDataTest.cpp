/*
 * Sends WM_COPYDATA records to real windows and checks which ones are accepted and what arrives.
 * Receiver passes each such message to ReceiveCopyData, keeps the id and script of an accepted
 * record and answers 1, or 0 for a refused one, and SendCopyData turns that answer into its
 * result. The sends come from the same thread, a worker thread, a second process and hand-made
 * blocks with wrong headers. SendMessageW returns only after the handler has run, so the tests can
 * read the kept fields straight after a same-thread send.
 */
#include "foundation/window/CopyData.h"

#include <atomic>
#include <string>

#include "foundation/base/Win32Thread.h"
#include "foundation/text/FormatString.h"
#include "tests/foundation/window/WindowTestUtil.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// A receiver that keeps the script of every record it accepts.
class Receiver {
 public:
  // The handler captures this, so a Receiver must stay where it was built. The window is the last
  // member, so the fields the handler writes exist before it and outlive it.
  Receiver() : window_(u"ZavroCopyDataReceiver", u"receiver") {
    window_.SetHandler([this](UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
      if (msg != WM_COPYDATA) return false;
      // Refused messages are counted too, so a test can tell a refusal from a message that never
      // came.
      ++calls_;
      CopyDataRecord record;
      const bool accepted = ReceiveCopyData(wp, lp, record);
      if (accepted) {
        last_id_ = record.id;
        last_script_ = record.script;
      }
      result = accepted ? 1 : 0;
      return true;
    });
  }
  HWND hwnd() const { return window_.hwnd(); }
  // Sends a hand-made block from this thread, as if from the receiver itself.
  LRESULT SendBlock(const void* bytes, DWORD size) const {
    // The structure's data pointer is not const, hence the cast. The size is the caller's, so a
    // test can claim any number of bytes.
    COPYDATASTRUCT data = {0, size, const_cast<void*>(bytes)};
    return SendMessageW(hwnd(), WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd()), reinterpret_cast<LPARAM>(&data));
  }
  int calls_ = 0;
  int32_t last_id_ = 0;
  std::u16string last_script_;

 private:
  windowtest::TopWindow window_;
};

TEST(CopyDataTest, FreshRecord) {
  const CopyDataRecord record;
  EXPECT_EQ(record.id, -1);
  EXPECT_EQ(record.script, u"");
  const CopyDataRecord made = MakeScriptRecord(kCopyDataAdvertScript, u"run()");
  EXPECT_EQ(made.id, 20002);
  EXPECT_EQ(made.script, u"run()");
}

TEST(CopyDataTest, SameThreadSendIsAccepted) {
  Receiver receiver;
  const std::u16string script = u"showAd('首页')";
  EXPECT_TRUE(SendCopyData(MakeScriptRecord(kCopyDataCaptionScript, script), receiver.hwnd(), receiver.hwnd()));
  EXPECT_EQ(receiver.last_id_, kCopyDataCaptionScript);
  EXPECT_EQ(receiver.last_script_, script);
  // An empty script is a valid record: it is accepted and replaces the script kept from the send
  // before.
  EXPECT_TRUE(SendCopyData(MakeScriptRecord(kCopyDataCaptionScript, u""), receiver.hwnd(), receiver.hwnd()));
  EXPECT_EQ(receiver.last_script_, u"");
  EXPECT_FALSE(SendCopyData(CopyDataRecord(), nullptr, receiver.hwnd()));
}

// The message is delivered and handled here, so the false result shows that SendCopyData reports
// the receiver's answer and not mere delivery.
TEST(CopyDataTest, ReceiverAnsweringZeroIsFailure) {
  windowtest::TopWindow window(u"ZavroCopyDataRefuser", u"refuser");
  window.SetHandler([](UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != WM_COPYDATA) return false;
    result = 0;
    return true;
  });
  EXPECT_FALSE(SendCopyData(CopyDataRecord(), window.hwnd(), window.hwnd()));
}

TEST(CopyDataTest, LongScriptFromAWorkerThreadArrivesWhole) {
  Receiver receiver;
  // -1 means that no answer has come yet, and the worker stores 0 or 1.
  std::atomic<int> answer{-1};
  const HWND target = receiver.hwnd();
  std::u16string script = u"adStatus('";
  // Adds 4000 characters, which makes 4012 with the text around them.
  for (int i = 0; i < 2000; ++i) script += u"状态";
  script += u"')";
  // The thread uses answer and script by reference, so it must be joined before they go out of
  // scope.
  HANDLE thread = StartWin32Thread([&answer, &script, target] {
    answer = SendCopyData(MakeScriptRecord(kCopyDataAdvertScript, script), target, target) ? 1 : 0;
  });
  ASSERT_NE(thread, nullptr);
  // A send from another thread is handled only while this thread processes messages. Joining first
  // would leave the worker waiting for this window and this thread waiting for the worker.
  EXPECT_TRUE(testsupport::PumpUntil([&answer] { return answer.load() != -1; }));
  JoinAndCloseThread(thread);
  EXPECT_EQ(answer.load(), 1);
  EXPECT_EQ(receiver.last_id_, kCopyDataAdvertScript);
  EXPECT_EQ(receiver.last_script_, script);
}

TEST(CopyDataTest, RecordsFromAnotherProcessAreRefused) {
  Receiver receiver;
  const HWND target = receiver.hwnd();
  // The window handle travels as decimal text, which the second program turns back into a handle.
  const std::u16string arguments = FormatString(u"copydata %I64i", static_cast<int64_t>(reinterpret_cast<INT_PTR>(target)));
  // The second program sends from its own window, with none and naming
  // the receiver itself as the sender.
  EXPECT_EQ(windowtest::RunSecondProgram(arguments), 0);
  // All three sends reached the handler, so the exit code 0 means refused and not undelivered. The
  // count is read at once, so the messages must be handled while RunSecondProgram waits.
  EXPECT_EQ(receiver.calls_, 3);
  EXPECT_EQ(receiver.last_script_, u"");
}

TEST(CopyDataTest, BlocksThatDoNotMatchTheirHeaderAreRefused) {
  Receiver receiver;
  // The text follows the header directly, as in a real record. The sizes must match exactly, so
  // padding after the text would make even the good block fail.
  struct Block {
    CopyDataHeader header;
    char16_t text[4];
  };
  const Block block{MakeCopyDataHeader(kCopyDataCaptionScript, 4), {u'a', u'b', u'c', u'd'}};
  EXPECT_EQ(receiver.SendBlock(&block, sizeof block), 1);
  EXPECT_EQ(receiver.last_script_, u"abcd");
  // Cleared after the good block, so that the empty checks below prove that no refused block was
  // kept.
  receiver.last_script_.clear();
  const Block longer{MakeCopyDataHeader(kCopyDataCaptionScript, 5), {u'a', u'b', u'c', u'd'}};
  const Block shorter{MakeCopyDataHeader(kCopyDataCaptionScript, 3), {u'a', u'b', u'c', u'd'}};
  // This many characters need 0x1FFFFFFFE bytes, which does not fit in 32 bits. A size worked out
  // in 32 bits would wrap.
  const Block huge{MakeCopyDataHeader(kCopyDataCaptionScript, 0xFFFFFFFFu), {u'a', u'b', u'c', u'd'}};
  Block keyless{{kCopyDataCaptionScript, 4, {}}, {u'a', u'b', u'c', u'd'}};
  Block wrongKey = block;
  // A single flipped bit in the key must be enough for a refusal.
  wrongKey.header.key[15] ^= 1;
  EXPECT_EQ(receiver.SendBlock(&longer, sizeof longer), 0);
  EXPECT_EQ(receiver.SendBlock(&shorter, sizeof shorter), 0);
  EXPECT_EQ(receiver.SendBlock(&huge, sizeof huge), 0);
  EXPECT_EQ(receiver.SendBlock(&keyless, sizeof keyless), 0);
  EXPECT_EQ(receiver.SendBlock(&wrongKey, sizeof wrongKey), 0);
  EXPECT_EQ(receiver.SendBlock(&block, sizeof block - 1), 0);            // half a character
  EXPECT_EQ(receiver.SendBlock(&block, sizeof(CopyDataHeader) - 1), 0);  // not even a header
  EXPECT_EQ(receiver.SendBlock(nullptr, 0), 0);
  EXPECT_EQ(receiver.last_script_, u"");

  // No sending window, or one that is not a window at all.
  COPYDATASTRUCT data = {0, sizeof block, const_cast<Block*>(&block)};
  // The same block was accepted above with the receiver as sender, so only the sender can be the
  // reason for the refusal.
  EXPECT_EQ(SendMessageW(receiver.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
  EXPECT_EQ(SendMessageW(receiver.hwnd(), WM_COPYDATA, 0x12345, reinterpret_cast<LPARAM>(&data)), 0);
  EXPECT_EQ(receiver.last_script_, u"");
}

}  // namespace
