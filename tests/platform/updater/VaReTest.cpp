// VaRe.exe as the update check starts it, against an update service over
// TLS on 127.0.0.1 whose certificate comes from a test authority the
// updater is given through its own VaRe.ini: an update replaces the
// program's files and starts it again; a bad MD5, a broken download, an
// unusable package or a locked file leave the old files; anything but https
// (the service or the package) and a certificate nobody vouches for are
// refused, and the program still comes back. A new program that does not
// come up (ends at once, cannot start, shows no window) is replaced by the
// old one again.
#include "tests/support/GTest.h"

#include "foundation/crypto/Md5.h"
#include "platform/core/UnixPath.h"
#include "platform/updater/ProgramStart.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/net/NetTestUtil.h"
#include "tests/support/WinTestUtil.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <zip.h>
#include "platform/core/LinuxHeadersEnd.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Wine's drive Z: is the Unix root, so /opt/app becomes Z:\opt\app. Bytes are widened one by one,
// so the path has to be ASCII.
std::u16string WindowsPathOf(const char* unix_path) {
  std::u16string out = u"Z:";
  for (const char* p = unix_path; *p; ++p) out.push_back(*p == '/' ? u'\\' : char16_t(*p));
  return out;
}

// A zip archive of the entries, made with libzip in the folder.
std::string MakeZip(const testsupport::TempFolder& folder, const Entries& entries) {
  std::u16string path = folder.File(u"made.zip");
  std::string unix_path = ToUnixPath(path);
  int error = 0;
  zip_t* archive = zip_open(unix_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return {};
  for (const auto& [name, bytes] : entries) {
    // The source only points at the bytes, and they are read in zip_close, so entries must stay
    // alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    // The flag replaces an entry of exactly the same name. data.txt and DATA.TXT still become two
    // entries, which one of the broken packages needs.
    zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
  }
  zip_close(archive);
  std::string zip = testsupport::ReadFileBytes(path);
  DeleteFileW(path.c_str());
  return zip;
}

std::string Md5Of(const std::string& bytes) { return Md5DigestToHex(Md5Digest(bytes.data(), bytes.size()), true); }

// The id of a process that has ended.
DWORD EndedProcessId() {
  // CreateProcessW may write into its command line, so this is a string of its own and not a
  // literal.
  std::u16string command = u"cmd.exe /c exit";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process))
    return 0;
  // The id goes to the updater as /ppid, so the process has to be over before the id is handed
  // out.
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}

