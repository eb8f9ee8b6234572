/*
 * Runs the sending end of the start-up channel against a real client on the same pipe name and
 * compares the raw bytes that arrive. Messages are text lines made of a kind, a colon, an optional
 * value and a newline. The client reads only what is already in the pipe, so a send must have
 * delivered its line by the time it returns. The pipe name has one owner at a time, so a test must
 * give up its channel before the next one can open it. Two tests launch a real child process in
 * place of the animation to check how long SendExit waits.
 */
#include "app/channel/StartupAnimPipe.h"

#include <string>

#include "tests/app/channel/AnimPipeClient.h"
#include "tests/support/GTest.h"

namespace {

std::u16string ChildEchoPath() {
  std::u16string path = u"Z:";
  // Wine shows the Unix root as drive Z:, so /opt/echo becomes Z:\opt\echo. Each byte is widened
  // on its own, which is right only for an ASCII path.
  for (const char* c = CHILD_ECHO_UNIX_PATH; *c; ++c) path += *c == '/' ? u'\\' : char16_t(*c);
  return path;
}

using Client = AnimPipeClient;

TEST(StartupAnimPipe, ClientReadsTheStartUpSequenceInOrder) {
  CStartupAnimPipe pipe;
  ASSERT_TRUE(pipe.IsOpen());
  Client client;
  ASSERT_TRUE(client.connected());
  pipe.SendState("服务信息加载中...");
  pipe.SendProgress(30);
  pipe.SendState("用户信息加载中...");
  pipe.SendProgress(60);
  pipe.SendProgress(100);
  pipe.SendExit();  // no animation launched: returns at once
  // The escapes are the UTF-8 bytes of the two state texts sent above, so another encoding on the
  // wire fails here.
  EXPECT_EQ(client.ReadAvailable(),
            "state:\xE6\x9C\x8D\xE5\x8A\xA1\xE4\xBF\xA1\xE6\x81\xAF\xE5\x8A\xA0\xE8\xBD\xBD\xE4\xB8\xAD...\n"
            "progress:30\n"
            "state:\xE7\x94\xA8\xE6\x88\xB7\xE4\xBF\xA1\xE6\x81\xAF\xE5\x8A\xA0\xE8\xBD\xBD\xE4\xB8\xAD...\n"
            "progress:60\nprogress:100\nexit:\n");
}

struct ClampCase {
  int n;
  const char* message;
};
class ProgressClamp : public ::testing::TestWithParam<ClampCase> {};
TEST_P(ProgressClamp, WritesTheClampedPercent) {
  CStartupAnimPipe pipe;
  Client client;
  ASSERT_TRUE(client.connected());
  pipe.SendProgress(GetParam().n);
  EXPECT_EQ(client.ReadAvailable(), GetParam().message);
}
// Values outside 0 to 100 are pulled to the nearer end: 150 arrives as 100 and -5 as 0. The ends
// themselves and 42 pass unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressClamp,
                         ::testing::Values(ClampCase{150, "progress:100\n"}, ClampCase{-5, "progress:0\n"},
                                           ClampCase{0, "progress:0\n"}, ClampCase{100, "progress:100\n"},
                                           ClampCase{42, "progress:42\n"}));

TEST(StartupAnimPipe, SecondCreationFailsSilently) {
  CStartupAnimPipe first;
  ASSERT_TRUE(first.IsOpen());
  CStartupAnimPipe second;  // the name is taken
  EXPECT_FALSE(second.IsOpen());
  Client client;
  ASSERT_TRUE(client.connected());
  // Sends on a channel that did not open must return quietly and must not leak into the first
  // one's pipe: the client sees 20, not 10.
  second.SendProgress(10);
  second.SendState("x");
  second.SendExit();
  first.SendProgress(20);
  EXPECT_EQ(client.ReadAvailable(), "progress:20\n");
}

TEST(StartupAnimPipe, WithoutAClientWritesAreLost) {
  CStartupAnimPipe pipe;
  ASSERT_TRUE(pipe.IsOpen());
  pipe.SendState("服务信息加载中...");
  pipe.SendProgress(30);
  pipe.SendExit();
  // A client that comes later sees only what is written after it came.
  Client client;
  ASSERT_TRUE(client.connected());
  pipe.SendProgress(80);
  EXPECT_EQ(client.ReadAvailable(), "progress:80\n");
}

TEST(StartupAnimPipe, InstanceIsMadeOnceAndTornDownExplicitly) {
  CStartupAnimPipe& a = CStartupAnimPipe::GetInstance();
  EXPECT_EQ(&a, &CStartupAnimPipe::GetInstance());
  EXPECT_TRUE(a.IsOpen());
  // Without this the singleton would keep the pipe name after the test, and the next channel could
  // not open.
  CStartupAnimPipe::DestroyInstance();
  // The name is free again.
  CStartupAnimPipe again;
  EXPECT_TRUE(again.IsOpen());
}

TEST(StartupAnimPipe, ExitWaitsForAnAnimationThatEnds) {
  CStartupAnimPipe pipe;
  Client client;
  ASSERT_EQ(pipe.Launcher().LaunchWithStdHandles(ChildEchoPath(), {u"--exit=0"}, true), 0);
  pipe.SendExit();
  // The child has already ended when SendExit returns, so a Wait that does not block reports true.
  EXPECT_TRUE(pipe.Launcher().Wait(false));
  EXPECT_EQ(client.ReadAvailable(), "exit:\n");
}

TEST(StartupAnimPipe, ExitGoesOnWhenTheAnimationNeverEnds) {
  // Taken before the launch, so the measured time includes starting the child. The 100 ms taken
  // off the lower bound leaves room for the coarse steps of the tick count.
  ULONGLONG start = GetTickCount64();
  {
    CStartupAnimPipe pipe;
    ASSERT_EQ(pipe.Launcher().LaunchWithStdHandles(ChildEchoPath(), {u"--hang"}, true), 0);
    pipe.SendExit();
    EXPECT_FALSE(pipe.Launcher().Wait(false));  // still running: start-up did not wait for it
    ULONGLONG waited = GetTickCount64() - start;
    EXPECT_GE(waited, CStartupAnimPipe::kExitWaitMs - 100);
    EXPECT_LT(waited, CStartupAnimPipe::kExitWaitMs + 10000);
  }  // the channel's end terminates the animation, so this returns
}

}  // namespace
