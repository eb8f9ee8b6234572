// node.dll with the real engine: pages served on 127.0.0.1 load in a view,
// its callbacks come from the browser's events, its pixels from the page's
// frames, script runs and calls bound functions, input reaches the page.
#include "tests/support/GTest.h"

#include "platform/core/UnixPath.h"
#include "platform/modules/include/WkeInterfaces.h"
#include "tests/support/TestText.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/platform/modules/ModuleTestUtil.h"
#include "tests/platform/modules/StandInBrowser.h"
#include "tests/support/WinTestUtil.h"

#include <shlobj.h>
#include <wincrypt.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/LinuxHeadersBegin.h"
#include <sys/stat.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace {

struct Api {
#define ZAVRO_WKE_POINTER(name, ret, args) ret(WINAPI* name) args = nullptr;
  ZAVRO_WKE_FUNCTIONS(ZAVRO_WKE_POINTER)
#undef ZAVRO_WKE_POINTER
  bool Load(const testsupport::LoadedModule& module) {
    bool all = true;
#define ZAVRO_WKE_LOOKUP(name, ret, args)         \
  name = module.Proc<decltype(name)>(#name);     \
  all = all && name != nullptr;
    ZAVRO_WKE_FUNCTIONS(ZAVRO_WKE_LOOKUP)
#undef ZAVRO_WKE_LOOKUP
    return all;
  }
};

// What the view's callbacks saw.
struct Seen {
  std::vector<std::string> fails;
  std::vector<int> finishes;
  std::vector<std::u16string> urls;
  std::vector<std::u16string> titles;
  int begins = 0, ends = 0, ready = 0, paints = 0;
  std::vector<std::u16string> bound_texts;
  std::vector<int> bound_ints;
  wkeWebView bound_view = nullptr;
};

Seen* g_seen = nullptr;
Api* g_api = nullptr;

void WINAPI OnFail(wkeWebView, void*, const char* url, void*) { g_seen->fails.push_back(url); }
void WINAPI OnFinish(wkeWebView, void*, wkeString, int result, wkeString) { g_seen->finishes.push_back(result); }
void WINAPI OnUrl(wkeWebView, void*, wkeString url) { g_seen->urls.push_back(g_api->wkeToStringW(url)); }
void WINAPI OnTitle(wkeWebView, void*, wkeString title) { g_seen->titles.push_back(g_api->wkeToStringW(title)); }
bool WINAPI OnBegin(wkeWebView, void*, const char*, void*) {
  ++g_seen->begins;
  return false;
}
void WINAPI OnEnd(wkeWebView, void*, const char*, void*, void*, int) { ++g_seen->ends; }
void WINAPI OnReady(wkeWebView, void*) { ++g_seen->ready; }
void WINAPI OnPaint(wkeWebView, void*, HDC, int, int, int, int) { ++g_seen->paints; }

jsValue WINAPI Bound(jsExecState es) {
  g_seen->bound_view = g_api->jsGetWebView(es);
  g_seen->bound_texts.push_back(g_api->jsToStringW(es, g_api->jsArg(es, 0)));
  g_seen->bound_ints.push_back(g_api->jsToInt(es, g_api->jsArg(es, 1)));
  return g_api->jsUndefined();
}

// A port on 127.0.0.1 that nothing listens on (any more).
int ClosedPort() {
  testnet::LoopbackServer gone;
  return gone.port();
}

const char kPage[] =
    "<html><head><title>页面标题</title></head>"
    "<body style='margin:0;background:#ff0000'><div style='width:500px;height:300px'>中文页面</div>"
    "<input id='box' style='position:absolute;left:10px;top:10px;width:200px;height:30px'>"
    "<script>var clicks=0;document.getElementById('box').onclick=function(){clicks++;};</script>"
    "</body></html>";

class NodeEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetEnvironmentVariableW(u"ZAVRO_WEB_LOOPBACK_ONLY", u"1");  // no name but localhost resolves
    module_ = new testsupport::LoadedModule(u"node.dll");
    api_ = new Api;
    loaded_ = module_->handle() && api_->Load(*module_);
    started_ = loaded_ && api_->wkeInitializeEx(nullptr);
    g_api = api_;
  }
  static void TearDownTestSuite() {
    if (started_) api_->wkeShutdown();
    delete api_;
    delete module_;
    g_api = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(loaded_);
    ASSERT_TRUE(started_) << "chromium did not start";
    ASSERT_TRUE(server_.ok());
    server_.Route("/page", 200, kPage);
    server_.Route("/missing", 404, "<html><body>not here</body></html>");
    g_seen = &seen_;
    view_ = api_->wkeCreateWebView();
    ASSERT_NE(view_, nullptr);
    api_->wkeOnLoadUrlFail(view_, OnFail, nullptr);
    api_->wkeOnLoadingFinish(view_, OnFinish, nullptr);
    api_->wkeOnURLChanged(view_, OnUrl, nullptr);
    api_->wkeOnTitleChanged(view_, OnTitle, nullptr);
    api_->wkeOnLoadUrlBegin(view_, OnBegin, nullptr);
    api_->wkeOnLoadUrlEnd(view_, OnEnd, nullptr);
    api_->wkeOnDocumentReady(view_, OnReady, nullptr);
    api_->wkeOnPaintUpdated(view_, OnPaint, nullptr);
    api_->wkeResize(view_, 320, 200);
  }
  void TearDown() override {
    if (view_) api_->wkeDestroyWebView(view_);
    g_seen = nullptr;
  }

  bool LoadAndWait(const std::u16string& url) {
    api_->wkeLoadURLW(view_, url.c_str());
    return testsupport::PumpUntil([&] { return !seen_.finishes.empty() || !seen_.fails.empty(); }, 20000);
  }
  std::u16string Eval(const char16_t* script) {
    return api_->jsToStringW(nullptr, api_->wkeRunJSW(view_, script));
  }
  // A value the page has, asked again while no answer comes: the engine
  // waits only a moment for one, which a busy machine can outlast.
  std::u16string Answer(const char16_t* script) {
    std::u16string value;
    testsupport::PumpUntil([&] { return (value = Eval(script)) != u"undefined"; });
    return value;
  }

  // The view keeps no files any more: its last save (when it goes) would
  // make the test's folder again after the folder is gone.
  void ForgetFiles() {
    api_->wkeSetCookieJarFullPath(view_, u"");
    api_->wkeSetLocalStorageFullPath(view_, u"");
  }

  static testsupport::LoadedModule* module_;
  static Api* api_;
  static bool loaded_, started_;
  testnet::LoopbackServer server_;
  Seen seen_;
  wkeWebView view_ = nullptr;
};