// Closes every test program still up and waits until it is gone: its
// folder can then be removed.
void CloseTestApps() {
  std::vector<HANDLE> processes;
  for (HWND window = FindWindowW(u"ZavroVaReTestApp", nullptr); window;
       window = FindWindowExW(nullptr, window, u"ZavroVaReTestApp", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // The process is opened before its window is asked to close; afterwards it could be gone, and
    // there would be nothing to wait for.
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) processes.push_back(process);
    // Posting does not wait for the program, so all of them are asked first and waited for
    // afterwards.
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  for (HANDLE process : processes) {
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
  }
}

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  // Searching goes on one character after each hit, so overlapping hits would count as well;
  // "started" cannot overlap itself.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

const testnet::TlsIdentity& TestAuthority() {
  // The server's certificate and the authority file beside the updater must come from the same
  // identity, so it is made once, at the first call, and shared by all tests. It is not destroyed
  // at exit.
  static const auto* identity = new testnet::TlsIdentity(testnet::TlsIdentity::Make("IP:127.0.0.1"));
  return *identity;
}

testnet::Response NotFound(const testnet::Request&) { return {404, {}, "none"}; }

// Runs the real updater as a process of its own, with the updater, the program and the packages in
// separate folders. A test offers a package, runs the updater, and judges it by exit code, files,
// log and the program's window. In these tests code 0 stands for an update, 1 for one that failed
// or was undone, and 2 for a refused service address.
class VaReTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    // Without TLS on this server the tests about certificates and https would prove nothing, so
    // the scheme is checked first.
    ASSERT_EQ(server_.Url().rfind("https://", 0), 0u);
    // The updater in a folder of its own, with the setting that trusts the
    // test authority beside it.
    ASSERT_TRUE(testsupport::WriteFileBytes(Updater(), testsupport::ReadFileBytes(WindowsPathOf(ZAVRO_VARE_PROGRAM))));
    TrustTestAuthority(true);
    ASSERT_FALSE(app_.path().empty());
    app_bytes_ = testsupport::ReadFileBytes(WindowsPathOf(ZAVRO_VARE_TEST_APP));
    ASSERT_FALSE(app_bytes_.empty());
    ASSERT_TRUE(testsupport::WriteFileBytes(AppFile(), app_bytes_));
    ASSERT_TRUE(testsupport::WriteFileBytes(app_.File(u"data.txt"), "old data"));
  }
  void TearDown() override { CloseTestApps(); }

  std::u16string AppFile() const { return app_.File(u"app.exe.so"); }
  std::u16string Updater() const { return updater_.File(u"VaRe.exe.so"); }

  // Trust hangs on VaRe.ini alone: withdrawing it deletes that file, while the authority's
  // certificate stays in the folder.
  void TrustTestAuthority(bool trust) {
    const std::string ca = testnet::WriteCaFile(updater_, u"authority.pem", TestAuthority());
    if (trust) ASSERT_TRUE(testsupport::WriteFileBytes(updater_.File(u"VaRe.ini"), "[tls]\r\nCaFile=" + ca + "\r\n"));
    else DeleteFileW(updater_.File(u"VaRe.ini").c_str());
  }

  // Serves a description of package (with its own MD5 unless md5 is given).
  void Offer(const std::string& package, std::string md5 = {}) {
    // An empty md5 means the package's own, so a test passes one only to make it wrong.
    if (md5.empty()) md5 = Md5Of(package);
    server_.Route("/pkg.zip", 200, package, "application/zip");
    server_.Route("/update.json", 200,
                  "{\"version\":\"204\",\"url\":\"" + server_.Url("/pkg.zip") + "\",\"md5\":\"" + md5 + "\"}",
                  "application/json");
  }

  // Runs the updater to its end; its exit code.
  DWORD RunUpdater(const std::u16string& base_url) {
    std::u16string program = Updater();
    std::string pid = std::to_string(EndedProcessId());
    std::u16string command = u"\"" + program + u"\" /urlbasemain=\"" + base_url + u"\" /verinfo=\"203\" /appfile=\"" +
                             AppFile() + u"\" /ppid=\"" + std::u16string(pid.begin(), pid.end()) + u"\" /oversea=\"0\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // A failed start returns 4294967295, which no test expects, so it cannot be taken for an
    // answer of the updater.
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
      return DWORD(-1);
    // If the updater is still running after two minutes, GetExitCodeProcess gives 259
    // (STILL_ACTIVE), which also fails every comparison here.
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = DWORD(-1);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
  }

  // The test program in the program folder is up: it shows its window.
  bool Restarted() {
    // The title looked for comes from this test's program folder, so a test program running from
    // another folder does not count.
    const std::u16string title = app_.File(u"");
    return testsupport::PumpUntil([&] { return FindWindowW(u"ZavroVaReTestApp", title.c_str()) != nullptr; }, 20000);
  }
  // Takes away both signs of a start, the window and the record in started.txt, so that the next
  // run can be judged alone. The log stays.
  void ForgetRestart() {
    CloseTestApps();
    DeleteFileW(app_.File(u"started.txt").c_str());
  }
  // The test program's starts so far.
  size_t Starts() { return Count(testsupport::ReadFileBytes(app_.File(u"started.txt")), "started"); }
  std::string Log() { return testsupport::ReadFileBytes(app_.File(u"VaRe.log")); }
  bool NoLeftovers() {
    // Looks for both working copies, the new and the old one, beside the files that were in the
    // folder before the update.
    for (const char16_t* name : {u"data.txt.vare-new", u"data.txt.vare-old", u"app.exe.so.vare-new",
                                 u"app.exe.so.vare-old", u"locked.txt.vare-new", u"locked.txt.vare-old"})
      if (testsupport::FileExists(app_.File(name))) return false;
    return true;
  }

  testnet::LoopbackServer server_{NotFound, &TestAuthority()};
  testnet::LoopbackServer plain_;  // the same service without TLS
  testsupport::TempFolder app_, work_, updater_;
  std::string app_bytes_;
};

