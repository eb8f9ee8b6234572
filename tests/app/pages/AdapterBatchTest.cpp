// The TXT page's adapter on the real pool: a per-file start of three rows,
// completions pumped, the summary after the last job; outputs checked byte
// for byte against the engine's own job.
#include <memory>
#include <string>
#include <vector>

#include "app/main/TipPrompt.h"
#include "app/pages/common/PageDialogs.h"
#include "app/pages/txt_to_vcf/TxtToVcfMcAdapter.h"
#include "controls/dialogs/CMgrDlgStack.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/OutputSettings.h"
#include "engine/settings/ToVcfConfigInfo.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/jobs/RunnableManager.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

// Runs TXT conversions through the page's adapter with its dialogs replaced by recorders. The
// fixture's window passes its messages to the runnable manager, so a finished job is taken in only
// while a test pumps; results are therefore read after PumpUntil has seen IsBusy turn false. The
// replaced dialogs write what a user would have seen into one Shown record, which the tests
// compare with the rows, the files on disk and the bytes EngineBytes gets from a job of its own.
struct Shown {
  std::u16string heading;
  std::u16string folder;
  std::vector<FailureLine> lines;
  int exports = 0;
};

class TxtBatchTest : public ::testing::Test {
 protected:
  TxtBatchTest()
      : window_([](UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
          return GetRunnableManager().HandleMessage(nullptr, msg, wp, lp, result);
        }) {}
  void SetUp() override {
    GetPageDialogs();
    PageDialogs d;
    d.errorTip = [this](HWND, const std::vector<FailureLine>& lines, const std::u16string& folder,
                        const std::u16string& heading) {
      shown.heading = heading;
      shown.folder = folder;
      shown.lines = lines;
    };
    d.exportTip = [this](HWND, const std::u16string& folder) {
      ++shown.exports;
      shown.folder = folder;
    };
    // The replaced dialogs and the tip prompt are shared by the process and the lambdas capture
    // this fixture, so TearDown must put the old ones back before the fixture is gone.
    old_ = SetPageDialogs(d);
    // Answers at once instead of opening a modal tip, which would wait for a user.
    oldTip_ = SetTipPromptForTesting([](HWND, const TipPromptText&) { return int(kAnswerOk); });
    // EngineBytes repeats this mapping and delimiter by hand; a change here must be made there
    // too, or the byte comparisons fail.
    settings.field_ids = {7};
    settings.delimiter = u',';
    settings.header = false;
    GetOutputSettings().SetAttachDir(true);
  }
  void TearDown() override {
    SetPageDialogs(old_);
    SetTipPromptForTesting(oldTip_);
  }

  // The context takes the text itself and nothing is written under dir.File(name). That path only
  // gives the row its name, its output folder and its place in the failure lines. The context is
  // handed over as a raw pointer and not deleted here.
  void Add(const std::u16string& name, const std::u16string& text) {
    McItemInfo info;
    info.context = new TxtToVcfContext(window_.hwnd(), text);
    info.file_name = name;
    adapter.AddItem(dir.File(name), info);
  }
  // Rows count from 0 in the order they were added; a row past the end is undefined, as the
  // iterator is advanced without a check.
  ContextBase* ContextOf(size_t row) const {
    auto it = adapter.GetItems().begin();
    std::advance(it, row);
    return it->info.context;
  }
  // The bytes the engine's job writes for the same text and settings.
  std::string EngineBytes(const std::u16string& text) {
    // The context lives on this stack frame, so the job has to be over before the function
    // returns; the pump below waits for that. A second call writes to the same reference path,
    // after the first one's bytes have been read out.
    TxtToVcfContext context(window_.hwnd(), text);
    context.delimiter = u',';
    context.options.field_ids = {7};
    context.output_path = reference.File(u"ref.vcf");
    bool done = false;
    // EXPECT and not ASSERT, as a fatal assertion needs a function that returns void.
    EXPECT_TRUE(context.Reset({1, 1, 1, 1}));
    EXPECT_TRUE(GetRunnableManager().SubmitRunnable<TxtToVcfRunnable>(&context, [&done](ContextBase*) { done = true; }));
    EXPECT_TRUE(testsupport::PumpUntil([&done] { return done; }, 60000));
    return testsupport::ReadFileBytes(context.output_path);
  }

  testsupport::TempFolder dir;
  testsupport::TempFolder reference;
  testsupport::MessageOnlyWindow window_;
  TxtToVcfConfigInfo settings;
  // Declared after settings, whose address it takes, and so destroyed before settings and window_.
  TxtToVcfMcAdapter adapter{nullptr, nullptr, &settings};
  Shown shown;

 private:
  PageDialogs old_;
  TipPromptFn oldTip_;
};