testsupport::LoadedModule* NodeEngineTest::module_ = nullptr;
Api* NodeEngineTest::api_ = nullptr;
bool NodeEngineTest::loaded_ = false;
bool NodeEngineTest::started_ = false;

TEST_F(NodeEngineTest, PageLoadsWithItsEventsAndPixels) {
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/page")));
  EXPECT_EQ(seen_.finishes, std::vector<int>{WKE_LOADING_SUCCEEDED});
  EXPECT_TRUE(seen_.fails.empty());
  EXPECT_TRUE(api_->wkeIsLoadingSucceeded(view_));
  EXPECT_GE(seen_.begins, 1);
  EXPECT_GE(seen_.ready, 1);
  ASSERT_FALSE(seen_.urls.empty());
  EXPECT_EQ(seen_.urls.back(), server_.WideUrl("/page"));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return !seen_.titles.empty() && seen_.titles.back() == u"页面标题"; }));
  EXPECT_EQ(api_->wkeContentsWidth(view_), 500);
  EXPECT_GE(api_->wkeContentsHeight(view_), 300);
  // The page's red background reaches the view's bitmap.
  HDC dc = api_->wkeGetViewDC(view_);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return seen_.paints > 0 && GetPixel(dc, 300, 190) == RGB(255, 0, 0); }));
}

TEST_F(NodeEngineTest, NotFoundEndsAsNotSucceededOnce) {
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/missing")));
  testsupport::PumpUntil([] { return false; }, 500);  // nothing more comes
  EXPECT_EQ(seen_.finishes, std::vector<int>{WKE_LOADING_FAILED});
  EXPECT_TRUE(seen_.fails.empty());
  EXPECT_FALSE(api_->wkeIsLoadingSucceeded(view_));
}

TEST_F(NodeEngineTest, RefusedConnectionFailsOnce) {
  std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  ASSERT_TRUE(LoadAndWait(std::u16string(url.begin(), url.end())));
  testsupport::PumpUntil([] { return false; }, 500);
  EXPECT_EQ(seen_.fails, std::vector<std::string>{url});
  EXPECT_TRUE(seen_.finishes.empty());
  EXPECT_FALSE(api_->wkeIsLoadingSucceeded(view_));
}

