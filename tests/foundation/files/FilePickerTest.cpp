#include "foundation/files/FilePicker.h"

#include <shobjidl.h>

#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

namespace {

class FilePickerTest : public ::testing::Test {
 protected:
  FilePickerTest()
      : picker_([this](const seams::FilePickerRequest& request, std::vector<std::u16string>& chosen) {
          seen_.push_back(request);
          // Filled in even when result_ is a failure, so the cancel test can show that such paths
          // are ignored.
          chosen = answer_;
          return result_;
        }) {}

  std::vector<seams::FilePickerRequest> seen_;
  std::vector<std::u16string> answer_;
  HRESULT result_ = S_OK;
  // Declared last, so it goes first and its callback does not outlive the members it uses.
  seams::ScopedFilePicker picker_;
};

// Expected in every request; FOS_NOCHANGEDIR keeps the dialog from changing the process's working
// folder.
constexpr DWORD kBase = FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;

TEST_F(FilePickerTest, FileDialogOptionsAndFilters) {
  testsupport::TempFolder temp;
  answer_ = {u"C:\\in\\a.xlsx", u"C:\\in\\b.xls"};
  std::vector<std::u16string> chosen = {u"earlier"};
  EXPECT_EQ(ShowFileOpenDialog(chosen, nullptr, {}, false, temp.path()), S_OK);
  // Chosen paths are added after those already in the list.
  EXPECT_EQ(chosen, (std::vector<std::u16string>{u"earlier", u"C:\\in\\a.xlsx", u"C:\\in\\b.xls"}));
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].extra_options, kBase | FOS_ALLOWMULTISELECT);
  // An empty filter list is replaced by one that matches all files.
  ASSERT_EQ(seen_[0].filters.size(), 1u);
  EXPECT_EQ(seen_[0].filters[0].name, u"All File Suport(*.*)");
  EXPECT_EQ(seen_[0].filters[0].pattern, u"*.*");
  EXPECT_EQ(seen_[0].start_folder, temp.path());

  const std::vector<seams::FilePickerFilter> filters = {{u"Excel", u"*.xlsx;*.xls"}, {u"CSV", u"*.csv"}};
  ShowFileOpenDialog(chosen, nullptr, filters, true, temp.File(u"missing"));
  ASSERT_EQ(seen_.size(), 2u);
  // Passing true asks for a single choice, so the multi-select option is gone.
  EXPECT_EQ(seen_[1].extra_options, kBase);
  ASSERT_EQ(seen_[1].filters.size(), 2u);
  EXPECT_EQ(seen_[1].filters[1].pattern, u"*.csv");
  EXPECT_EQ(seen_[1].start_folder, u"");  // only an existing folder is opened
}

TEST_F(FilePickerTest, FolderDialogPicksFolders) {
  answer_ = {u"C:\\out"};
  std::vector<std::u16string> chosen;
  EXPECT_EQ(ShowFolderOpenDialog(chosen, nullptr, true, u""), S_OK);
  EXPECT_EQ(chosen, std::vector<std::u16string>{u"C:\\out"});
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].extra_options, kBase | FOS_PICKFOLDERS);
  // Filters apply to files, so none is made up for a folder dialog.
  EXPECT_TRUE(seen_[0].filters.empty());
}

TEST_F(FilePickerTest, CancelAppendsNothing) {
  answer_ = {u"C:\\should-not-appear"};
  result_ = HRESULT_FROM_WIN32(ERROR_CANCELLED);
  std::vector<std::u16string> chosen = {u"earlier"};
  EXPECT_EQ(ShowFileOpenDialog(chosen, nullptr, {}, false, u""), HRESULT_FROM_WIN32(ERROR_CANCELLED));
  EXPECT_EQ(ShowFolderOpenDialog(chosen, nullptr, false, u""), HRESULT_FROM_WIN32(ERROR_CANCELLED));
  // Both dialogs return the failure unchanged and leave the earlier entry alone.
  EXPECT_EQ(chosen, std::vector<std::u16string>{u"earlier"});
}

}  // namespace
