// drag_source <x> <y> <file>...: a drag source for the journeys, as the
// shell's explorer is one. It shows a small window at x, y; a press on it
// starts an OLE drag (DoDragDrop) of the files as CF_HDROP, which the mouse
// then carries wherever the journey moves it. It ends when the drag does:
// exit code 0 when the files were dropped, 1 when the drag was cancelled,
// 2 on a bad command line.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 80;
// Filled by main before the window exists and only read afterwards, by each MakeHDrop call.
std::vector<std::u16string> g_files;

// The files as a DROPFILES block of wide, zero-ended names.
HGLOBAL MakeHDrop() {
  // The list ends with an empty name, so the count starts at 1, and each name adds its own zero.
  // "C:\a" and "C:\bc" need 1 + 5 + 6 = 12 characters, or 24 bytes after the header.
  size_t chars = 1;
  for (const std::u16string& f : g_files) chars += f.size() + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(char16_t));
  if (!block) return nullptr;
  auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
  // The names start right behind the header; readers find them by this offset from the start of
  // the block.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto* names = reinterpret_cast<char16_t*>(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES));
  for (const std::u16string& f : g_files) {
    // Copies no terminator: the zeros come from GMEM_ZEROINIT, and the step below skips one after
    // each name.
    f.copy(names, f.size());
    names += f.size() + 1;
  }
  GlobalUnlock(block);
  return block;
}

// tymed is a set of flags, so a target that accepts several media still matches as long as a
// global memory block is among them.
bool IsHDrop(const FORMATETC* f) {
  return f && f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) && f->dwAspect == DVASPECT_CONTENT;
}

// Offers g_files in a single format for the length of one DoDragDrop call. Release only counts and
// never deletes, because the object is a local of SourceProc.
class FilesData : public IDataObject {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }  // lives on main's stack

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (!IsHDrop(f)) return DV_E_FORMATETC;
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = MakeHDrop();
    // With no release object, the receiver frees the block through ReleaseStgMedium. That is why
    // each call builds a new block and keeps no handle to it.
    m->pUnkForRelease = nullptr;
    return m->hGlobal ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override { return IsHDrop(f) ? S_OK : DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // COM wants ptd cleared even when the call fails, as a caller may look at it regardless.
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    // The same format that IsHDrop accepts, so targets that list the formats and targets that
    // query one get the same answer. The -1 stands for the whole content.
    static FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &format, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  ULONG refs_ = 1;
};

// The drop comes with the release of the left button; Escape cancels.
class ButtonSource : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    // Checked before the button, so Escape cancels even if the button is released at the same
    // moment.
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  ULONG refs_ = 1;
};

// The exit code handed to PostQuitMessage. It starts as cancelled, so a window destroyed without
// any drag also ends with 1.
int g_result = 1;

LRESULT CALLBACK SourceProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN: {
      FilesData data;
      ButtonSource source;
      DWORD effect = DROPEFFECT_NONE;
      // Runs its own message loop and returns only when the drag is over. Moving is not among the
      // effects offered, so the source never has files to delete.
      const HRESULT hr = DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
      // A release alone is not a drop: where no target takes the files, effect stays
      // DROPEFFECT_NONE and the result is 1. It must be set before DestroyWindow, which sends
      // WM_DESTROY at once.
      g_result = hr == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE ? 0 : 1;
      DestroyWindow(hwnd);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      HBRUSH brush = CreateSolidBrush(RGB(0x2f, 0x7b, 0xf6));
      FillRect(dc, &rc, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(g_result); return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int x = atoi(argv[1]), y = atoi(argv[2]);
  int wargc = 0;
  // The file names come from the wide command line, since the narrow argv may lose characters
  // outside its code page. The indexes match argv: files start at 3.
  LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
  if (!wargv || wargc < 4) return 2;
  for (int i = 3; i < wargc; ++i) g_files.emplace_back(reinterpret_cast<const char16_t*>(wargv[i]));
  LocalFree(wargv);
  // DoDragDrop needs OLE initialised on the thread that calls it, which is this one as it owns the
  // window.
  if (FAILED(OleInitialize(nullptr))) return 2;
  WNDCLASSW wc{};
  wc.lpfnWndProc = &SourceProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = u"ZavroJourneyDragSource";
  RegisterClassW(&wc);
  // Topmost, so that a press at its place reaches it and not a window above. A popup has no frame:
  // at 100, 200 it fills the screen up to 180, 280.
  HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, u"drag source", WS_POPUP | WS_VISIBLE,
                                x, y, kSize, kSize, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 2;
  MSG msg;
  int code = 1;
  // GetMessageW gives 0 for WM_QUIT and -1 on an error, and both end the loop. Only WM_QUIT
  // carries g_result; after an error code stays 1.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (msg.message == WM_QUIT) code = int(msg.wParam);
  OleUninitialize();
  return code;
}
