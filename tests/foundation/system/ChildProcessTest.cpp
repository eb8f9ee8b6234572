/*
 * Starts a small echo program through both launch forms, with redirected standard handles and
 * through the shell, and checks what reaches the child and what comes back. Handles are set on a
 * CChildProcess before the launch; afterwards Wait, WaitFor and Terminate act on the process it
 * holds until Close lets it go. Failed launches must return their own codes and leave no process
 * behind.
 */
#include "foundation/system/ChildProcess.h"

#include <string>
#include <vector>

#include "tests/support/GTest.h"

namespace {

// Builds the path of the echo program beside the running test program. The cut keeps the last
// separator; if there were none, npos + 1 wraps to 0 and the bare file name is left.
std::u16string ChildEchoPath() {
  char16_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::u16string path = self;
  return path.substr(0, path.find_last_of(u"\\/") + 1) + u"child_echo.exe.so";
}

// An anonymous pipe whose child end is inheritable.
struct StdPipe {
  HANDLE read = nullptr, write = nullptr;
  // Both ends are created inheritable, then ours is taken out of inheritance. If the child
  // inherited our write end as well, it would hold its own input open and never see it end.
  explicit StdPipe(bool childReads) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    CreatePipe(&read, &write, &sa, 0);
    SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
  }
  ~StdPipe() { CloseEnd(read), CloseEnd(write); }
  // Clears the handle as it closes it, so a test may close an end early and the destructor will
  // not close it again.
  static void CloseEnd(HANDLE& h) {
    if (h) CloseHandle(h);
    h = nullptr;
  }
};

// Returns only when every write handle to the pipe is closed, as ReadFile fails or gives no bytes
// then. The caller must first close its own copy of the write end, or this waits forever.
std::string ReadToEnd(HANDLE h) {
  std::string out;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  return out;
}

struct JoinCase {
  std::vector<std::u16string> arguments;
  std::u16string joined;
};
class JoinArguments : public ::testing::TestWithParam<JoinCase> {};
TEST_P(JoinArguments, QuotesByTheArgvRules) {
  EXPECT_EQ(CChildProcess::JoinArguments(GetParam().arguments), GetParam().joined);
}
// Only an argument that is empty or holds a space or quote needs quoting here. Backslashes are
// plain characters unless a quote follows: "a\b" stays as it is, but the last one in "C:\my dir\"
// is doubled so that it does not escape the closing quote.
INSTANTIATE_TEST_SUITE_P(Cases, JoinArguments,
                         ::testing::Values(JoinCase{{}, u""}, JoinCase{{u"a", u"b"}, u"a b"},
                                           JoinCase{{u"two words"}, u"\"two words\""}, JoinCase{{u""}, u"\"\""},
                                           JoinCase{{u"say \"hi\""}, u"\"say \\\"hi\\\"\""},
                                           JoinCase{{u"C:\\my dir\\"}, u"\"C:\\my dir\\\\\""},
                                           JoinCase{{u"a\\b"}, u"a\\b"}));

TEST(ChildProcess, RedirectedHandlesCarryArgumentsWholeAndInput) {
  StdPipe in(true), out(false);
  CChildProcess child;
  child.SetInputHandle(in.read);
  child.SetOutputHandle(out.write);
  ASSERT_EQ(
      child.LaunchWithStdHandles(ChildEchoPath(), {u"one", u"two words", u"say \"hi\"", u"dir\\ x\\", u"名字"}, true),
      0);
  // Our copies of the child's ends go, so the pipes end with the child.
  StdPipe::CloseEnd(in.read);
  StdPipe::CloseEnd(out.write);
  DWORD written = 0;
  WriteFile(in.write, "from stdin\n", 11, &written, nullptr);
  // Ends the child's input, which lets its copy loop finish. It has to come before ReadToEnd, or
  // the child would wait for input while this test waits for its output to end.
  StdPipe::CloseEnd(in.write);
  EXPECT_EQ(ReadToEnd(out.read),
            "arg:one\narg:two words\narg:say \"hi\"\narg:dir\\ x\\\narg:\xE5\x90\x8D\xE5\xAD\x97\nfrom stdin\n");
  DWORD code = 0;
  EXPECT_TRUE(child.Wait(true, &code));
  EXPECT_EQ(code, 7u);
  child.Close();
  EXPECT_FALSE(child.HasProcess());
}

TEST(ChildProcess, MissingProgramIsMinus23InBothForms) {
  CChildProcess child;
  EXPECT_EQ(child.LaunchWithStdHandles(u"C:\\no such folder\\nothing.exe", {u"x"}, true),
            CChildProcess::kProgramMissing);
  EXPECT_EQ(child.LaunchByShell(u"C:\\no such folder\\nothing.exe", {u"x"}, true), CChildProcess::kProgramMissing);
  EXPECT_EQ(child.LaunchWithStdHandles(u"C:\\windows\\no_such_program.exe", {}, true), CChildProcess::kProgramMissing);
  EXPECT_EQ(child.LaunchByShell(u"C:\\windows\\no_such_program.exe", {}, true), CChildProcess::kProgramMissing);
  EXPECT_FALSE(child.HasProcess());
}

TEST(ChildProcess, CommandLineOverTheLimitStartsNothing) {
  CChildProcess child;
  // The argument alone is as long as the limit, so the program's path takes the command line over
  // it. The shell form is tried with an argument that passes the limit by itself.
  std::vector<std::u16string> longArgs{std::u16string(CChildProcess::kMaxCommandLine, u'x')};
  EXPECT_EQ(child.LaunchWithStdHandles(ChildEchoPath(), longArgs, true), CChildProcess::kLaunchFailed);
  EXPECT_EQ(child.LaunchByShell(ChildEchoPath(), {std::u16string(CChildProcess::kMaxCommandLine + 1, u'x')}, true),
            CChildProcess::kLaunchFailed);
  EXPECT_FALSE(child.HasProcess());
}

TEST(ChildProcess, WithoutAProcessWaitAndTerminateSucceed) {
  CChildProcess child;
  // A value no call here should produce: it must still be there at the end, as Wait leaves the
  // code alone when there is no process.
  DWORD code = 99;
  EXPECT_TRUE(child.Wait(false, &code));
  EXPECT_TRUE(child.Wait(true, &code));
  EXPECT_EQ(code, 99u);
  EXPECT_TRUE(child.Terminate());
  child.Close();
}

TEST(ChildProcess, RunningChildIsNotEndedUntilTerminated) {
  CChildProcess child;
  ASSERT_EQ(child.LaunchWithStdHandles(ChildEchoPath(), {u"--hang"}, true), 0);
  EXPECT_FALSE(child.Wait(false));
  EXPECT_FALSE(child.WaitFor(100));
  EXPECT_TRUE(child.Terminate());
  DWORD code = 0;
  EXPECT_TRUE(child.Wait(true, &code));
  // Terminate ends the child with exit code 1; the echo program itself would have returned 7.
  EXPECT_EQ(code, 1u);
}

TEST(ChildProcess, ShellLaunchGivesAProcessToWaitFor) {
  CChildProcess child;
  ASSERT_EQ(child.LaunchByShell(ChildEchoPath(), {u"--exit=5"}, true), 0);
  ASSERT_TRUE(child.HasProcess());
  DWORD code = 0;
  EXPECT_TRUE(child.Wait(true, &code));
  EXPECT_EQ(code, 5u);
}

}  // namespace