TEST_F(VaReTest, UpdateReplacesTheFilesAndRestartsTheProgram) {
  // The package replaces the program, replaces a data file and adds a file in a new subfolder,
  // which makes the three files the log must report.
  Offer(MakeZip(work_, {{"app.exe.so", app_bytes_}, {"data.txt", "new data"}, {"res/extra.txt", "新文件"}}));
  EXPECT_EQ(RunUpdater(server_.WideUrl("/")), 0u) << Log();
  EXPECT_EQ(testsupport::ReadFileBytes(app_.File(u"data.txt")), "new data");
  EXPECT_EQ(testsupport::ReadFileBytes(app_.File(u"res\\extra.txt")), "新文件");
  EXPECT_TRUE(NoLeftovers());
  EXPECT_TRUE(Restarted());
  EXPECT_NE(Log().find("3 files replaced, version 204"), std::string::npos) << Log();
  EXPECT_NE(Log().find("the new program came up"), std::string::npos) << Log();
  // The test itself never starts the program, so the one start is the updater's.
  EXPECT_EQ(Starts(), 1u);
  // At least the description and the package were fetched. The description comes first and carries
  // the /verinfo value from RunUpdater.
  ASSERT_GE(server_.Requests().size(), 2u);
  EXPECT_EQ(server_.Requests()[0].target, "/update.json?verinfo=203");
}

// Each row spoils one thing: the answer's status, the archive, the MD5, or entry, the name packed
// next to data.txt.
struct Broken {
  const char* name;
  int package_status;
  bool zip;
  bool wrong_md5;
  const char* entry;
};

class VaReBrokenTest : public VaReTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(VaReBrokenTest, OldFilesStayAndTheProgramStartsAgain) {
  const Broken& b = GetParam();
  // data.txt goes in as a good entry ahead of the doubtful one, so a half-done installation would
  // show up as "new data".
  std::string package = b.zip ? MakeZip(work_, {{"data.txt", "new data"}, {b.entry, "x"}}) : "no zip at all";
  // Thirty-two zeros have the length of an MD5 text, so it is the comparison that has to fail, not
  // the form.
  Offer(package, b.wrong_md5 ? std::string(32, '0') : std::string());
  // Offer() has already routed the package with status 200; this second route puts the failing
  // answer in its place.
  if (b.package_status != 200) server_.Route("/pkg.zip", b.package_status, "gone");
  EXPECT_EQ(RunUpdater(server_.WideUrl("/")), 1u) << Log();
  EXPECT_EQ(testsupport::ReadFileBytes(app_.File(u"data.txt")), "old data");
  // From the program folder, this is where ../evil.txt would have landed.
  EXPECT_FALSE(testsupport::FileExists(app_.File(u"..\\evil.txt")));
  EXPECT_TRUE(NoLeftovers());
  EXPECT_TRUE(Restarted());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VaReBrokenTest,
    ::testing::Values(Broken{"BadMd5", 200, true, true, "other.txt"}, Broken{"BrokenDownload", 404, true, false, "other.txt"},
                      Broken{"NotAZip", 200, false, false, "other.txt"},
                      Broken{"EntryLeavesTheFolder", 200, true, false, "../evil.txt"},
                      Broken{"SameFileInAnotherCase", 200, true, false, "DATA.TXT"}),
    [](const auto& info) { return std::string(info.param.name); });

// logged is the reason the updater must give before it puts the old files back.
struct NotUp {
  const char* name;
  const char* program;  // the new program's bytes; null: the test program
  const char* logged;
  size_t starts;        // the new program's start, if any, and the old one's
};

class VaReNewProgramTest : public VaReTest, public ::testing::WithParamInterface<NotUp> {};