TEST_F(NodeEngineTest, StoppedLoadEndsCanceled) {
  server_.HoldRoute("/slow");
  api_->wkeLoadURLW(view_, server_.WideUrl("/slow").c_str());
  ASSERT_TRUE(server_.WaitForRequests(1));
  api_->wkeStopLoading(view_);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !seen_.finishes.empty() || !seen_.fails.empty(); }));
  EXPECT_EQ(seen_.finishes, std::vector<int>{WKE_LOADING_CANCELED});
}

TEST_F(NodeEngineTest, ScriptRunsAndChangesThePage) {
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/page")));
  EXPECT_EQ(api_->jsToInt(nullptr, api_->wkeRunJSW(view_, u"document.title='新标题'; 40+2")), 42);
  EXPECT_EQ(Answer(u"document.title"), u"新标题");
  EXPECT_EQ(Eval(u"undefined"), u"undefined");
  EXPECT_EQ(Eval(u"throw new Error('x')"), u"undefined");
}

TEST_F(NodeEngineTest, PageCallsBoundFunction) {
  api_->wkeSetTrustedOrigins(testsupport::ToUtf16(server_.Url() + "\n").c_str());
  api_->jsBindFunction("zavroProbe", Bound, 2);
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/page")));
  api_->wkeRunJSW(view_, u"zavroProbe('你好', 7)");
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !seen_.bound_texts.empty(); }));
  EXPECT_EQ(seen_.bound_texts[0], u"你好");
  EXPECT_EQ(seen_.bound_ints[0], 7);
  EXPECT_EQ(seen_.bound_view, view_);
  // The page's own scripts have it on every later page too.
  seen_.finishes.clear();
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/page?again")));
  EXPECT_EQ(Answer(u"typeof zavroProbe"), u"function");
}

TEST_F(NodeEngineTest, ClickAndChineseTextReachThePage) {
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/page")));
  api_->wkeSetFocus(view_);
  api_->wkeFireMouseEvent(view_, WM_MOUSEMOVE, 50, 25, 0);
  api_->wkeFireMouseEvent(view_, WM_LBUTTONDOWN, 50, 25, WKE_LBUTTON);
  api_->wkeFireMouseEvent(view_, WM_LBUTTONUP, 50, 25, 0);
  for (char16_t c : std::u16string(u"中文输入")) api_->wkeFireKeyPressEvent(view_, c, 0, false);
  api_->wkeFireKeyDownEvent(view_, VK_BACK, 0, false);
  api_->wkeFireKeyUpEvent(view_, VK_BACK, 0, false);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return Eval(u"document.getElementById('box').value") == u"中文输"; }))
      << std::string(Eval(u"document.getElementById('box').value").size(), 'x');
  EXPECT_EQ(Answer(u"clicks"), u"1");
  // Over the text box the engine shows the I-beam.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return api_->wkeGetCursorInfoType(view_) == 3; }));
}

// Keys with Alt held, and F10, are the window's (its close, its menu): the
// page never sees them and the caller is told they were not taken.
TEST_F(NodeEngineTest, SystemKeysAreLeftToTheWindow) {
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/page")));
  api_->wkeSetFocus(view_);
  Eval(u"window.keys=[];document.addEventListener('keydown',function(e){keys.push(e.key)});0");
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_MENU] = keys[VK_LMENU] = 0x80;
  SetKeyboardState(keys);
  EXPECT_FALSE(api_->wkeFireKeyDownEvent(view_, VK_F4, 0, false));
  EXPECT_FALSE(api_->wkeFireKeyDownEvent(view_, VK_SPACE, 0, false));
  keys[VK_MENU] = keys[VK_LMENU] = 0;
  SetKeyboardState(keys);
  EXPECT_FALSE(api_->wkeFireKeyDownEvent(view_, VK_F10, 0, false));
  EXPECT_TRUE(api_->wkeFireKeyDownEvent(view_, VK_BACK, 0, false));
  // In order: once the plain key is there, the others would be before it.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Eval(u"keys.join(',')") != u""; }));
  EXPECT_EQ(Eval(u"keys.join(',')"), u"Backspace");
}