TEST_F(TxtBatchTest, ThreeRowsOneFailsSummaryAfterTheLast) {
  Add(u"a.txt", u"Alice\nBob\n");
  Add(u"empty.txt", u"");
  Add(u"c.txt", u"张三\n");
  adapter.StartBatchConversion();
  // Holds even if the workers are already through, because no completion has been pumped yet.
  EXPECT_TRUE(adapter.IsBusy());
  ASSERT_TRUE(testsupport::PumpUntil([this] { return !adapter.IsBusy(); }, 60000));
  const std::u16string out = dir.path() + u"\\柏帆VCF转换器";
  EXPECT_EQ(shown.heading, u"导出完成！成功2个，失败1个，失败原因如下：");
  // One failure makes two lines: its reason, then the path of the file.
  ASSERT_EQ(shown.lines.size(), 2u);
  EXPECT_EQ(shown.lines[0].text, u"解析后数据为空");
  EXPECT_EQ(shown.lines[1].text, dir.File(u"empty.txt"));
  EXPECT_EQ(shown.folder, out);
  EXPECT_EQ(testsupport::ReadFileBytes(out + u"\\a.vcf"), EngineBytes(u"Alice\nBob\n"));
  EXPECT_EQ(testsupport::ReadFileBytes(out + u"\\c.vcf"), EngineBytes(u"张三\n"));
  EXPECT_FALSE(testsupport::FileExists(out + u"\\empty.vcf"));
  EXPECT_EQ(adapter.GetItems().begin()->info.output_folder, out);
  EXPECT_EQ(std::next(adapter.GetItems().begin())->info.error_text, u"解析后数据为空");
  EXPECT_EQ(ContextOf(1)->GetOutcome(), ContextBase::kFailed);
  EXPECT_EQ(adapter.GetRun()->GetFinishedCount(), 0u);  // reset by the summary

  // A second start writes new names beside the first outputs; only successes
  // are shown.
  shown = Shown{};
  ASSERT_TRUE(adapter.ClearItems());
  Add(u"a.txt", u"Alice\n");
  adapter.StartBatchConversion();
  ASSERT_TRUE(testsupport::PumpUntil([this] { return !adapter.IsBusy(); }, 60000));
  EXPECT_EQ(shown.exports, 1);
  EXPECT_EQ(shown.folder, out);
  // a.vcf from the first start is still on disk, so the same input name now leads to a(1).vcf.
  EXPECT_TRUE(testsupport::FileExists(out + u"\\a(1).vcf"));
}

// A row whose file cannot be saved says why and where, in its tooltip and
// in the summary (a full disk: its Win32 error, as no test can fill one).
TEST_F(TxtBatchTest, ASaveThatFailsSaysWhyAndWhere) {
  Add(u"a.txt", u"Alice\n");
  // The error stays set until the run is over; clearing it sooner could let a worker save the file
  // after all.
  SetWriteErrorForTesting(ERROR_DISK_FULL);
  adapter.StartBatchConversion();
  ASSERT_TRUE(testsupport::PumpUntil([this] { return !adapter.IsBusy(); }, 60000));
  SetWriteErrorForTesting(0);
  const std::u16string why = u"保存文件时出错：输出文件夹所在磁盘空间不足（" + dir.path() + u"\\柏帆VCF转换器）";
  EXPECT_EQ(adapter.GetItems().begin()->info.error_text, why);
  ASSERT_EQ(shown.lines.size(), 2u);
  EXPECT_EQ(shown.lines[0].text, why);
  EXPECT_EQ(shown.lines[1].text, dir.File(u"a.txt"));
  EXPECT_FALSE(testsupport::FileExists(dir.File(u"柏帆VCF转换器"))) << "the folder the run made and left empty stays";
  // A folder that was there before, or that a run wrote into, stays.
  shown = Shown{};
  adapter.StartBatchConversion();
  ASSERT_TRUE(testsupport::PumpUntil([this] { return !adapter.IsBusy(); }, 60000));
  EXPECT_TRUE(testsupport::FileExists(dir.File(u"柏帆VCF转换器\\a.vcf")));
  SetWriteErrorForTesting(ERROR_DISK_FULL);
  // a.vcf from the run before lies in the folder, so a start under the disk error must not clear
  // the folder away.
  adapter.StartBatchConversion();
  ASSERT_TRUE(testsupport::PumpUntil([this] { return !adapter.IsBusy(); }, 60000));
  SetWriteErrorForTesting(0);
  EXPECT_TRUE(testsupport::FileExists(dir.File(u"柏帆VCF转换器\\a.vcf")));
}

