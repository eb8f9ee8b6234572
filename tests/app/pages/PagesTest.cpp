// The three pages in the real main window: files added through the picker
// and by a drop, rows drawn in every state, per-file starts on the real pool,
// the output-folder combo and the settings file.
#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>

#include "app/dialogs/config/DlgSetting.h"
#include "app/pages/common/DropHandler.h"
#include "app/pages/common/SettingsPersistence.h"
#include "controls/widgets/SComboBoxEx.h"
#include "controls/widgets/SMCListViewEx.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/LoadJobs.h"
#include "engine/jobs/OutputSettings.h"
#include "foundation/jobs/RunnableManager.h"
#include "names/WidgetNames.h"
#include "platform/kit/SHostDialog.h"
#include "platform/kit/SItemPanel.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/Screenshot.h"
#include "tests/app/dialogs/DialogJobSupport.h"
#include "tests/app/pages/PagesFixture.h"
#include "tests/support/kit/ComboChoice.h"
#include "tests/support/kit/MenuChoice.h"
#include "tests/support/kit/UiDriver.h"

namespace {

const auto& W = names::WidgetNames;

// A data object carrying a CF_HDROP file list, as the shell hands it over.
class FileListData : public IDataObject {
 public:
  explicit FileListData(const std::vector<std::u16string>& paths) : paths_(paths) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
    size_t chars = 1;
    for (const auto& p : paths_) chars += p.size() + 1;
    HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(WCHAR));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(mem));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* text = reinterpret_cast<char16_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    for (const auto& p : paths_) {
      std::copy(p.begin(), p.end(), text);
      text += p.size() + 1;
    }
    GlobalUnlock(mem);
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = mem;
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
    return f && f->cfFormat == (files_ ? CF_HDROP : 0) && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  bool files_ = true;

 private:
  std::vector<std::u16string> paths_;
};

std::string EngineTxtBytes(HWND window, const std::u16string& text, const std::u16string& out) {
  TxtToVcfContext context(window, text);
  context.delimiter = u',';
  context.options.field_ids = {7};
  context.output_path = out;
  bool done = false;
  EXPECT_TRUE(context.Reset({1, 1, 1, 1}));
  EXPECT_TRUE(GetRunnableManager().SubmitRunnable<TxtToVcfRunnable>(&context, [&done](ContextBase*) { done = true; }));
  EXPECT_TRUE(testsupport::PumpUntil([&done] { return done; }, 60000));
  return testsupport::ReadFileBytes(out);
}