// Bound functions answer only frames of the trusted origins: a page of
// another port, and a frame of one inside a trusted page, are refused.
TEST_F(NodeEngineTest, BoundFunctionsAnswerOnlyTrustedOrigins) {
  testnet::LoopbackServer other;
  ASSERT_TRUE(other.ok());
  other.Route("/page", 200, kPage);
  other.Route("/frame", 200, "<html><body><script>zavroProbe('from the frame', 1)</script></body></html>");
  server_.Route("/framed", 200,
                "<html><body><iframe src='" + other.Url("/frame") + "'></iframe></body></html>");
  api_->wkeSetTrustedOrigins(testsupport::ToUtf16("https://elsewhere.example\n" + server_.Url() + "\n").c_str());
  api_->jsBindFunction("zavroProbe", Bound, 2);

  ASSERT_TRUE(LoadAndWait(other.WideUrl("/page")));
  EXPECT_EQ(Answer(u"typeof zavroProbe"), u"function");
  api_->wkeRunJSW(view_, u"zavroProbe('from the other page', 2)");
  seen_.finishes.clear();
  // The frame has run its script once the page around it has loaded.
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/framed")));
  api_->wkeRunJSW(view_, u"zavroProbe('from our page', 3)");
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !seen_.bound_texts.empty(); }));
  testsupport::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(seen_.bound_texts, std::vector<std::u16string>{u"from our page"});

  // Trust is the program's to give and to take back.
  api_->wkeSetTrustedOrigins(u"");
  api_->wkeRunJSW(view_, u"zavroProbe('no longer', 4)");
  testsupport::PumpUntil([] { return false; }, 500);
  EXPECT_EQ(seen_.bound_texts.size(), 1u);
}

// What the file holds, opened the way the module seals it; empty when it
// does not open.
std::string Unsealed(const std::u16string& path) {
  std::string sealed = testsupport::ReadFileBytes(path);
  DATA_BLOB in{DWORD(sealed.size()), reinterpret_cast<BYTE*>(sealed.data())}, out{};
  if (sealed.empty() || !CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return {};
  std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
  LocalFree(out.pbData);
  return plain;
}

// Sealed as the module seals, as a file an older build left would be.
std::string Sealed(const std::string& plain) {
  DATA_BLOB in{DWORD(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))}, out{};
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return {};
  std::string sealed(reinterpret_cast<const char*>(out.pbData), out.cbData);
  LocalFree(out.pbData);
  return sealed;
}

// Who besides the owner may read or write the file (its Unix mode's group and
// other bits); -1 when it is not there.
int OthersMode(const std::u16string& path) {
  struct stat info;
  return stat(ToUnixPath(path).c_str(), &info) == 0 ? int(info.st_mode & 077) : -1;
}

