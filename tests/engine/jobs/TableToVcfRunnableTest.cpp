/*
 * Runs the job that turns a contact table into a vCard file and checks its result code, its
 * outcome and what it leaves in a temporary folder. The fixture builds a context, submits it to
 * the shared runnable manager and pumps messages on the test thread until the completion callback
 * has run; only then do the tests read the context and the folder. Tests that need other settings
 * change the context between MakeContext and RunJob.
 */
#include "engine/jobs/ConversionJobs.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/convert/ConversionResult.h"
#include "engine/table/FieldId.h"
#include "foundation/jobs/RunnableManager.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

using Column = ColumnTable::Column;

using testsupport::ListFolder;

class TableToVcfRunnableTest : public ::testing::Test {
 protected:
  // Messages sent to the window go to the runnable manager, and contexts carry this window's
  // handle, so the pumping in RunJob is what lets the manager handle them on the test thread.
  TableToVcfRunnableTest()
      : window_([](UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
          return GetRunnableManager().HandleMessage(nullptr, msg, wp, lp, result, 0);
        }) {}

  // ids gives one field id for each table column, in column order: with contacts_ and ids_ the
  // first column is the family name, the second the given name and the third the cell number.
  std::unique_ptr<TableToVcfContext> MakeContext(const ColumnTable& table, std::vector<int32_t> ids,
                                                 VcfCharset charset = VcfCharset::kUtf8) {
    auto context = std::make_unique<TableToVcfContext>(window_.hwnd(), table);
    EXPECT_TRUE(context->Reset({6, 6, 1, 1}));
    context->options.charset = charset;
    context->options.field_ids = std::move(ids);
    context->output_path = folder_.File(u"out.vcf");
    return context;
  }

  // Runs the job on the pool and waits for its completion on this thread.
  void RunJob(TableToVcfContext& context) {
    bool done = false;
    ASSERT_TRUE(GetRunnableManager().SubmitRunnable<TableToVcfRunnable>(&context, [&](ContextBase*) { done = true; }));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return done; }));
    // The run state tells only that the job has ended. Failed and cancelled jobs pass here too,
    // and GetOutcome tells them apart.
    EXPECT_EQ(context.GetRunState(), ContextBase::kFinished);
  }

  testsupport::TempFolder folder_;
  testsupport::MessageOnlyWindow window_;
  // One contact: three columns of one row each.
  const ColumnTable contacts_{std::vector<Column>{{"A"}, {"B"}, {"138"}}};
  const std::vector<int32_t> ids_{kFieldFamilyName, kFieldGivenName, kFieldTelCell};
};