TEST_F(PagesTest, TxtPageConvertsPickedFilesRowByRow) {
  BlockProcessorCommon* page = Open(2);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"a.txt"), "Alice\nBob\n"));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"empty.txt"), ",\n"));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"张.txt"), "张三\n"));
  picks = {{dir.File(u"a.txt"), dir.File(u"empty.txt"), dir.File(u"张.txt")}};
  Click(W.btn_add_file);
  testsupport::PumpPending();
  MclvAdapterCommon* adapter = page->GetAdapter();
  ASSERT_EQ(adapter->getCount(), 3);
  EXPECT_EQ(adapter->GetItems().front().info.file_name, u"a.txt");
  EXPECT_EQ(adapter->GetItems().front().info.size_text, u"10 B");
  EXPECT_TRUE(page->GetPageWindow()->FindChildByName(W.part_file_list)->IsVisible(true));
  Shot(u"page_txt_pending");

  main->GetTxtSettings()->field_ids = {7};
  main->GetTxtSettings()->delimiter = u',';
  kit::SWindow* header = page->GetPageWindow()->FindChildByName(W.check_header);
  header->SetCheck(false);
  // The combo writes beside the inputs.
  uitest::ChooseInDropDown(kit::sobj_cast<SComboBoxEx>(PageWidget(W.cbx_out_file_path)), 1);
  {
    // The jobs wait in the queue while the page shows its cancel button.
    HeldWorkers held;
    Click(W.btn_batch_trans);
    EXPECT_TRUE(page->GetPageWindow()->FindChildByName(W.btn_batch_cancel)->IsVisible(true));
  }
  PumpUntilIdle(adapter);
  ASSERT_EQ(heading.size(), 1u);
  EXPECT_EQ(heading[0], u"导出完成！成功2个，失败1个，失败原因如下：");
  const std::u16string out = dir.path() + u"\\柏帆VCF转换器";
  EXPECT_EQ(folders[0], out);
  EXPECT_EQ(testsupport::ReadFileBytes(out + u"\\a.vcf"), EngineTxtBytes(main->m_hWnd, u"Alice\nBob\n", dir.File(u"r1.vcf")));
  EXPECT_EQ(testsupport::ReadFileBytes(out + u"\\张.vcf"), EngineTxtBytes(main->m_hWnd, u"张三\n", dir.File(u"r2.vcf")));
  EXPECT_TRUE(page->GetPageWindow()->FindChildByName(W.btn_batch_trans)->IsVisible(true));
  Shot(u"page_txt_done_failed");

  // A row's own start while another row is pending.
  auto it = adapter->GetItems().begin();
  adapter->ConvertItem(it->info.context);
  Shot(u"page_txt_running");
  PumpUntilIdle(adapter);
  EXPECT_TRUE(testsupport::FileExists(out + u"\\a(1).vcf"));

  // Remove all: asked first.
  answers = {kAnswerOk};
  Click(W.btn_del_all);
  EXPECT_EQ(adapter->getCount(), 0);
  EXPECT_TRUE(page->GetPageWindow()->FindChildByName(W.part_drop_file)->IsVisible(true));
}

TEST_F(PagesTest, DropExpandsFoldersLastToFirstAndPostsOnce) {
  BlockProcessorCommon* page = Open(2);
  ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(dir.File(u"one").c_str()), nullptr));
  ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(dir.File(u"two").c_str()), nullptr));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"one\\1.txt"), "A\n"));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"two\\2.txt"), "B\n"));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"f.txt"), "C\n"));
  FileListData data({dir.File(u"one"), dir.File(u"two"), dir.File(u"f.txt")});
  // The target OLE holds for the main window, as the shell's drag finds it;
  // it hands the drop to the element under the point.
  auto* target = static_cast<IDropTarget*>(GetPropW(main->m_hWnd, u"OleDropTargetInterface"));
  ASSERT_NE(target, nullptr);
  main->UpdateLayout();
  POINT at = uitest::Centre(page->GetPageWindow()->FindChildByName(W.part_drop_file));
  ClientToScreen(main->m_hWnd, &at);
  POINTL pt{at.x, at.y};
  DWORD effect = 0;
  EXPECT_EQ(target->DragEnter(&data, MK_LBUTTON, pt, &effect), S_OK);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  EXPECT_EQ(target->DragOver(MK_LBUTTON, pt, &effect), S_OK);
  EXPECT_EQ(target->Drop(&data, 0, pt, &effect), S_OK);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  testsupport::PumpPending();
  const std::vector<std::u16string> want = {dir.File(u"f.txt"), dir.File(u"two\\2.txt"), dir.File(u"one\\1.txt")};
  EXPECT_EQ(page->GetAdapter()->GetItemPaths(), want);
  EXPECT_TRUE(page->GetDropHandler()->TakeDroppedPaths().empty());  // the batch was taken once

  // Text only: refused, nothing posted.
  FileListData text({dir.File(u"f.txt")});
  text.files_ = false;
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragEnter(&text, MK_LBUTTON, pt, &effect), S_FALSE);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
  target->Drop(&text, 0, pt, &effect);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, main->m_hWnd, kFilesDroppedMessage, kFilesDroppedMessage, PM_NOREMOVE));
}