TEST_F(NodeEngineTest, LastingCookiesAndLocalStorageAreKeptSealedForTheUser) {
  testsupport::TempFolder folder;
  const std::u16string jar = folder.File(u"cookie.dat"), storage = folder.File(u"localstorage.dat");
  api_->wkeSetCookieJarFullPath(view_, jar.c_str());
  api_->wkeSetLocalStorageFullPath(view_, storage.c_str());
  server_.Route("/store", 200,
                "<html><body><script>document.cookie='who=zavro; max-age=3600; path=/';"
                "document.cookie='visit=once; path=/';"
                "localStorage.setItem('theme','默认');</script></body></html>");
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/store")));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Unsealed(jar).find("\"who\"") != std::string::npos; }));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return Unsealed(storage).find("默认") != std::string::npos; }));
  // Nothing in the clear, and the session cookie not at all.
  for (const char* word : {"who", "zavro", "visit"}) EXPECT_EQ(testsupport::ReadFileBytes(jar).find(word), std::string::npos);
  EXPECT_EQ(Unsealed(jar).find("visit"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFileBytes(storage).find("默认"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFileBytes(storage).find("theme"), std::string::npos);
  // Wine's sealing key is the same for every account: only the owner may
  // read the files at all.
  EXPECT_EQ(OthersMode(jar), 0);
  EXPECT_EQ(OthersMode(storage), 0);
  ForgetFiles();
}

// Files sealed by an older build, readable by every account, still open and
// are the owner's only from then on.
TEST_F(NodeEngineTest, FilesSealedByAnOlderBuildOpenAndBecomeTheOwners) {
  testsupport::TempFolder folder;
  const std::u16string jar = folder.File(u"cookie.dat"), storage = folder.File(u"localstorage.dat");
  ASSERT_TRUE(testsupport::WriteFileBytes(
      jar, Sealed("[{\"name\":\"kept\",\"value\":\"1\",\"domain\":\"127.0.0.1\",\"path\":\"/\","
                  "\"expires\":4102444800}]")));
  ASSERT_TRUE(testsupport::WriteFileBytes(storage, Sealed("{\"" + server_.Url() + "\":{\"theme\":\"旧的\"}}")));
  for (const std::u16string& file : {jar, storage}) ASSERT_EQ(chmod(ToUnixPath(file).c_str(), 0644), 0);
  const std::string old_jar = testsupport::ReadFileBytes(jar), old_storage = testsupport::ReadFileBytes(storage);
  api_->wkeSetCookieJarFullPath(view_, jar.c_str());
  api_->wkeSetLocalStorageFullPath(view_, storage.c_str());
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/page")));
  EXPECT_NE(Answer(u"document.cookie").find(u"kept=1"), std::u16string::npos);
  EXPECT_EQ(Answer(u"localStorage.getItem('theme')"), u"旧的");
  EXPECT_EQ(OthersMode(jar), 0);
  EXPECT_EQ(OthersMode(storage), 0);
  // Saved again once the page has loaded, and still the owner's only.
  EXPECT_TRUE(testsupport::PumpUntil([&] {
    return testsupport::ReadFileBytes(jar) != old_jar && testsupport::ReadFileBytes(storage) != old_storage;
  }));
  EXPECT_EQ(OthersMode(jar), 0);
  EXPECT_EQ(OthersMode(storage), 0);
  ForgetFiles();
}

// The saved storage of several origins: a page is given its own origin's
// items, never another's, and what a page never saw stays saved.
TEST_F(NodeEngineTest, PageSeesOnlyItsOwnOriginsSavedStorage) {
  testnet::LoopbackServer other;
  ASSERT_TRUE(other.ok());
  other.Route("/page", 200, kPage);
  testsupport::TempFolder folder;
  const std::u16string storage = folder.File(u"localstorage.dat");
  ASSERT_TRUE(testsupport::WriteFileBytes(
      storage, Sealed("{\"" + server_.Url() + "\":{\"ours\":\"甲\"},\"" + other.Url() + "\":{\"theirs\":\"乙\"}}")));
  api_->wkeSetLocalStorageFullPath(view_, storage.c_str());
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/page")));
  EXPECT_EQ(Answer(u"localStorage.getItem('ours')"), u"甲");
  EXPECT_EQ(Answer(u"String(localStorage.getItem('theirs'))"), u"null");
  EXPECT_EQ(Answer(u"String(localStorage.length)"), u"1");
  seen_.finishes.clear();
  ASSERT_TRUE(LoadAndWait(other.WideUrl("/page")));
  EXPECT_EQ(Answer(u"localStorage.getItem('theirs')"), u"乙");
  EXPECT_EQ(Answer(u"String(localStorage.getItem('ours'))"), u"null");
  // A page the page itself went to keeps its origin's items, and what it
  // adds is saved beside every origin's saved items.
  seen_.finishes.clear();
  api_->wkeRunJSW(view_, testsupport::ToUtf16("location.href='" + server_.Url("/page") + "'").c_str());
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !seen_.finishes.empty(); }, 20000));
  EXPECT_EQ(Answer(u"localStorage.getItem('ours')"), u"甲");
  // Set in the page before it goes on (a script's value is waited for only
  // briefly, so a busy machine could reload first).
  EXPECT_EQ(Answer(u"localStorage.setItem('added','丙'), localStorage.getItem('added')"), u"丙");
  seen_.finishes.clear();
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/page")));
  EXPECT_TRUE(testsupport::PumpUntil([&] {
    const std::string saved = Unsealed(storage);
    return saved.find("甲") != std::string::npos && saved.find("乙") != std::string::npos &&
           saved.find("丙") != std::string::npos;
  }));
}