TEST_F(TableToVcfRunnableTest, WritesTheFileAndReplacesAnOldOne) {
  // The old file is longer than the new card, so a write over it that did not cut it short would
  // leave its tail in the bytes compared below.
  ASSERT_TRUE(testsupport::WriteFileBytes(folder_.File(u"out.vcf"), "an older and much longer file"));
  auto context = MakeContext(contacts_, ids_);
  RunJob(*context);
  EXPECT_EQ(context->result_code, ConversionResult::kSuccess);
  EXPECT_EQ(context->GetOutcome(), ContextBase::kSuccess);
  EXPECT_EQ(context->progress.GetTotalPercent(), 100u);
  EXPECT_EQ(testsupport::ReadFileBytes(folder_.File(u"out.vcf")),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL;TYPE=CELL:138\r\nN:A;B;;;\r\nFN:B A\r\nEND:VCARD\r\n");
  // The listing also shows that no helper file stays beside the output.
  EXPECT_EQ(ListFolder(folder_.path()), (std::vector<std::u16string>{u"out.vcf"}));
  // The job worked on a copy.
  EXPECT_EQ(context->table.GetFieldIds(), (std::vector<int32_t>{0, 0, 0}));
}

// The two characters become the byte pairs D5 C5 and C8 FD, and the name lines now state their
// charset. FN puts this family name first and without a space, unlike "B A" in the test above.
TEST_F(TableToVcfRunnableTest, AnsiFileIsInTheCodePage) {
  auto context = MakeContext(ColumnTable(std::vector<Column>{{"张"}, {"三"}}), {kFieldFamilyName, kFieldGivenName},
                             VcfCharset::kAnsi);
  RunJob(*context);
  EXPECT_EQ(context->result_code, ConversionResult::kSuccess);
  EXPECT_EQ(testsupport::ReadFileBytes(folder_.File(u"out.vcf")),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN;CHARSET=GB2312:\xD5\xC5;\xC8\xFD;;;\r\n"
            "FN;CHARSET=GB2312:\xD5\xC5\xC8\xFD\r\nEND:VCARD\r\n");
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct FailureCase {
  const char* label;
  std::vector<Column> columns;
  std::vector<int32_t> ids;
  // True when the first row is a heading and not a contact; a table of one row then has no data
  // left.
  bool header;
  VcfCharset charset;
  ConversionResult expected;
};

class TableToVcfFailureTest : public TableToVcfRunnableTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TableToVcfFailureTest, KeepsTheCauseAndWritesNoFile) {
  auto context = MakeContext(ColumnTable(GetParam().columns), GetParam().ids, GetParam().charset);
  context->options.header = GetParam().header;
  RunJob(*context);
  EXPECT_EQ(context->result_code, GetParam().expected);
  EXPECT_EQ(context->GetOutcome(), ContextBase::kFailed);
  EXPECT_TRUE(ListFolder(folder_.path()).empty());
}

// A table without data rows gives kNoData, while a row whose cells are all empty gives
// kNothingToWrite. The last case is U+1F600, which the ANSI code page cannot hold: the job fails
// and does not put another character in its place.
INSTANTIATE_TEST_SUITE_P(
    Failures, TableToVcfFailureTest,
    ::testing::Values(
        FailureCase{"no_columns", {}, {}, false, VcfCharset::kUtf8, ConversionResult::kNoData},
        FailureCase{"header_only", {{"电话"}}, {kFieldTel}, true, VcfCharset::kUtf8, ConversionResult::kNoData},
        FailureCase{"rows_all_empty", {{""}}, {kFieldTel}, false, VcfCharset::kUtf8, ConversionResult::kNothingToWrite},
        FailureCase{"not_in_code_page", {{"\xF0\x9F\x98\x80"}}, {kFieldNote}, false, VcfCharset::kAnsi,
                    ConversionResult::kEncodeFailed}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

TEST_F(TableToVcfRunnableTest, CancelledJobWritesNoFile) {
  auto context = MakeContext(contacts_, ids_);
  // Set before the job is submitted, so it is cancelled from the start. The completion callback
  // must still come, or RunJob would fail.
  context->cancel = true;
  RunJob(*context);
  EXPECT_EQ(context->result_code, ConversionResult::kCancelled);
  EXPECT_EQ(context->GetOutcome(), ContextBase::kCancelled);
  EXPECT_TRUE(ListFolder(folder_.path()).empty());
}

TEST_F(TableToVcfRunnableTest, UnwritableTargetIsASaveFailureAndLeavesNothing) {
  // A missing folder, and a target that is a folder itself (the rename fails
  // after the bytes were written beside it).
  ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(folder_.File(u"taken.vcf").c_str()), nullptr));
  for (const std::u16string& target : {folder_.File(u"missing\\out.vcf"), folder_.File(u"taken.vcf")}) {
    auto context = MakeContext(contacts_, ids_);
    context->output_path = target;
    RunJob(*context);
    EXPECT_EQ(context->result_code, ConversionResult::kSaveFailed);
    EXPECT_EQ(context->GetOutcome(), ContextBase::kFailed);
    // The same listing holds for both targets: the missing folder is not created, and the bytes
    // written beside taken.vcf are removed after the failed rename.
    EXPECT_EQ(ListFolder(folder_.path()), (std::vector<std::u16string>{u"taken.vcf"}));
  }
}

}  // namespace