// "自定义目录" chosen in the combo's open drop-down on each page: the folder
// picker (answered here: it is the system's dialog); a cancel goes back to
// the item chosen before, a folder becomes item 0 with the open-folder
// button and the combo's tooltip.
TEST_F(PagesTest, CustomFolderChosenInTheOpenComboAsksTheFolderPicker) {
  const std::u16string attach = u"\\柏帆VCF转换器";
  for (unsigned number = 1; number <= 3; ++number) {
    SCOPED_TRACE(number);
    BlockProcessorCommon* page = Open(number);
    ASSERT_NE(page, nullptr);
    auto* combo = kit::sobj_cast<SComboBoxEx>(PageWidget(W.cbx_out_file_path));
    ASSERT_NE(combo, nullptr);
    kit::SWindow* dark = PageWidget(W.btn_dir_dark);
    ASSERT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetLBText(2), u"自定义目录");

    uitest::ChooseInDropDown(combo, 1);
    testsupport::PumpPending();
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_FALSE(dark->IsVisible(true));
    EXPECT_EQ(combo->GetToolTipText(), u"");
    EXPECT_EQ(page->GetRun().GetOutputDir(), u"");

    // Cancelled: back to the item before, nothing else changed.
    const std::u16string before = page->GetRun().GetOutCustomDir();
    pickerRequests.clear();
    uitest::ChooseInDropDown(combo, 2);
    testsupport::PumpPending();
    ASSERT_EQ(pickerRequests.size(), 1u);
    EXPECT_EQ(pickerRequests[0].owner, main->m_hWnd);
    EXPECT_TRUE(pickerRequests[0].extra_options & FOS_PICKFOLDERS);
    EXPECT_FALSE(pickerRequests[0].extra_options & FOS_ALLOWMULTISELECT);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(page->GetRun().GetOutCustomDir(), before);
    EXPECT_FALSE(dark->IsVisible(true));

    // A folder: item 0 shows it with the attach folder, and is chosen.
    const std::u16string folder = dir.File(u"out" + std::u16string(1, char16_t(u'0' + number)));
    picks = {{folder}};
    uitest::ChooseInDropDown(combo, 2);
    testsupport::PumpPending();
    EXPECT_EQ(pickerRequests.size(), 2u);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(page->GetRun().GetOutCustomDir(), folder);
    EXPECT_EQ(combo->GetLBText(0), folder + attach);
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_TRUE(dark->IsVisible(true));
    EXPECT_EQ(combo->GetToolTipText(), folder + attach);
    EXPECT_EQ(page->GetRun().GetOutputDir(), folder + attach);
    if (number == 1) Shot(u"page_excel_custom_folder");

    // Its button makes the folder and opens it.
    opened.clear();
    Click(W.btn_dir_dark);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], folder + attach);
    EXPECT_TRUE(testsupport::FileExists(folder + attach));
  }
}

// The page's own buttons reach its processor from real clicks: the empty
// drop area and "添加文件" ask the file picker, "添加文件夹" the folder picker
// with several folders allowed.
TEST_F(PagesTest, TheDropAreaAndTheAddButtonsAskTheirPickers) {
  BlockProcessorCommon* page = Open(1);
  ASSERT_NE(page, nullptr);
  const struct {
    const char16_t* button;
    DWORD has, lacks;
  } cases[] = {{W.part_drop_file, FOS_ALLOWMULTISELECT, FOS_PICKFOLDERS},
               {W.btn_add_file, FOS_ALLOWMULTISELECT, FOS_PICKFOLDERS},
               {W.btn_add_dir, FOS_PICKFOLDERS | FOS_ALLOWMULTISELECT, 0}};
  for (const auto& c : cases) {
    pickerRequests.clear();
    ASSERT_TRUE(Click(c.button));
    ASSERT_EQ(pickerRequests.size(), 1u) << std::string(c.button, c.button + std::char_traits<char16_t>::length(c.button));
    EXPECT_EQ(pickerRequests[0].extra_options & c.has, c.has);
    EXPECT_EQ(pickerRequests[0].extra_options & c.lacks, 0u);
    EXPECT_EQ(pickerRequests[0].owner, main->m_hWnd);
  }
  EXPECT_FALSE(page->HasFiles());
}