// A jar that does not open (here one in the clear, as an older program or
// another user left it) is ignored and replaced by a sealed one.
TEST_F(NodeEngineTest, JarThatDoesNotOpenIsIgnoredAndReplaced) {
  testsupport::TempFolder folder;
  const std::u16string jar = folder.File(u"cookie.dat");
  const std::string plain = "[{\"name\":\"planted\",\"value\":\"1\",\"domain\":\"127.0.0.1\",\"path\":\"/\","
                            "\"expires\":4102444800}]";
  ASSERT_TRUE(testsupport::WriteFileBytes(jar, plain));
  api_->wkeSetCookieJarFullPath(view_, jar.c_str());
  server_.Route("/store", 200, "<html><body><script>document.cookie='who=zavro; max-age=3600; path=/';</script></body></html>");
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/store")));
  EXPECT_EQ(Answer(u"document.cookie.indexOf('planted')"), u"-1");
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Unsealed(jar).find("\"who\"") != std::string::npos; }));
  EXPECT_EQ(Unsealed(jar).find("planted"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFileBytes(jar).find("planted"), std::string::npos);
  ForgetFiles();
}

TEST_F(NodeEngineTest, StaleViewAndNullCallsDoNothing) {
  wkeWebView gone = api_->wkeCreateWebView();
  ASSERT_NE(gone, nullptr);
  api_->wkeDestroyWebView(gone);
  api_->wkeLoadURLW(gone, u"http://127.0.0.1:1/");
  api_->wkeResize(gone, 10, 10);
  EXPECT_EQ(api_->wkeGetViewDC(gone), nullptr);
  EXPECT_EQ(api_->wkeContentsWidth(nullptr), 0);
  EXPECT_FALSE(api_->wkeFireMouseEvent(nullptr, WM_LBUTTONDOWN, 1, 1, 0));
  EXPECT_EQ(std::u16string(api_->wkeToStringW(nullptr)), u"");
}

// A script the page is still running when the program needs its value: the
// caller gets no value rather than waiting for it.
TEST_F(NodeEngineTest, ScriptStillRunningAnswersNothingWithoutHoldingTheCaller) {
  ASSERT_TRUE(LoadAndWait(server_.WideUrl("/page")));
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(Eval(u"var t=Date.now(); while (Date.now() - t < 4000) {} 'late'"), u"undefined");
  EXPECT_LT(GetTickCount64() - start, 2000u);
  // The page goes on answering once it is done.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return Eval(u"'again'") == u"again"; }, 10000));
}

// The module with the engine of whatever browser ZAVRO_WEB_ENGINE names, for
// one test.
struct StartedEngine {
  StartedEngine() {
    SetEnvironmentVariableW(u"ZAVRO_WEB_LOOPBACK_ONLY", u"1");
    loaded = api.Load(module);
    started = loaded && api.wkeInitializeEx(nullptr);
    g_api = &api;
    g_seen = &seen;
  }
  ~StartedEngine() {
    if (started) api.wkeShutdown();
    g_api = nullptr;
    g_seen = nullptr;
  }
  wkeWebView View() {
    wkeWebView view = api.wkeCreateWebView();
    if (!view) return nullptr;
    api.wkeOnLoadUrlFail(view, OnFail, nullptr);
    api.wkeOnLoadingFinish(view, OnFinish, nullptr);
    return view;
  }
  std::u16string Eval(wkeWebView view, const char16_t* script) {
    return api.jsToStringW(nullptr, api.wkeRunJSW(view, script));
  }

  testsupport::LoadedModule module{u"node.dll"};
  Api api;
  Seen seen;
  bool loaded = false, started = false;
};

// wkeInitializeEx only starts the browser: a view is there at once, and what
// is asked of it before the browser answers (size, bound function, page) is
// carried out once it does.
TEST(NodeEngineStartTest, ViewMadeBeforeTheBrowserAnswersGetsWhatWasAskedOnceItDoes) {
  testsupport::StandInBrowser browser(testsupport::StandInBrowser::Kind::kLate, 4);
  ASSERT_TRUE(browser.ok());
  testnet::LoopbackServer server;
  ASSERT_TRUE(server.ok());
  server.Route("/page", 200, kPage);
  StartedEngine engine;
  ASSERT_TRUE(engine.started);
  wkeWebView view = engine.View();
  ASSERT_NE(view, nullptr);
  engine.api.wkeResize(view, 320, 200);
  engine.api.wkeSetTrustedOrigins(testsupport::ToUtf16(server.Url() + "\n").c_str());
  engine.api.jsBindFunction("zavroEarly", Bound, 2);
  engine.api.wkeLoadURLW(view, server.WideUrl("/page").c_str());
  // No page to run it in yet: no value, and no wait for one.
  EXPECT_EQ(engine.Eval(view, u"1+1"), u"undefined");
  EXPECT_FALSE(browser.Answered());
  ASSERT_TRUE(
      testsupport::PumpUntil([&] { return !engine.seen.finishes.empty() || !engine.seen.fails.empty(); }, 30000));
  EXPECT_TRUE(browser.Answered());
  EXPECT_EQ(engine.seen.finishes, std::vector<int>{WKE_LOADING_SUCCEEDED});
  // The size reaches the page's renderer by a way of its own, which on a busy
  // machine may come just after the load's end.
  std::u16string width;
  EXPECT_TRUE(testsupport::PumpUntil(
      [&] { return (width = engine.Eval(view, u"String(window.innerWidth)")) == u"320"; }))
      << "the page is " << testsupport::ToUtf8(width) << " wide";
  engine.api.wkeRunJSW(view, u"zavroEarly('早', 3)");
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !engine.seen.bound_texts.empty(); }));
  EXPECT_EQ(engine.seen.bound_texts[0], u"早");
  EXPECT_EQ(engine.seen.bound_view, view);
  engine.api.wkeDestroyWebView(view);
}