// Jobs that end while a question is open (the close question) show their
// result once it is answered, not over it.
TEST_F(TxtBatchTest, TheResultWaitsForAnOpenQuestion) {
  // The smallest entry the dialog stack accepts: it has no window, and its being on the stack is
  // what counts as an open question.
  struct OpenQuestion : IDlgRecall {
    int Close() override { return 100; }
    HWND GetHwnd() override { return nullptr; }
  } question;
  Add(u"a.txt", u"Alice\n");
  CMgrDlgStack::GetInstance().PushDialog(&question);
  adapter.StartBatchConversion();
  ASSERT_TRUE(testsupport::PumpUntil([this] { return !adapter.IsBusy(); }, 60000));
  // The condition is never true, so this pumps for the full 300 ms and gives a result shown too
  // early the time to appear.
  testsupport::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(shown.exports, 0) << "the result came over the open question";
  CMgrDlgStack::GetInstance().PopDialogWithMode(&question, 1);
  EXPECT_TRUE(testsupport::PumpUntil([this] { return shown.exports == 1; }, 2000));
}

// Both inputs lead to same.vcf. The first job may not have written its file when the second name
// is chosen, so a look at the disk alone would not keep them apart.
TEST_F(TxtBatchTest, SameBaseNameInOneStartGetsTwoFiles) {
  Add(u"same.txt", u"A\n");
  Add(u"same.csv", u"B\n");
  adapter.StartBatchConversion();
  ASSERT_TRUE(testsupport::PumpUntil([this] { return !adapter.IsBusy(); }, 60000));
  const std::u16string out = dir.path() + u"\\柏帆VCF转换器";
  EXPECT_EQ(testsupport::ReadFileBytes(out + u"\\same.vcf"), EngineBytes(u"A\n"));
  EXPECT_EQ(testsupport::ReadFileBytes(out + u"\\same(1).vcf"), EngineBytes(u"B\n"));
}

TEST_F(TxtBatchTest, CancelledRowIsPendingAgainAndNotCounted) {
  std::u16string big;
  for (int i = 0; i < 200000; ++i) big += u"name" + std::u16string(1, char16_t(u'a' + i % 26)) + u"\n";
  Add(u"a.txt", u"Alice\n");
  Add(u"big.txt", big);
  adapter.StartBatchConversion();
  ContextOf(1)->cancel = true;
  ASSERT_TRUE(testsupport::PumpUntil([this] { return !adapter.IsBusy(); }, 60000));
  // A cancelled row goes back to kIdle with its outcome still kSuccess, so the outcome alone does
  // not say that a row was converted.
  EXPECT_EQ(ContextOf(1)->GetRunState(), ContextBase::kIdle);
  EXPECT_EQ(ContextOf(1)->GetOutcome(), ContextBase::kSuccess);
  // The export tip and not the failure tip: the cancelled row counts neither as a success nor as a
  // failure.
  EXPECT_EQ(shown.exports, 1);
  EXPECT_TRUE(adapter.HasIdleItem());
  EXPECT_FALSE(testsupport::FileExists(dir.path() + u"\\柏帆VCF转换器\\big.vcf"));
}

TEST_F(TxtBatchTest, AStartLeavesARowWhoseJobRunsUntouched) {
  Add(u"a.txt", u"Alice\n");
  adapter.StartBatchConversion();
  // Its completion waits for the pump: the job is still listed.
  auto* context = static_cast<TxtToVcfContext*>(ContextOf(0));
  ASSERT_EQ(context->GetRunState(), ContextBase::kSubmitted);
  const std::u16string first = context->output_path;
  // Different values from the first start, so a context that was wrongly set up again would show
  // it in its fields, delimiter or output path.
  settings.field_ids = {8};
  settings.delimiter = u';';
  // The row carries the same context that the running job uses.
  adapter.StartBatch({ConversionRow{dir.File(u"a.txt"), dir.File(u"other.vcf"), adapter.GetItems().front().info}});
  EXPECT_EQ(context->options.field_ids, std::vector<int32_t>{7});
  EXPECT_EQ(context->delimiter, u',');
  EXPECT_EQ(context->output_path, first);
  ASSERT_TRUE(testsupport::PumpUntil([this] { return !adapter.IsBusy(); }, 60000));
  // The second start must not add a summary of its own.
  EXPECT_EQ(shown.exports, 1);
  EXPECT_FALSE(testsupport::FileExists(dir.File(u"other.vcf")));
  EXPECT_EQ(testsupport::ReadFileBytes(first), EngineBytes(u"Alice\n"));
}

TEST_F(TxtBatchTest, NoMappedColumnRefusesTheStart) {
  std::vector<std::u16string> asked;
  TipPromptFn old = SetTipPromptForTesting([&asked](HWND, const TipPromptText& tip) {
    asked.push_back(tip.line1);
    return 1;
  });
  // Three columns, all with field id 0, count as no mapping at all.
  settings.field_ids = {0, 0, 0};
  Add(u"a.txt", u"A\n");
  adapter.StartBatchConversion();
  EXPECT_FALSE(adapter.IsBusy());
  EXPECT_EQ(asked, std::vector<std::u16string>{u"请先设置数据源格式"});
  // The lambda refers to the local list, so it must be replaced before the test returns.
  SetTipPromptForTesting(old);
}

}  // namespace