// "通用设置" chosen in the open caption menu runs the real settings dialog:
// its switch turned off, the tip, every page's combo drawn without the
// attach folder; the next conversion writes beside its input, and the
// confirmed close keeps the choice in the settings file.
TEST_F(PagesTest, SettingsMenuTurnsTheAttachFolderOffForTheNextConversionAndTheSettingsFile) {
  const std::u16string attach = u"\\柏帆VCF转换器";
  BlockProcessorCommon* page = Open(2);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(GetOutputSettings().HasAttachDir());
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"a.txt"), "Alice\nBob\n"));
  ListTxtToWriteBesideIt(dir.File(u"a.txt"));
  ASSERT_EQ(page->GetAdapter()->getCount(), 1);
  Click(W.btn_batch_trans);
  PumpUntilIdle(page->GetAdapter());
  EXPECT_TRUE(testsupport::FileExists(dir.path() + attach + u"\\a.vcf"));
  for (const auto& p : main->GetProcessors()) {
    auto* combo = kit::sobj_cast<SComboBoxEx>(p->GetPageWindow()->FindChildByName(W.cbx_out_file_path));
    auto* common = dynamic_cast<BlockProcessorCommon*>(p.get());
    ASSERT_TRUE(combo && common);
    if (!common->GetRun().GetOutCustomDir().empty()) {
      EXPECT_EQ(combo->GetLBText(0), common->GetRun().GetOutCustomDir() + attach);
    }
  }

  std::vector<bool> shownChecked;
  std::vector<HWND> parents;
  kit::ScopedModalHook hook([&](kit::SHostDialog& dialog) {
    if (!dynamic_cast<DlgSetting*>(&dialog)) return;
    parents.push_back(::GetAncestor(dialog.m_hWnd, GA_ROOTOWNER));
    uitest::UiDriver d(dialog);
    shownChecked.push_back(d.Find(W.check)->IsChecked());
    d.Click(W.check);
    EXPECT_TRUE(kit::SaveWindowScreenshot(dialog, testsupport::ScreenshotPath(u"settings_dialog_off.png")));
    d.Click(W.btn_ok);
  });
  uitest::UiDriver window(*main);
  const size_t tipsBefore = tips.size();
  answers = {kAnswerOk};
  ASSERT_TRUE(uitest::ChooseInPopupMenu([&] { window.Click(W.btn_menu); }, 9));
  testsupport::PumpPending();
  ASSERT_EQ(shownChecked.size(), 1u);
  EXPECT_TRUE(shownChecked[0]);
  EXPECT_EQ(parents[0], main->m_hWnd);
  EXPECT_FALSE(GetOutputSettings().HasAttachDir());
  ASSERT_EQ(tips.size(), tipsBefore + 1);
  EXPECT_EQ(tips.back().line1, u"配置成功");
  for (const auto& p : main->GetProcessors()) {
    auto* combo = kit::sobj_cast<SComboBoxEx>(p->GetPageWindow()->FindChildByName(W.cbx_out_file_path));
    auto* common = dynamic_cast<BlockProcessorCommon*>(p.get());
    EXPECT_EQ(combo->GetLBText(0), common->GetRun().GetOutCustomDir());
  }
  Shot(u"page_txt_attach_off");

  // The row's own restart writes beside the input now.
  folders.clear();
  Click(W.btn_batch_trans);
  PumpUntilIdle(page->GetAdapter());
  EXPECT_TRUE(testsupport::FileExists(dir.File(u"a.vcf")));
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0], dir.path());

  // The close, confirmed, writes the switch to the settings file.
  answers = {kAnswerOk};
  window.Click(W.btn_close);
  EXPECT_EQ(tips.back().line1, u"是否关闭客户端");
  const std::u16string ini = GetOutputSettings().GetConfigFilePath();
  EXPECT_EQ(GetPrivateProfileIntW(u"global", u"hasAttachDir", 7, reinterpret_cast<LPCWSTR>(ini.c_str())), 0u);
}

