// Crash reports through the real crash catcher: a synthetic crash posts one
// URL-encoded form to a loopback log host and the answer is shown.
#include "tests/support/GTest.h"

#include "services/crash/BLLDumpCatchUpload.h"
#include "foundation/base/Win32Thread.h"
#include "services/crash/DumpGuardDll.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/services/UserSvcTestValues.h"

#include <cstdio>
#include <memory>

namespace {

using testnet::LoopbackServer;

struct Shown {
  std::u16string text;
  std::u16string caption;
};

class CrashReportTest : public testsupport::UserSvcFixture {
 protected:
  void SetUp() override {
    UserSvcFixture::SetUp();
    Script("[usersvc]\nUserId=u&42\nMachineCode=M 1\nVersionForm=zv_203\n");
    ASSERT_TRUE(server_.ok());
    raise_ = dumpguard_.Proc<RaiseDumpCatchForTestingFn>("RaiseDumpCatchForTesting");
    ASSERT_NE(raise_, nullptr);
  }
  void TearDown() override {
    if (guard_ && guard_->GetExportInterface()) guard_->GetExportInterface()->GetCatchManager()->RemoveObserver(upload_.get());
    UserSvcFixture::TearDown();
  }
  // The program's start-up: the catcher, the uploader and its registration.
  void Register(const std::u16string& log_host) {
    guard_ = std::make_unique<CDumpGuardDll>();
    upload_ = std::make_unique<CBLLDumpCatchUpload>(log_host, u"Microsoft Windows 10");
    ASSERT_TRUE(guard_->RegisterObserver(upload_.get()));
  }
  std::string ExpectedLine(DWORD code) {
    char line[256];
    snprintf(line, sizeof line,
             "ExceptionCode:0x%08x,ExceptionFlags:0x00000000,SysName:Microsoft Windows 10,ExceptionAddress:0x%016llX,"
             "NumberParameters:0x00000000\n\n\n",
             static_cast<unsigned>(code),
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(raise_)));
    return line;
  }
  static std::string Encoded(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
      if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*') {
        out += static_cast<char>(c);
      } else {
        char escape[4];
        snprintf(escape, sizeof escape, "%%%02X", c);
        out += escape;
      }
    }
    return out;
  }

  LoopbackServer server_{200, "\xE6\x94\xB6\xE5\x88\xB0"};  // "收到"
  testsupport::LoadedModule dumpguard_{u"dumpguard.dll"};
  RaiseDumpCatchForTestingFn raise_ = nullptr;
  std::unique_ptr<CDumpGuardDll> guard_;
  std::unique_ptr<CBLLDumpCatchUpload> upload_;
  std::vector<Shown> shown_;
  seams::ScopedMessageBox boxes_{[this](HWND, const std::u16string& text, const std::u16string& caption, UINT) {
    shown_.push_back({text, caption});
    return IDOK;
  }};
};

TEST_F(CrashReportTest, TwoCrashesPostOneEncodedFormAndShowTheAnswer) {
  Started();
  Register(server_.WideUrl());
  raise_(EXCEPTION_ACCESS_VIOLATION, TRUE);
  raise_(EXCEPTION_INT_DIVIDE_BY_ZERO, TRUE);
  ASSERT_TRUE(server_.WaitForRequests(1));
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/DoLoadLog.php");
  EXPECT_EQ(requests[0].body, "exception=" + Encoded("unhandled exception 0xC0000005" + ExpectedLine(0xC0000005)) +
                                  "&mcode=M%201&uid=u%2642&vform=zv_203");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, u"收到");
  EXPECT_EQ(shown_[0].caption, u"提示");
}

TEST_F(CrashReportTest, CrashWithoutInformationSendsTheCatchersTextAlone) {
  Started();
  Register(server_.WideUrl());
  raise_(EXCEPTION_ACCESS_VIOLATION, FALSE);
  ASSERT_TRUE(server_.WaitForRequests(1));
  EXPECT_EQ(server_.Requests()[0].body, "exception=unhandled%20exception&mcode=M%201&uid=u%2642&vform=zv_203");
}

TEST_F(CrashReportTest, WithoutAccountServiceTheFieldsAreEmpty) {
  CUserSvcMgr::ReleaseInstance();
  Register(server_.WideUrl());
  raise_(EXCEPTION_ACCESS_VIOLATION, FALSE);
  ASSERT_TRUE(server_.WaitForRequests(1));
  EXPECT_EQ(server_.Requests()[0].body, "exception=unhandled%20exception&mcode=&uid=&vform=");
}

TEST_F(CrashReportTest, MissingIdentityInterfacesGiveEmptyFields) {
  Script("[usersvc]\nUserId=u1\nMissingInterfaces=ClientInfo,UserInfo\n");
  Started();
  Register(server_.WideUrl());
  raise_(EXCEPTION_ACCESS_VIOLATION, FALSE);
  ASSERT_TRUE(server_.WaitForRequests(1));
  EXPECT_EQ(server_.Requests()[0].body, "exception=unhandled%20exception&mcode=&uid=&vform=");
}

TEST_F(CrashReportTest, CrashesOnTwoThreadsAtOnceSendOneReport) {
  Started();
  CBLLDumpCatchUpload upload(server_.WideUrl(), u"x");
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::vector<HANDLE> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(StartWin32Thread([&] {
      WaitForSingleObject(go, 5000);
      upload.OnDumpCatch(nullptr, "crash");
    }));
  }
  SetEvent(go);
  for (HANDLE thread : threads) JoinAndCloseThread(thread);
  CloseHandle(go);
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(CrashReportTest, UnreachableLogHostShowsTheError) {
  std::u16string dead;
  {
    LoopbackServer gone;
    dead = gone.WideUrl();
  }
  Started();
  Register(dead);
  raise_(EXCEPTION_ACCESS_VIOLATION, TRUE);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].caption, u"错误");
  EXPECT_FALSE(shown_[0].text.empty());
}

struct LoadFailure {
  const char* name;
  std::u16string module;  // in the program's folder
  std::u16string message;
};

class DumpGuardLoadTest : public ::testing::TestWithParam<LoadFailure> {};

TEST_P(DumpGuardLoadTest, ShowsWhatIsMissingAndGoesOnWithoutReports) {
  std::vector<Shown> shown;
  seams::ScopedMessageBox boxes([&](HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(type, static_cast<UINT>(MB_OK));
    shown.push_back({text, caption});
    return IDOK;
  });
  CDumpGuardDll guard(testsupport::ProgramFolder() + GetParam().module);
  EXPECT_EQ(guard.GetExportInterface(), nullptr);
  CBLLDumpCatchUpload upload(u"http://127.0.0.1:9", u"x");
  EXPECT_FALSE(guard.RegisterObserver(&upload));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, GetParam().message);
  EXPECT_EQ(shown[0].caption, u"提示");
}

INSTANTIATE_TEST_SUITE_P(
    Missing, DumpGuardLoadTest,
    ::testing::Values(LoadFailure{"Module", u"no-such-dumpguard.dll", u"无法加载DLL,dumpguard.dll"},
                      LoadFailure{"Export", u"qmto.dll", u"无法获取导出函数,getBLLDumpCatchMgrExportInterface"}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

}  // namespace
