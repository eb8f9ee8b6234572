/*
 * Turns a dragged list of files into stored paths and one posted message. The base class answers
 * the OLE drag calls and passes each path of the dropped list to OnDropPath, marking the last; the
 * derived class stores the paths and posts on that mark. They stay stored until TakeDroppedPaths
 * is called.
 */
#include "app/pages/common/DropHandler.h"

#include <shellapi.h>

namespace {

FORMATETC HdropFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

}  // namespace

HRESULT DropTargetBase::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
    *out = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG DropTargetBase::AddRef() { return ULONG(InterlockedIncrement(&refs_)); }

ULONG DropTargetBase::Release() {
  LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return ULONG(left);
}

HRESULT DropTargetBase::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  FORMATETC format = HdropFormat();
  const bool files = data && data->QueryGetData(&format) == S_OK;
  if (effect) *effect = files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return files ? S_OK : S_FALSE;
}

HRESULT DropTargetBase::DragOver(DWORD, POINTL, DWORD* effect) {
  if (effect) *effect = DROPEFFECT_COPY;
  return S_OK;
}

HRESULT DropTargetBase::DragLeave() { return S_OK; }

HRESULT DropTargetBase::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  FORMATETC format = HdropFormat();
  STGMEDIUM medium{};
  if (data && data->GetData(&format, &medium) == S_OK) {
    HDROP drop = static_cast<HDROP>(medium.hGlobal);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      WCHAR buffer[MAX_PATH] = {};
      DragQueryFileW(drop, i, buffer, MAX_PATH);
      // Three files give the flag false, false, true; an empty list makes no call, so no message
      // follows.
      OnDropPath(std::u16string(buffer), i + 1 == count);
    }
    // The HDROP lives in this medium, so it may be released only after the last query.
    ReleaseStgMedium(&medium);
  }
  if (effect) *effect = DROPEFFECT_COPY;
  return S_OK;
}

void DropHandler::OnDropPath(const std::u16string& path, bool last) {
  paths_.push_back(path);
  if (last) PostMessageW(window_, message_, 0, 0);
}

std::vector<std::u16string> DropHandler::TakeDroppedPaths() {
  std::vector<std::u16string> out;
  // The swap leaves paths_ empty, so the next drop starts a new list.
  out.swap(paths_);
  return out;
}