// Reads the first row's painted percent every 50 ms on a thread timer and
// takes a screenshot the first two times it stands between 0 and 100.
class RowSampler {
 public:
  RowSampler(std::function<kit::SWindow*()> cell, kit::SHostWnd& host) : cell_(std::move(cell)), host_(host) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 50, &RowSampler::Tick);
  }
  ~RowSampler() { Stop(); }
  std::vector<int> Stop() {
    if (timer_) KillTimer(nullptr, timer_);
    timer_ = 0;
    current_ = nullptr;
    return seen_;
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_) current_->Sample();
  }
  void Sample() {
    kit::SWindow* cell = cell_();
    if (!cell || !cell->IsVisible(true)) return;
    const std::u16string shown = cell->GetWindowText();
    if (shown.size() < 2 || shown.back() != u'%') return;
    const int value = std::stoi(std::string(shown.begin(), shown.end() - 1));
    if (!seen_.empty() && seen_.back() == value) return;
    seen_.push_back(value);
    if (value > 0 && value < 100 && shots_ < 2) {
      const std::u16string name = u"page_txt_row_climbing_" + std::u16string(1, char16_t(u'1' + shots_++));
      EXPECT_TRUE(kit::SaveWindowScreenshot(host_, testsupport::ScreenshotPath(name + u".png")));
    }
  }

  std::function<kit::SWindow*()> cell_;
  kit::SHostWnd& host_;
  UINT_PTR timer_ = 0;
  std::vector<int> seen_;
  int shots_ = 0;
  static RowSampler* current_;
};

RowSampler* RowSampler::current_ = nullptr;

// A large file's row shows its job's percent climbing as the list is drawn
// again on the page's timer, not 0 % until the job ends.
TEST_F(PagesTest, ARunningRowShowsItsJobsPercentAsItClimbs) {
  BlockProcessorCommon* page = Open(2);
  ASSERT_NE(page, nullptr);
  std::string text;
  const int kRows = 4000000;
  text.reserve(size_t(kRows) * 16);
  for (int i = 0; i < kRows; ++i) text += "联系人" + std::to_string(i) + "\n";
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"big.txt"), text));
  text.clear();
  ListTxtToWriteBesideIt(dir.File(u"big.txt"));
  ASSERT_EQ(page->GetAdapter()->getCount(), 1);

  // The row's painted percent, read on a thread timer: it runs inside
  // whatever loop the click's handling and the job's ticks keep busy.
  RowSampler sampler(
      [this]() -> kit::SWindow* {
        // As painted: no layout of the test's own in between.
        auto* list = kit::sobj_cast<SMCListViewEx>(PageWidget(W.mclv_file));
        kit::SItemPanel* row = list ? list->GetItemPanel(0) : nullptr;
        return row ? row->FindChildByName(W.text_process) : nullptr;
      },
      *main);
  // The start clicked, then messages taken one at a time as the program's
  // loop takes them, so the timers get their turn between repaints.
  kit::SWindow* start = PageWidget(W.btn_batch_trans);
  main->UpdateLayout();
  const POINT at = uitest::Centre(start);
  uitest::PostMouse(main->m_hWnd, WM_MOUSEMOVE, 0, at);
  uitest::PostMouse(main->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  uitest::PostMouse(main->m_hWnd, WM_LBUTTONUP, 0, at);
  const DWORD began = GetTickCount();
  bool started = false;
  MSG msg;
  while (GetTickCount() - began < 120000) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      if (started && !page->GetAdapter()->IsBusy()) break;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    started = started || page->GetAdapter()->IsBusy();
  }
  EXPECT_TRUE(started);
  const std::vector<int> seen = sampler.Stop();
  PumpUntilIdle(page->GetAdapter());
  std::string trace;
  for (int v : seen) trace += std::to_string(v) + " ";
  const auto between = std::count_if(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 100; });
  EXPECT_GE(between, 1) << trace;
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << trace;
  kit::SItemPanel* row = RowPanel(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->FindChildByName(W.text_process)->GetWindowText(), u"100%");
  EXPECT_TRUE(testsupport::FileExists(dir.path() + u"\\柏帆VCF转换器\\big.vcf"));
}

