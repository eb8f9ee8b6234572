#include "foundation/trace/DebugTrace.h"

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/net/CurlHttpBase.h"

#include "tests/support/GTest.h"

namespace {

// The wide print exception, which Wine's headers may not name.
constexpr DWORD kPrintExceptionWide = 0x4001000A;

// "99999999 99-99-99.999 " then rest, where 9 is any digit.
bool IsStamped(const std::u16string& text, std::u16string_view rest) {
  const std::u16string_view shape = u"99999999 99-99-99.999 ";
  if (text.size() != shape.size() + rest.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= u'0' && text[i] <= u'9';
    if (shape[i] == u'9' ? !digit : text[i] != shape[i]) return false;
  }
  return std::u16string_view(text).substr(shape.size()) == rest;
}

class DebugTraceTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetDebugOutputForTesting([this](const std::u16string& text) { writes_.push_back(text); });
  }
  void TearDown() override { SetDebugOutputForTesting(previous_); }

  std::vector<std::u16string> writes_;
  DebugOutputFn previous_;
};

TEST_F(DebugTraceTest, LineIsStampedAndEndedInOneWrite) {
  DebugOutputLine(u"Type:%d,%s", 1, u"abc");
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_TRUE(IsStamped(writes_[0], u"Type:1,abc\r\n"));
}

TEST_F(DebugTraceTest, OutputHasNoLineEnd) {
  DebugOutput(u"%s,%s", u"SOUI::SWkeWebkit::UrlOverTimeCounterRun", u"http://h/张");
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_TRUE(IsStamped(writes_[0], u"SOUI::SWkeWebkit::UrlOverTimeCounterRun,http://h/张"));
}

TEST_F(DebugTraceTest, PercentSignsAndArgumentText) {
  DebugOutputLine(u"100%% %s", u"50%d");  // an argument's "%" is never a format
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_TRUE(IsStamped(writes_[0], u"100% 50%d\r\n"));
}

TEST_F(DebugTraceTest, HttpTraceIsAStampedLine) {
  CCurlHttpBase http;
  const char data[] = "GET / HTTP/1.1";
  EXPECT_EQ(http.onDebug(nullptr, 2, data, 5), 0);  // exactly the bytes given
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_TRUE(IsStamped(writes_[0], u"Type:2,GET /\r\n"));
}

// What reaches a debugger: OutputDebugString raises a print exception (the
// wide one first where the system has it, then the ANSI one) that a
// debugger, or here a vectored handler, is shown before the call returns.
std::vector<std::u16string> g_debugger_texts;

LONG CALLBACK SeeDebuggerOutput(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  if (record.NumberParameters < 2 || !record.ExceptionInformation[1]) return EXCEPTION_CONTINUE_SEARCH;
  if (record.ExceptionCode == kPrintExceptionWide) {
    g_debugger_texts.emplace_back(reinterpret_cast<const char16_t*>(record.ExceptionInformation[1]));
  } else if (record.ExceptionCode == DBG_PRINTEXCEPTION_C) {
    const std::string ansi(reinterpret_cast<const char*>(record.ExceptionInformation[1]));
    g_debugger_texts.emplace_back(ansi.begin(), ansi.end());  // the test's text is ASCII
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST(DebugTraceRealTest, WritesToTheDebuggerOutput) {
  g_debugger_texts.clear();
  void* handler = AddVectoredExceptionHandler(1, SeeDebuggerOutput);
  ASSERT_NE(handler, nullptr);
  DebugOutputLine(u"trace test %d", 1);  // returns with no debugger attached
  RemoveVectoredExceptionHandler(handler);
  ASSERT_FALSE(g_debugger_texts.empty());
  for (const std::u16string& text : g_debugger_texts) EXPECT_TRUE(IsStamped(text, u"trace test 1\r\n"));
}

TEST(CDebugStrTest, MarksAScopeOnly) {
  CDebugStr scope;
  EXPECT_EQ(scope.GetFlag(), 1);
  CDebugStr other(7);
  EXPECT_EQ(other.GetFlag(), 7);
  EXPECT_TRUE(other.Begin());
  EXPECT_TRUE(other.Write());
  EXPECT_TRUE(other.End());
  EXPECT_EQ(other.Reset().GetFlag(), 1);
}

}  // namespace