TEST_P(VaReNewProgramTest, ThatDoesNotComeUpGetsTheOldFilesBackAndTheOldProgramStarts) {
  const NotUp& c = GetParam();
  // ends-at-once.txt makes the test program end as soon as it starts. It is new in the folder, so
  // undoing the update has to delete it; left behind, it would stop the old program too.
  Offer(MakeZip(work_, {{"app.exe.so", c.program ? std::string(c.program) : app_bytes_},
                        {"data.txt", "new data"},
                        {"ends-at-once.txt", "x"}}));
  EXPECT_EQ(RunUpdater(server_.WideUrl("/")), 1u) << Log();
  EXPECT_EQ(testsupport::ReadFileBytes(app_.File(u"data.txt")), "old data");
  // Comparing inside EXPECT_TRUE keeps a failure from printing the whole program's bytes.
  EXPECT_TRUE(testsupport::ReadFileBytes(AppFile()) == app_bytes_);
  EXPECT_FALSE(testsupport::FileExists(app_.File(u"ends-at-once.txt")));
  EXPECT_TRUE(NoLeftovers());
  EXPECT_TRUE(Restarted());
  // A program that ends at once has still recorded its start, so with the old one there are 2. One
  // that cannot be started records nothing, which leaves 1.
  EXPECT_EQ(Starts(), c.starts) << Log();
  const std::string log = Log();
  const size_t logged = log.find(c.logged), back = log.find("the old files were put back"),
               started = log.find("the old program was started again");
  EXPECT_NE(logged, std::string::npos) << log;
  EXPECT_NE(back, std::string::npos) << log;
  EXPECT_NE(started, std::string::npos) << log;
  // The order matters as much as the texts: the old files have to be back before the old program
  // is started from them.
  EXPECT_TRUE(logged < back && back < started) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VaReNewProgramTest,
    ::testing::Values(NotUp{"EndsAtOnce", nullptr, "before it showed a window", 2},
                      NotUp{"IsNoProgram", "no program at all", "the new program could not be started", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// What the updater sees of a started program, with a short bound.
struct StartCase {
  const char* name;
  const char16_t* marker;  // the file that makes the test program misbehave
  ProgramStart seen;
};

class ProgramStartTest : public ::testing::TestWithParam<StartCase> {
 protected:
  void TearDown() override { CloseTestApps(); }
  testsupport::TempFolder folder_;
};

TEST_P(ProgramStartTest, CameUpOnlyWithAWindow) {
  const std::u16string app = folder_.File(u"app.exe.so");
  ASSERT_TRUE(testsupport::WriteFileBytes(app, testsupport::ReadFileBytes(WindowsPathOf(ZAVRO_VARE_TEST_APP))));
  // Without a marker the test program behaves well and shows its window.
  if (GetParam().marker) {
    ASSERT_TRUE(testsupport::WriteFileBytes(folder_.File(GetParam().marker), "x"));
  }
  CStartedProgram program;
  DWORD error = 0;
  ASSERT_TRUE(program.Start(app, error)) << error;
  const ULONGLONG start = GetTickCount64();
  // Only the case without a window has to use up its bound, so that one is short. The others
  // return as soon as the outcome is known, and 30 seconds leave room for a slow machine.
  EXPECT_EQ(program.WatchStart(GetParam().seen == ProgramStart::kNoWindow ? 1500 : 30000), GetParam().seen);
  if (GetParam().seen == ProgramStart::kNoWindow) {
    // Shows that the watch lasted for its whole bound and did not give up early.
    EXPECT_GE(GetTickCount64() - start, 1500u);
    program.End();
    // A bound of 0 leaves no time to wait, so the process must be gone by the time End() returns.
    EXPECT_EQ(program.WatchStart(0), ProgramStart::kEnded);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramStartTest,
                         ::testing::Values(StartCase{"Window", nullptr, ProgramStart::kCameUp},
                                           StartCase{"EndsAtOnce", u"ends-at-once.txt", ProgramStart::kEnded},
                                           StartCase{"NoWindow", u"no-window.txt", ProgramStart::kNoWindow}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramStartTest, MissingProgramIsNotStarted) {
  testsupport::TempFolder folder;
  CStartedProgram program;
  DWORD error = 0;
  EXPECT_FALSE(program.Start(folder.File(u"none.exe"), error));
  // A failed start has to say why, and WatchStart() must then report that nothing was started
  // instead of waiting for a window.
  EXPECT_NE(error, 0u);
  EXPECT_EQ(program.WatchStart(1000), ProgramStart::kNotStarted);
}

TEST_F(VaReTest, LockedFilePutsTheOldFilesBack) {
  ASSERT_TRUE(testsupport::WriteFileBytes(app_.File(u"locked.txt"), "old locked"));
  Offer(MakeZip(work_, {{"data.txt", "new data"}, {"locked.txt", "new locked"}}));
  // A share mode of 0 keeps others from opening the file while the handle is open. Download and
  // MD5 are fine here, so the update fails only while it replaces files.
  HANDLE lock = CreateFileW(app_.File(u"locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunUpdater(server_.WideUrl("/")), 1u);
  // The lock has to go first, as it would keep the test itself from reading locked.txt below.
  CloseHandle(lock);
  EXPECT_EQ(testsupport::ReadFileBytes(app_.File(u"data.txt")), "old data");
  EXPECT_EQ(testsupport::ReadFileBytes(app_.File(u"locked.txt")), "old locked");
  EXPECT_TRUE(NoLeftovers());
  EXPECT_NE(Log().find("the old files were put back"), std::string::npos) << Log();
}

TEST_F(VaReTest, RefusesAnythingButHttpsAndStartsTheProgramAgain) {
  ASSERT_TRUE(plain_.ok());
  const std::u16string http = plain_.WideUrl("/");
  for (const std::u16string& base : {http, std::u16string(u"file:///C:/update/"), std::u16string(u"ftp://127.0.0.1/"),
                                     std::u16string(u"javascript:alert(1)"), std::u16string(u"C:\\update")}) {
    // The program started in the round before is still up, and its window would make Restarted()
    // true without a new start.
    ForgetRestart();
    EXPECT_EQ(RunUpdater(base), 2u) << testsupport::ToUtf8(base);
    EXPECT_TRUE(Restarted()) << testsupport::ToUtf8(base);
    // The log is not cleared between rounds, but the line looked for ends in this round's address,
    // so an earlier one cannot match.
    EXPECT_NE(Log().find("refused: the update service is not an https address: " + testsupport::ToUtf8(base)),
              std::string::npos)
        << Log();
  }
  // The refusal comes before any request, so neither server has been asked, not even the one
  // without TLS that could have answered.
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(plain_.Requests().empty());
  EXPECT_EQ(testsupport::ReadFileBytes(app_.File(u"data.txt")), "old data");
}

TEST_F(VaReTest, PackageOverHttpIsRefused) {
  ASSERT_TRUE(plain_.ok());
  const std::string package = MakeZip(work_, {{"data.txt", "new data"}});
  plain_.Route("/pkg.zip", 200, package, "application/zip");
  // The description comes over TLS and its MD5 fits the package, which leaves the package's http
  // address as the only cause for a refusal.
  server_.Route("/update.json", 200,
                "{\"version\":\"204\",\"url\":\"" + plain_.Url("/pkg.zip") + "\",\"md5\":\"" + Md5Of(package) + "\"}",
                "application/json");
  EXPECT_EQ(RunUpdater(server_.WideUrl("/")), 1u) << Log();
  // Refused means not fetched: the server without TLS must not see a request.
  EXPECT_TRUE(plain_.Requests().empty());
  EXPECT_EQ(testsupport::ReadFileBytes(app_.File(u"data.txt")), "old data");
  EXPECT_NE(Log().find("refused: the package is not an https address: " + plain_.Url("/pkg.zip")), std::string::npos)
      << Log();
  EXPECT_TRUE(Restarted());
}

// Without the setting the system's store decides, and it does not know the
// test authority: the certificate is checked, never waved through.
TEST_F(VaReTest, ServerTheStoreDoesNotVouchForIsRefused) {
  // With the authority trusted, an offer like this is taken; removing the setting is the only
  // difference.
  Offer(MakeZip(work_, {{"data.txt", "new data"}}));
  TrustTestAuthority(false);
  EXPECT_EQ(RunUpdater(server_.WideUrl("/")), 1u) << Log();
  EXPECT_EQ(testsupport::ReadFileBytes(app_.File(u"data.txt")), "old data");
  // The very first fetch fails already, so the updater never learns of a package. It starts the
  // program again all the same.
  EXPECT_NE(Log().find("the update description could not be fetched"), std::string::npos) << Log();
  EXPECT_TRUE(Restarted());
}

}  // namespace