TEST_F(PagesTest, VcfPageWritesTheEnginesTable) {
  BlockProcessorCommon* page = Open(3);
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nTEL:13800000000\r\nEND:VCARD\r\n";
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"c.vcf"), card));
  picks = {{dir.File(u"c.vcf")}};
  Click(W.btn_add_file);
  testsupport::PumpPending();
  ASSERT_EQ(page->GetAdapter()->getCount(), 1);
  uitest::ChooseInDropDown(kit::sobj_cast<SComboBoxEx>(PageWidget(W.cbx_out_file_path)), 1);
  Click(W.btn_batch_trans);
  PumpUntilIdle(page->GetAdapter());
  ASSERT_EQ(heading.size(), 1u);
  EXPECT_EQ(heading[0], u"");  // the export dialog
  const std::string written = testsupport::ReadFileBytes(dir.path() + u"\\柏帆VCF转换器\\c.csv");
  // The engine's own job on the same file.
  LoadVcfContext load(main->m_hWnd, {dir.File(u"c.vcf")}, {});
  bool done = false;
  ASSERT_TRUE(load.Reset({1}));
  ASSERT_TRUE(GetRunnableManager().SubmitRunnable<LoadVcfRunnable>(&load, [&done](ContextBase*) { done = true; }));
  ASSERT_TRUE(testsupport::PumpUntil([&done] { return done; }, 60000));
  ASSERT_EQ(load.results.size(), 1u);
  VcfToExcelContext job(main->m_hWnd, load.results[0].table);
  job.settings = *main->GetVcfSettings();
  job.output_path = dir.File(u"ref.csv");
  done = false;
  ASSERT_TRUE(job.Reset({1}));
  ASSERT_TRUE(GetRunnableManager().SubmitRunnable<VcfToExcelRunnable>(&job, [&done](ContextBase*) { done = true; }));
  ASSERT_TRUE(testsupport::PumpUntil([&done] { return done; }, 60000));
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(written, testsupport::ReadFileBytes(dir.File(u"ref.csv")));
  Shot(u"page_vcf_done");
}

TEST_F(PagesTest, SettingsRoundTripKeepsChineseAndLongValues) {
  const std::u16string ini = dir.File(u"config.ini");
  std::u16string longFolder = dir.path();
  for (int i = 0; i < 30; ++i) longFolder += u"\\文件夹" + std::u16string(1, char16_t(u'a' + i % 26));
  std::vector<int32_t> ids;
  for (int i = 0; i < 120; ++i) ids.push_back(i % 40);
  main->GetExcelSettings()->field_ids = ids;
  main->GetExcelSettings()->header_line = 3;
  main->GetTxtSettings()->delimiter = u';';
  Processor(0)->GetRun().SetOutCustomDir(longFolder);
  ASSERT_TRUE(SaveSettings(*main, ini));
  main->GetExcelSettings()->field_ids.clear();
  main->GetExcelSettings()->header_line = 1;
  main->GetTxtSettings()->delimiter = u',';
  Processor(0)->GetRun().SetOutCustomDir(u"");
  LoadSettings(*main, ini);
  EXPECT_EQ(main->GetExcelSettings()->field_ids, ids);
  EXPECT_EQ(main->GetExcelSettings()->header_line, 3);
  EXPECT_EQ(main->GetTxtSettings()->delimiter, u';');
  EXPECT_EQ(Processor(0)->GetRun().GetOutCustomDir(), longFolder);
  // An empty vCard field list falls back to the default fields; "[]" gives
  // no custom folder.
  ASSERT_TRUE(WritePrivateProfileStringW(u"vcf_to_excel", u"headerSels", u"", reinterpret_cast<LPCWSTR>(ini.c_str())));
  ASSERT_TRUE(WritePrivateProfileStringW(u"txt_to_vcf", u"outCustomDir", u"[]", reinterpret_cast<LPCWSTR>(ini.c_str())));
  LoadSettings(*main, ini);
  EXPECT_EQ(main->GetVcfSettings()->export_field_ids, DefaultExportFieldIds());
  EXPECT_EQ(Processor(1)->GetRun().GetOutCustomDir(), u"");
}

}  // namespace
