// The low-space question of a start, reached by clicking the start button of
// the real main window with a custom output folder whose drive is short of
// room, and answered in the real tip dialog. A standard user may make
// folders but not files in a drive's root: the recommended folder on the
// roomiest drive is made and probed inside, nothing else is made in the
// root, and the folder goes again unless the user takes it.
#include <string>
#include <vector>

#include "controls/dialogs/SDlgTipChina.h"
#include "foundation/text/StringConvert.h"
#include "platform/core/UnixPath.h"
#include "controls/widgets/SComboBoxEx.h"
#include "engine/table/FieldId.h"
#include "names/WidgetNames.h"
#include "platform/kit/SHostDialog.h"
#include "platform/kit/Screenshot.h"
#include "tests/app/pages/PagesFixture.h"
#include "tests/support/kit/UiDriver.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <sys/inotify.h>
#include <unistd.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace {

const auto& W = names::WidgetNames;

bool Exists(const std::u16string& path) {
  return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}

bool IsEmptyFolder(const std::u16string& path) {
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((path + u"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool empty = true;
  do {
    const std::u16string name = found.cFileName;
    if (name != u"." && name != u"..") empty = false;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return empty;
}

// The names made directly in a folder while the object lives, as the
// kernel reports them (a probe made and removed at once included).
class MadeInFolder {
 public:
  explicit MadeInFolder(const std::u16string& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
    if (fd_ >= 0) inotify_add_watch(fd_, ToUnixPath(folder).c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~MadeInFolder() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  std::vector<std::string> Names() {
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len) names_.push_back(event->name);
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return names_;
  }

 private:
  int fd_;
  std::vector<std::string> names_;
};

struct LowSpaceCase {
  const char* name;
  const char16_t* button;  // clicked in the question
  bool recommendedMade;    // the output went to the recommended folder
  bool customWritten;      // the output went to the user's folder
};

class LowSpace : public PagesTest, public ::testing::WithParamInterface<LowSpaceCase> {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    // The real question, not the fixture's answers.
    oldTip_ = SetTipPromptForTesting({});
    PageDialogs d = GetPageDialogs();
    // The user's drive is one byte short; the drive stand-in has room.
    d.freeSpace = [this](const std::u16string& folder) {
      return folder.rfind(dir.path(), 0) == 0 ? ConversionRun::kMinFreeBytes - 1 : ConversionRun::kMinFreeBytes;
    };
    d.maxFreeFixedDrive = [this] { return drive.path() + u"\\"; };
    SetPageDialogs(d);
  }
  void TearDown() override {
    SetTipPromptForTesting(std::move(oldTip_));
    PagesTest::TearDown();
  }
  std::u16string Recommended() const { return drive.path() + u"\\柏帆VCF转换器"; }

  testsupport::TempFolder drive;  // stands for the root of the roomiest drive

 private:
  TipPromptFn oldTip_;
};

TEST_P(LowSpace, TheRecommendedFolderStaysOnlyWhenTaken) {
  const LowSpaceCase& c = GetParam();
  BlockProcessorCommon* page = Open(1);
  uitest::UiDriver ui(*main);
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"b.csv"), "姓名,电话\n王五,13700000000\n"));
  picks = {{dir.File(u"b.csv")}};
  ASSERT_TRUE(ui.Click(W.btn_add_file));
  ASSERT_EQ(page->GetAdapter()->getCount(), 1);
  main->GetExcelSettings()->field_ids = {kFieldFullName, kFieldTel};
  const std::u16string custom = dir.File(u"out");
  page->GetRun().SetOutCustomDir(custom);
  page->RefreshOutputDirCombo();
  kit::sobj_cast<SComboBoxEx>(page->GetPageWindow()->FindChildByName(W.cbx_out_file_path))->SetCurSel(0);
  const std::u16string userFolder = custom + u"\\柏帆VCF转换器";

  int asked = 0;
  MadeInFolder madeInRoot(drive.path());
  ASSERT_TRUE(madeInRoot.ok());
  kit::ScopedModalHook hook([&](kit::SHostDialog& dlg) {
    if (!dynamic_cast<SDlgTipChina*>(&dlg)) return;
    ++asked;
    // While the question is open the folder is there, probed and empty.
    EXPECT_TRUE(IsEmptyFolder(Recommended())) << c.name;
    dlg.UpdateLayout();
    EXPECT_TRUE(kit::SaveWindowScreenshot(dlg, testsupport::ScreenshotPath(u"page_low_space_tip.png")));
    uitest::UiDriver tip(dlg);
    EXPECT_TRUE(tip.Click(c.button)) << c.name;
  });
  ASSERT_TRUE(ui.Click(W.btn_batch_trans));
  PumpUntilIdle(page->GetAdapter());
  EXPECT_EQ(asked, 1) << c.name;
  EXPECT_EQ(Exists(Recommended()), c.recommendedMade) << c.name;
  EXPECT_EQ(Exists(Recommended() + u"\\b.vcf"), c.recommendedMade) << c.name;
  EXPECT_EQ(Exists(userFolder + u"\\b.vcf"), c.customWritten) << c.name;
  // The root was given the folder and nothing else.
  EXPECT_EQ(madeInRoot.Names(), std::vector<std::string>{W2Utf8(u"柏帆VCF转换器")}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Answers, LowSpace,
                         ::testing::Values(LowSpaceCase{"taken", W.btn_ok, true, false},
                                           LowSpaceCase{"declined", W.btn_no, false, true},
                                           LowSpaceCase{"closed", W.btn_close, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