// The browser's start waits for the starting thread's first idle moment (the
// program's windows painted), and for no more than a bound without one.
TEST(NodeEngineStartTest, BrowserIsHeldUntilTheStartingThreadIsIdle) {
  testsupport::StandInBrowser browser(testsupport::StandInBrowser::Kind::kLate, 0);
  ASSERT_TRUE(browser.ok());
  StartedEngine engine;
  ASSERT_TRUE(engine.started);
  Sleep(700);
  EXPECT_FALSE(browser.Answered()) << "the browser ran before any message was pumped";
  EXPECT_TRUE(testsupport::PumpUntil([&] { return browser.Answered(); }, 5000));
}

TEST(NodeEngineStartTest, BrowserHeldWithoutAMessageLoopRunsWithinTheBound) {
  testsupport::StandInBrowser browser(testsupport::StandInBrowser::Kind::kLate, 0);
  ASSERT_TRUE(browser.ok());
  StartedEngine engine;
  ASSERT_TRUE(engine.started);
  const ULONGLONG end = GetTickCount64() + 6000;
  while (!browser.Answered() && GetTickCount64() < end) Sleep(50);
  EXPECT_TRUE(browser.Answered());
}

// A browser that ends before it has answered: the load asked for fails at
// once (not when the wait for the browser runs out), so does every later
// one, and no view is made any more.
TEST(NodeEngineStartTest, BrowserThatEndsBeforeAnsweringFailsEachLoadOnce) {
  testsupport::StandInBrowser browser(testsupport::StandInBrowser::Kind::kEnds, 1);
  ASSERT_TRUE(browser.ok());
  StartedEngine engine;
  ASSERT_TRUE(engine.started) << "the process was made";
  wkeWebView view = engine.View();
  ASSERT_NE(view, nullptr);
  engine.api.wkeLoadURLW(view, u"http://127.0.0.1:9/first");
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !engine.seen.fails.empty(); }, 10000));
  engine.api.wkeLoadURLW(view, u"http://127.0.0.1:9/second");
  ASSERT_TRUE(testsupport::PumpUntil([&] { return engine.seen.fails.size() == 2; }, 1000));
  testsupport::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(engine.seen.fails, (std::vector<std::string>{"http://127.0.0.1:9/first", "http://127.0.0.1:9/second"}));
  EXPECT_TRUE(engine.seen.finishes.empty());
  EXPECT_FALSE(engine.api.wkeIsLoadingSucceeded(view));
  EXPECT_EQ(engine.Eval(view, u"1"), u"undefined");
  EXPECT_EQ(engine.api.wkeCreateWebView(), nullptr);
  engine.api.wkeDestroyWebView(view);
}

