/*
 * Runs the program's start-up and shut-down inside the test process. StartupRecorder stands in for
 * the message boxes, the tip prompt and the browser, and notes the steps that AppStartup reports,
 * which the tests compare with fixed lists. Since the message loop blocks the test, timers set
 * beforehand do the work inside it: one quits, the other starts a conversion and closes the main
 * window. Tests that call SetUp themselves also call TearDown. The rest check the parts alone: the
 * settings path, the self-check, the component loader, the product values, the class registration
 * and the tip dialog.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "app/main/MainDlg.h"
#include "app/main/TipPrompt.h"
#include "app/startup/AppSelfCheck.h"
#include "app/startup/AppStartup.h"
#include "app/startup/ComponentLoader.h"
#include "app/startup/ProgramClasses.h"
#include "app/startup/SrvProduct.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/OutputSettings.h"
#include "foundation/jobs/RunnableManager.h"
#include "foundation/window/SingleExe.h"
#include "platform/core/Seams.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SHostDialog.h"
#include "services/product/ProductSettings.h"
#include "tests/support/DataFolderFixture.h"
#include "tests/support/GTest.h"
#include "tests/support/TestText.h"
#include "tests/support/kit/UiDriver.h"
#include "tests/support/WinTestUtil.h"

using State = DataFolderFixture::State;

namespace {

// Records the start-up's steps and the message boxes it shows (answered
// from a list), and what it would open in the browser.
class StartupRecorder {
 public:
  // The replacements installed here capture this, so the recorder has to stay where it was made
  // and outlive the start-up it watches.
  explicit StartupRecorder(std::vector<int> answers = {})
      : answers_(std::move(answers)),
        box_([this](HWND, const std::u16string& text, const std::u16string& caption, UINT) {
          boxes.push_back(caption + u"|" + text);
          return Next();
        }),
        tip_([this](HWND, const TipPromptText& tip) {
          // Notes the title and the first line only, in the same title|text form as a message box.
          boxes.push_back(tip.title + u"|" + tip.line1);
          // Called for tips and not for message boxes, before the answer is taken.
          if (onBox) onBox();
          return Next();
        }),
        shell_([this](HWND, const std::u16string&, const std::u16string& file, const std::u16string&,
                      const std::u16string&, int) -> INT_PTR {
          opened.push_back(file);
          // ShellExecute reports success with a value above 32.
          return 42;
        }) {
    old_ = AppStartup::SetStepObserver([this](std::u16string_view step) { steps.emplace_back(step); });
  }
  ~StartupRecorder() {
    AppStartup::SetStepObserver(std::move(old_));
    // The main window, an application main window, posts WM_QUIT as it goes.
    MSG msg;
    // A WM_QUIT left in the thread's queue would end the message loop of the next test as soon as
    // it began.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  std::vector<std::u16string> steps, boxes, opened;
  std::function<void()> onBox;

 private:
  // Takes the answers in the order given and falls back to IDCANCEL when none are left, so an
  // unexpected box does not stop the test.
  int Next() {
    if (answers_.empty()) return IDCANCEL;
    int a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
  }

  std::vector<int> answers_;
  // Declared after the lists and the answers, so the replacements are removed before the data they
  // write to is destroyed.
  seams::ScopedMessageBox box_;
  seams::ScopedSeam<TipPromptFn, &SetTipPromptForTesting> tip_;
  seams::ScopedShellExecute shell_;
  AppStartup::StepObserver old_;
};

// Globals, because a timer callback gets no pointer of the caller's.
int g_quitCode = 0;
bool g_quitPending = false;

// Once only: a WM_TIMER already queued when the timer is killed still comes.
void CALLBACK PostQuitTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (!g_quitPending) return;
  g_quitPending = false;
  PostQuitMessage(g_quitCode);
}

// Ends the message loop of this thread from inside it.
void QuitSoon(int code) {
  g_quitCode = code;
  g_quitPending = true;
  // With no window the given id is ignored and Windows picks one, which the callback receives and
  // kills. The callback runs when a loop dispatches WM_TIMER, so a start-up longer than 50 ms just
  // delays the quit.
  SetTimer(nullptr, 0, 50, &PostQuitTimer);
}

// What the close-while-converting test starts from inside the loop.
struct ConvertAndClose {
  // The job gets a bare pointer to this context. It is owned here, outside the start-up object, so
  // that it is still there while TearDown stops the jobs.
  std::unique_ptr<TxtToVcfContext> context;
  bool submitted = false;
  std::u16string text;
  std::u16string path;
};
// Set by the test and cleared once the close has been posted, so that a timer message still in the
// queue does nothing.
ConvertAndClose* g_convert = nullptr;

void CALLBACK ConvertAndCloseTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (!g_convert) return;
  CMainDlg* main = FindMainDlg();
  auto& c = g_convert->context;
  c = std::make_unique<TxtToVcfContext>(main->m_hWnd, g_convert->text);
  c->options.field_ids = {1, 13};
  c->output_path = g_convert->path;
  if (!c->Reset({1, 1, 1, 1})) return;
  g_convert->submitted = GetRunnableManager().SubmitRunnable<TxtToVcfRunnable>(c.get(), nullptr);
  // Let the worker start before the close request.
  Sleep(100);
  // Posted, so the timer callback returns first and the loop handles the close like a user's.
  PostMessageW(main->m_hWnd, WM_CLOSE, 0, 0);
  g_convert = nullptr;
}

// The steps from the first one of that name on, itself included; empty when it is missing.
std::vector<std::u16string> After(const std::vector<std::u16string>& steps, const std::u16string& first) {
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i] == first) return std::vector<std::u16string>(steps.begin() + i, steps.end());
  return {};
}

// Compared as a whole, so a step added to the shut-down, or moved in it, has to be changed here as
// well. Other tests use its length, 11.
const std::vector<std::u16string> kTearDownSteps = {
    u"jobs stopped",        u"dispatcher",          u"instance guard",
    u"main window deleted", u"account service released", u"theme released",
    u"application deleted", u"translator and resources released", u"factories and loader released",
    u"ole uninitialized",   u"crash catcher released"};

}  // namespace

// The self-check and the converter's settings get the path from different objects. If they drifted
// apart, the check could pass on a file that the settings do not use.
TEST(ConfigPath, SelfCheckAndSettingsShareOnePath) {
  DataFolderFixture data;
  const std::u16string expected = data.Root() + u"\\ZAVRO\\config.ini";
  EXPECT_EQ(GetSrvProduct()->GetConfigPath(), expected);
  EXPECT_EQ(GetOutputSettings().GetConfigFilePath(), expected);
  EXPECT_EQ(GetOutputSettings().GetDataFolderPath(), data.Root() + u"\\ZAVRO\\");
}

struct CheckCase {
  const char* name;
  State state;
  bool complete;
};

class SelfCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SelfCheck, NeedsTheFolderAndItsSettingsFile) {
  DataFolderFixture data;
  data.Make(GetParam().state);
  EXPECT_EQ(CBLLAppSelfCheck().Check(), GetParam().complete);
}

INSTANTIATE_TEST_SUITE_P(States, SelfCheck,
                         ::testing::Values(CheckCase{"Complete", State::kComplete, true},
                                           CheckCase{"NoFolder", State::kNoFolder, false},
                                           CheckCase{"NoConfigIni", State::kFolderOnly, false},
                                           CheckCase{"ZavroIsAFile", State::kZavroIsAFile, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A name the loader does not know gives null and leaves no entry in GetLoaded, which lists the
// others in the order they were made.
TEST(ComponentLoader, MakesTheKitsComponentsByModuleNameOnly) {
  ComponentLoader loader(u"imgdecoder-gdip");
  auto render = loader.CreateRenderFactory(u"render-skia.dll");
  auto decoder = loader.CreateImgDecoderFactory(u"imgdecoder-gdip.dll");
  ASSERT_NE(render, nullptr);
  ASSERT_NE(decoder, nullptr);
  EXPECT_NE(loader.CreateTranslator(u"translator.dll"), nullptr);
  EXPECT_EQ(loader.CreateRenderFactory(u"render-gdi.dll"), nullptr);
  EXPECT_EQ(loader.CreateImgDecoderFactory(u"imgdecoder-wic.dll"), nullptr);
  EXPECT_EQ(loader.GetLoaded(),
            (std::vector<std::u16string>{u"render-skia.dll", u"imgdecoder-gdip.dll", u"translator.dll"}));
  // Without a decoder the render factory still decodes by itself.
  const std::string png = testsupport::ReadFileBytes(u"Z:" ZAVRO_RESOURCE_DIR u"/image/color_white.png");
  ASSERT_FALSE(png.empty());
  EXPECT_NE(render->DecodeImage(png.data(), png.size()), nullptr);
  render->SetImgDecoderFactory(decoder.get());
  EXPECT_NE(render->DecodeImage(png.data(), png.size()), nullptr);
}

TEST(ProductValues, ComeFromTheProductFileWithThisMachinesSettingsPath) {
  DataFolderFixture data;
  UserSvcProductValues v = MakeProductValues(LoadProgramProductSettings());
  EXPECT_EQ(v.code_name, u"ZAVRO");
  EXPECT_EQ(v.settings_path, data.Root() + u"\\ZAVRO\\config.ini");
  EXPECT_EQ(v.version, u"203");
  EXPECT_EQ(v.channel, u"001");
  EXPECT_EQ(v.product_id, u"290");
  // The secret and the service key are checked by length, so their values can change without
  // touching this test.
  EXPECT_EQ(v.product_secret.size(), 20u);
  EXPECT_EQ(v.product_key, u"zv_trans_vcf");
  EXPECT_EQ(v.service_key.size(), 32u);
  // Compares the last four characters. A shorter address would make the subtraction wrap and
  // substr throw.
  EXPECT_EQ(v.product_page_url.substr(v.product_page_url.size() - 4), u"/vcf");
  for (const auto& spare : v.spare) EXPECT_TRUE(spare.empty());
}

struct TipCase {
  const char* name;
  int answer;
  bool opensPage;
};

class IncompleteInstall : public ::testing::TestWithParam<TipCase> {};

// Both answers end with 0 and without a main window; they differ in whether the product page is
// opened.
TEST_P(IncompleteInstall, ShowsTheTipOpensThePageOnlyOnOkAndExitsWithZero) {
  DataFolderFixture data;
  data.Make(State::kNoFolder);
  StartupRecorder rec({GetParam().answer});
  AppStartup startup(GetModuleHandleW(nullptr));
  startup.SetUp();
  EXPECT_EQ(startup.RunInstance(), 0);
  EXPECT_EQ(FindMainDlg(), nullptr);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0], u"柏帆VCF转换器|检测到程序不完整，请重新下载安装！");
  // The expected address is read from the product file, so it is not repeated here.
  const ProductSettings settings = LoadProductSettings(ProductSettingsPath());
  EXPECT_EQ(rec.opened, GetParam().opensPage ? std::vector<std::u16string>{settings.service.product_page_url}
                                             : std::vector<std::u16string>{});
  EXPECT_EQ(startup.TearDown(0), 0);
  // Gives 11 - 1 = 10 steps.
  EXPECT_EQ(After(rec.steps, u"jobs stopped").size(), kTearDownSteps.size() - 1);  // no main window to delete
}

INSTANTIATE_TEST_SUITE_P(Answers, IncompleteInstall,
                         ::testing::Values(TipCase{"Download", IDOK, true}, TipCase{"Cancel", IDCANCEL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartupRun, TearsDownInOrderAndReturnsTheQuitCode) {
  DataFolderFixture data;
  data.Make(State::kComplete);
  StartupRecorder rec;
  AppStartup startup(GetModuleHandleW(nullptr));
  // Has to be set before Run, which returns only when its loop has ended.
  QuitSoon(7);
  EXPECT_EQ(startup.Run(), 7);
  EXPECT_EQ(rec.steps.front(), u"account service");
  // The step itself and the 11 of the shut-down make 12, so nothing else may be reported between
  // them.
  EXPECT_EQ(After(rec.steps, u"main window").size(), kTearDownSteps.size() + 1);
  EXPECT_EQ(After(rec.steps, u"jobs stopped"), kTearDownSteps);
  EXPECT_EQ(FindMainDlg(), nullptr);
  EXPECT_EQ(GetSingleExe().GetMutexHandle(), nullptr);
}

TEST(StartupRun, ClosingWhileAConversionRunsStopsItAndLeavesNoFile) {
  DataFolderFixture data;
  data.Make(State::kComplete);
  testsupport::TempFolder out;
  ConvertAndClose convert;
  // Each line has 16 characters, 6.4 million in all, to keep the job busy while the close request
  // comes in.
  for (int i = 0; i < 400000; ++i) convert.text += u"张三" + std::u16string(1, u'0' + i % 10) + u",13800000000\n";
  convert.path = out.File(u"big.vcf");
  g_convert = &convert;
  // Answers the close question with OK once the job runs.
  StartupRecorder rec({IDOK});
  AppStartup startup(GetModuleHandleW(nullptr));
  // Run is taken apart here so that the worker pool and the timer can be set up between SetUp and
  // the message loop.
  startup.SetUp();
  if (FindRunnableManager()) GetRunnableManager().GetPool().Start(RunnableManager::kWorkerCount);
  SetTimer(nullptr, 0, 100, &ConvertAndCloseTimer);
  // RunInstance is evaluated first; its exit code goes into TearDown, which hands back the code to
  // return.
  const int code = startup.TearDown(startup.RunInstance());
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(convert.submitted);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0], u"提示|是否关闭客户端");
  // Either the whole file or none, never a part of one.
  const std::string bytes = testsupport::ReadFileBytes(out.File(u"big.vcf"));
  // Both ends are allowed, since the job may finish before it is stopped. The last line of a whole
  // file, END:VCARD with CR LF, is 9 + 2 = 11 bytes.
  if (!bytes.empty()) {
    EXPECT_EQ(bytes.substr(bytes.size() - 11), "END:VCARD\r\n");
  }
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(out.File(u"*").c_str(), &found);
  int files = 0;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // Skips the . and .. entries. Counting the files also catches one left under another name:
      // with no big.vcf the count has to be 0.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  EXPECT_EQ(files, bytes.empty() ? 0 : 1);
  EXPECT_EQ(After(rec.steps, u"jobs stopped"), kTearDownSteps);
}

TEST(StartupSetUp, RegistersTheProgramsClassesAndResources) {
  DataFolderFixture data;
  StartupRecorder rec;
  AppStartup startup(GetModuleHandleW(nullptr));
  startup.SetUp();
  kit::SApplication* app = startup.GetApp();
  ASSERT_NE(app, nullptr);
  // The web view class is not in this list; the order test below covers it.
  for (const char16_t* name : {u"mclistviewex", u"header2", u"part", u"captionex", u"ctrlheader", u"comboboxEx", u"listboxEx",
                               u"switchcontrol", u"shellnotifyicon", u"imgex", u"iconex", u"gifplayer",
                               u"starsrating"})
    EXPECT_TRUE(app->HasClass(name, kit::ObjType::kWindow)) << std::string(name, name + std::char_traits<char16_t>::length(name));
  EXPECT_TRUE(app->HasClass(u"gif", kit::ObjType::kSkin));
  EXPECT_EQ(app->GetHostClassName(), u"MainClsZAVRO");
  EXPECT_EQ(app->GetDefUnit(), kit::SizeUnit::kDp);
  EXPECT_NE(app->GetToolTipFactory(), nullptr);
  EXPECT_NE(app->GetTranslator(), nullptr);
  EXPECT_EQ(app->Name2ID(u"page_welcome"), 65539);
  pugi::xml_document doc;
  EXPECT_TRUE(app->LoadXmlDoc(doc, u"LAYOUT:XML_MAINWND"));
  // Compared in full and in order, so this also shows that SetUp makes no main window.
  EXPECT_EQ(rec.steps, (std::vector<std::u16string>{u"account service", u"crash catcher", u"ole", u"component loader",
                                                     u"application", u"resources", u"translator", u"theme"}));
  startup.TearDown(0);
}

// The web engine is started where start-up's order puts it: after the
// switch control, just before the web view class and the classes after it.
TEST(StartupSetUp, StartsTheWebEngineJustBeforeTheWebViewClass) {
  kit::SApplication app(nullptr, GetModuleHandleW(nullptr), u"OrderTestHost");
  int started = 0;
  // The callback runs in the middle of the registration, so HasClass shows there which classes
  // have been added so far.
  RegisterProgramClasses(app, [&] {
    ++started;
    for (const char16_t* name : {u"mclistviewex", u"header2", u"part", u"captionex", u"ctrlheader", u"comboboxEx",
                                 u"listboxEx", u"switchcontrol"})
      EXPECT_TRUE(app.HasClass(name, kit::ObjType::kWindow)) << testsupport::ToUtf8(name);
    for (const char16_t* name : {u"wkeWebkit", u"shellnotifyicon", u"imgex", u"iconex", u"gifplayer", u"starsrating"})
      EXPECT_FALSE(app.HasClass(name, kit::ObjType::kWindow)) << testsupport::ToUtf8(name);
  });
  // Without this the test would pass if the callback were not called, as its checks would not run.
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(app.HasClass(u"wkeWebkit", kit::ObjType::kWindow));
  EXPECT_TRUE(app.HasClass(u"starsrating", kit::ObjType::kWindow));
}

// Has no StartupRecorder, whose replacement would answer in place of the real dialog.
TEST(TipPrompt, AsksWithTheTipDialog) {
  DataFolderFixture data;
  AppStartup startup(GetModuleHandleW(nullptr));
  startup.SetUp();
  const struct {
    UINT key;
    int answer;
  } cases[] = {{VK_RETURN, 1}, {VK_ESCAPE, 8}};
  for (const auto& c : cases) {
    std::u16string title;
    // ShowTipPrompt does not return until the dialog is answered, so the title is read and the key
    // pressed from inside this hook.
    kit::ScopedModalHook hook([&](kit::SHostDialog& dialog) {
      char16_t text[64] = {};
      GetWindowTextW(dialog.m_hWnd, text, 64);
      title = text;
      uitest::PressKey(dialog.m_hWnd, c.key);
    });
    TipPromptText tip{u"提示", u"是否关闭客户端", u"", u"确定", u"取消"};
    EXPECT_EQ(ShowTipPrompt(nullptr, tip), c.answer);
    EXPECT_EQ(title, u"提示");
  }
  startup.TearDown(0);
  MSG msg;
  // No recorder clears the queue here, so the test removes a left-over WM_QUIT itself.
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}
