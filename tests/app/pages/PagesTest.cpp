// The three pages in the real main window: files added through the picker
// and by a drop, rows drawn in every state, per-file starts on the real pool,
// the output-folder combo and the settings file.
#include <ole2.h>
#include <shlobj.h>

#include "app/pages/common/DropHandler.h"
#include "app/pages/common/SettingsPersistence.h"
#include "controls/widgets/SComboBoxEx.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/LoadJobs.h"
#include "foundation/jobs/RunnableManager.h"
#include "names/WidgetNames.h"
#include "platform/kit/SWindow.h"
#include "tests/app/pages/PagesFixture.h"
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
  context.field_ids = {7};
  context.header = false;
  context.version_text = "3.0";
  context.encoding_text = "UTF-8";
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
  kit::sobj_cast<SComboBoxEx>(page->GetPageWindow()->FindChildByName(W.cbx_out_file_path))->SetCurSel(1);
  Click(W.btn_batch_trans);
  EXPECT_TRUE(page->GetPageWindow()->FindChildByName(W.btn_batch_cancel)->IsVisible(true));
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
  answers = {1};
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

TEST_F(PagesTest, CustomFolderPickerCancelSelectsThePreviousItem) {
  BlockProcessorCommon* page = Open(1);
  auto* combo = kit::sobj_cast<SComboBoxEx>(page->GetPageWindow()->FindChildByName(W.cbx_out_file_path));
  ASSERT_NE(combo, nullptr);
  combo->SetCurSel(2);
  SendMessageW(main->m_hWnd, kOutputDirChoiceMessage, (1u << 16) | 2u, reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(combo->GetCurSel(), 1);
  // Picked: index 0 shows the folder with the attach folder behind it.
  picks = {{dir.path()}};
  combo->SetCurSel(2);
  SendMessageW(main->m_hWnd, kOutputDirChoiceMessage, (1u << 16) | 2u, reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(page->GetOutCustomDir(), dir.path());
  EXPECT_EQ(page->GetOutputDir(), dir.path() + u"\\柏帆VCF转换器");
  Click(W.btn_dir_dark);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], dir.path() + u"\\柏帆VCF转换器");
  Shot(u"page_excel_custom_folder");
}

TEST_F(PagesTest, VcfPageWritesTheEnginesTable) {
  BlockProcessorCommon* page = Open(3);
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nTEL:13800000000\r\nEND:VCARD\r\n";
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File(u"c.vcf"), card));
  picks = {{dir.File(u"c.vcf")}};
  Click(W.btn_add_file);
  testsupport::PumpPending();
  ASSERT_EQ(page->GetAdapter()->getCount(), 1);
  kit::sobj_cast<SComboBoxEx>(page->GetPageWindow()->FindChildByName(W.cbx_out_file_path))->SetCurSel(1);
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
  Processor(0)->SetOutCustomDir(longFolder);
  ASSERT_TRUE(SaveSettings(*main, ini));
  main->GetExcelSettings()->field_ids.clear();
  main->GetExcelSettings()->header_line = 1;
  main->GetTxtSettings()->delimiter = u',';
  Processor(0)->SetOutCustomDir(u"");
  LoadSettings(*main, ini);
  EXPECT_EQ(main->GetExcelSettings()->field_ids, ids);
  EXPECT_EQ(main->GetExcelSettings()->header_line, 3);
  EXPECT_EQ(main->GetTxtSettings()->delimiter, u';');
  EXPECT_EQ(Processor(0)->GetOutCustomDir(), longFolder);
  // An empty vCard field list falls back to the default fields; "[]" gives
  // no custom folder.
  ASSERT_TRUE(WritePrivateProfileStringW(u"vcf_to_excel", u"headerSels", u"", reinterpret_cast<LPCWSTR>(ini.c_str())));
  ASSERT_TRUE(WritePrivateProfileStringW(u"txt_to_vcf", u"outCustomDir", u"[]", reinterpret_cast<LPCWSTR>(ini.c_str())));
  LoadSettings(*main, ini);
  EXPECT_EQ(main->GetVcfSettings()->export_field_ids, DefaultExportFieldIds());
  EXPECT_EQ(Processor(1)->GetOutCustomDir(), u"");
}

}  // namespace
