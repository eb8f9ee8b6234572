/*
 * Shows the shell's open dialog, or calls an installed replacement instead. ShowFilePicker copies
 * the replacement under a lock and falls back to ShowRealPicker when it is empty. The real path
 * sets up COM, configures the dialog from the request, shows it modally and collects the chosen
 * paths; a failed HRESULT, a cancel included, goes back to the caller with nothing added.
 */
#include "platform/core/FilePickerSeam.h"

#include <objbase.h>
#include <shobjidl.h>

#include <mutex>

namespace seams {
namespace {

std::mutex& PickerLock() {
  static std::mutex lock;
  return lock;
}

FilePickerFn& PickerSeam() {
  static FilePickerFn fn;
  return fn;
}

template <typename T>
void ReleaseIf(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// COM for the length of one dialog; a thread already in another apartment
// keeps it.
class ComScope {
 public:
  // S_FALSE, for a thread already initialised in this mode, counts as success too and needs its
  // own CoUninitialize.
  ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

HRESULT CollectResults(IFileOpenDialog* dialog, std::vector<std::u16string>& chosen) {
  IShellItemArray* items = nullptr;
  HRESULT hr = dialog->GetResults(&items);
  if (FAILED(hr)) return hr;
  DWORD count = 0;
  items->GetCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    IShellItem* item = nullptr;
    // Items that cannot be fetched, or have no file-system path, are left out, and the result is
    // still S_OK.
    if (FAILED(items->GetItemAt(i, &item))) continue;
    LPWSTR path = nullptr;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
      chosen.emplace_back(path);
      // The shell allocates the path, and the caller has to free it; emplace_back has made its own
      // copy.
      CoTaskMemFree(path);
    }
    ReleaseIf(item);
  }
  ReleaseIf(items);
  return S_OK;
}

HRESULT ShowRealPicker(const FilePickerRequest& request, std::vector<std::u16string>& chosen) {
  // Declared first so that it is destroyed last, after the dialog has been released on every path.
  ComScope com;
  IFileOpenDialog* dialog = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(&dialog));
  if (FAILED(hr)) return hr;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // Added to the defaults, so a request can switch options on but not off.
  dialog->SetOptions(options | request.extra_options);
  if (!request.filters.empty()) {
    std::vector<COMDLG_FILTERSPEC> specs;
    // The specs only point into the request's strings, which outlive the call.
    for (const FilePickerFilter& filter : request.filters) specs.push_back({filter.name.c_str(), filter.pattern.c_str()});
    dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
  }
  if (!request.start_folder.empty()) {
    IShellItem* folder = nullptr;
    // A folder that cannot be resolved is skipped, and the dialog opens where it would by default.
    if (SUCCEEDED(SHCreateItemFromParsingName(request.start_folder.c_str(), nullptr, IID_IShellItem,
                                              reinterpret_cast<void**>(&folder)))) {
      dialog->SetFolder(folder);
      ReleaseIf(folder);
    }
  }
  hr = dialog->Show(request.owner);
  if (SUCCEEDED(hr)) hr = CollectResults(dialog, chosen);
  ReleaseIf(dialog);
  return hr;
}

}  // namespace

HRESULT ShowFilePicker(const FilePickerRequest& request, std::vector<std::u16string>& chosen) {
  FilePickerFn fn;
  {
    // The lock covers only the copy: a replacement may itself call SetFilePickerForTesting, which
    // would deadlock if the lock were still held, and a dialog can stay open for long.
    std::lock_guard<std::mutex> guard(PickerLock());
    fn = PickerSeam();
  }
  if (fn) return fn(request, chosen);
  return ShowRealPicker(request, chosen);
}

FilePickerFn SetFilePickerForTesting(FilePickerFn fn) {
  std::lock_guard<std::mutex> guard(PickerLock());
  std::swap(PickerSeam(), fn);
  return fn;
}

}  // namespace seams