// A browser that goes away after it has answered: each view's load fails
// once, a page already shown included, and no view is made any more.
TEST(NodeEngineStartTest, BrowserKilledAfterAnsweringFailsEachViewOnce) {
  testsupport::StandInBrowser browser(testsupport::StandInBrowser::Kind::kKilled);
  ASSERT_TRUE(browser.ok());
  testnet::LoopbackServer server;
  ASSERT_TRUE(server.ok());
  server.Route("/page", 200, kPage);
  server.HoldRoute("/slow");
  StartedEngine engine;
  ASSERT_TRUE(engine.started);
  wkeWebView shown = engine.View(), loading = engine.View();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(loading, nullptr);
  engine.api.wkeLoadURLW(shown, server.WideUrl("/page").c_str());
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !engine.seen.finishes.empty(); }, 30000));
  engine.api.wkeLoadURLW(loading, server.WideUrl("/slow").c_str());
  ASSERT_TRUE(server.WaitForRequests(2));
  browser.End();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return engine.seen.fails.size() == 2; }, 10000));
  testsupport::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(engine.seen.fails.size(), 2u);
  EXPECT_EQ(engine.seen.finishes, std::vector<int>{WKE_LOADING_SUCCEEDED});
  EXPECT_FALSE(engine.api.wkeIsLoadingSucceeded(shown));
  EXPECT_EQ(engine.api.wkeCreateWebView(), nullptr);
  engine.api.wkeDestroyWebView(shown);
  engine.api.wkeDestroyWebView(loading);
}

// Whether a file below folder holds text.
bool SomeFileHolds(const std::u16string& folder, const std::string& text) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool holds = false;
  do {
    const std::u16string name = found.cFileName;
    if (name == u"." || name == u"..") continue;
    const std::u16string path = folder + u"\\" + name;
    holds = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ? SomeFileHolds(path, text)
                : testsupport::ReadFileBytes(path).find(text) != std::string::npos;
  } while (!holds && FindNextFileW(find, &found));
  FindClose(find);
  return holds;
}

// The browser's own profile keeps nothing of the views' pages: their
// cookies and local storage are only in the sealed files, also after the
// browser has closed and written out what it keeps.
TEST(NodeEngineStorageTest, BrowsersOwnProfileKeepsNoCookieNorLocalStorage) {
  // A mark of this run only: the profile may hold older runs' data.
  const std::string mark = "zavro_kept_" + std::to_string(GetTickCount64());
  testnet::LoopbackServer server;
  ASSERT_TRUE(server.ok());
  server.Route("/store", 200,
               "<html><body><script>document.cookie='" + mark + "=1; max-age=3600; path=/';"
               "localStorage.setItem('" + mark + "','1');</script></body></html>");
  testsupport::TempFolder folder;
  const std::u16string jar = folder.File(u"cookie.dat"), storage = folder.File(u"localstorage.dat");
  StartedEngine engine;
  ASSERT_TRUE(engine.started);
  wkeWebView view = engine.View();
  ASSERT_NE(view, nullptr);
  engine.api.wkeSetCookieJarFullPath(view, jar.c_str());
  engine.api.wkeSetLocalStorageFullPath(view, storage.c_str());
  engine.api.wkeLoadURLW(view, server.WideUrl("/store").c_str());
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !engine.seen.finishes.empty(); }, 30000));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Unsealed(jar).find(mark) != std::string::npos; }));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Unsealed(storage).find(mark) != std::string::npos; }));
  engine.api.wkeDestroyWebView(view);
  engine.api.wkeShutdown();
  engine.started = false;

  char16_t local[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local)));
  const std::u16string profiles = std::u16string(local) + u"\\ZAVRO\\engine";
  ASSERT_TRUE(testsupport::FileExists(profiles + u"\\profilea\\Local State"));
  EXPECT_FALSE(SomeFileHolds(profiles, mark));
}

// Without the browser program the engine does not start, and nothing the
// program calls then reaches a browser.
TEST(NodeEngineMissingTest, InitFailsAndEveryCallDoesNothing) {
  char16_t saved[MAX_PATH] = {};
  DWORD had = GetEnvironmentVariableW(u"ZAVRO_WEB_ENGINE", saved, MAX_PATH);
  SetEnvironmentVariableW(u"ZAVRO_WEB_ENGINE", u"/nonexistent/chromium");
  testsupport::LoadedModule module(u"node.dll");
  Api api;
  ASSERT_TRUE(api.Load(module));
  EXPECT_FALSE(api.wkeInitializeEx(nullptr));
  EXPECT_EQ(api.wkeCreateWebView(), nullptr);
  api.jsBindFunction("x", Bound, 1);
  api.wkeEnableHighDPISupport();
  EXPECT_EQ(api.jsToInt(nullptr, api.wkeRunJSW(nullptr, u"1")), 0);
  api.wkeShutdown();
  SetEnvironmentVariableW(u"ZAVRO_WEB_ENGINE", had ? saved : nullptr);
}

}  // namespace
