#include "foundation/window/CopyData.h"

#include <atomic>
#include <string>

#include "foundation/base/Win32Thread.h"
#include "foundation/text/FormatString.h"
#include "tests/foundation/window/WindowTestUtil.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// A receiver that runs the script of every record it accepts.
class Receiver {
 public:
  Receiver() : window_(u"ZavroCopyDataReceiver", u"receiver") {
    window_.SetHandler([this](UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
      if (msg != WM_COPYDATA) return false;
      ++calls_;
      const CopyDataRecord* record = ReceiveCopyData(lp);
      if (record && record->script) {
        last_id_ = record->id;
        last_script_ = record->script;
      }
      result = record ? 1 : 0;
      return true;
    });
  }
  HWND hwnd() const { return window_.hwnd(); }
  int calls_ = 0;
  int32_t last_id_ = 0;
  std::u16string last_script_;

 private:
  windowtest::TopWindow window_;
};

TEST(CopyDataTest, FreshRecord) {
  static_assert(sizeof(CopyDataRecord) == 4 + 520 + 4 + sizeof(void*), "id, text, pointer");
  const CopyDataRecord record;
  EXPECT_EQ(record.id, -1);
  EXPECT_EQ(record.script, nullptr);
  EXPECT_EQ(std::u16string(record.text), u"");
  const std::u16string script = u"run()";
  const CopyDataRecord made = MakeScriptRecord(kCopyDataAdvertScript, script);
  EXPECT_EQ(made.id, 20002);
  EXPECT_EQ(made.script, script.c_str());
}

TEST(CopyDataTest, SameThreadSendIsAccepted) {
  Receiver receiver;
  const std::u16string script = u"showAd('首页')";
  EXPECT_TRUE(SendCopyData(MakeScriptRecord(kCopyDataCaptionScript, script), receiver.hwnd(), 0));
  EXPECT_EQ(receiver.last_id_, kCopyDataCaptionScript);
  EXPECT_EQ(receiver.last_script_, script);
  EXPECT_FALSE(SendCopyData(CopyDataRecord(), nullptr, 0));
}

TEST(CopyDataTest, ReceiverAnsweringZeroIsFailure) {
  windowtest::TopWindow window(u"ZavroCopyDataRefuser", u"refuser");
  window.SetHandler([](UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != WM_COPYDATA) return false;
    result = 0;
    return true;
  });
  EXPECT_FALSE(SendCopyData(CopyDataRecord(), window.hwnd(), 0));
}

TEST(CopyDataTest, RecordsFromOtherThreadsAndProcessesAreRefused) {
  Receiver receiver;
  std::atomic<int> answer{-1};
  const HWND target = receiver.hwnd();
  HANDLE thread = StartWin32Thread([&answer, target] {
    const std::u16string script = u"from a worker";
    answer = SendCopyData(MakeScriptRecord(kCopyDataCaptionScript, script), target, 0) ? 1 : 0;
  });
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(testsupport::PumpUntil([&answer] { return answer.load() != -1; }));
  JoinAndCloseThread(thread);
  EXPECT_EQ(answer.load(), 0);

  const std::u16string arguments = FormatString(u"copydata %I64i", static_cast<int64_t>(reinterpret_cast<INT_PTR>(target)));
  EXPECT_EQ(windowtest::RunSecondProgram(arguments), 0);
  EXPECT_EQ(receiver.calls_, 2);
  EXPECT_EQ(receiver.last_script_, u"");

  // A data block of another size is not one of our records.
  COPYDATASTRUCT data = {0, 16, nullptr};
  char bytes[16] = {};
  data.lpData = bytes;
  EXPECT_EQ(SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
}

}  // namespace
