/*
 * Spreads one window-level OLE drop target over the elements inside the window. DragOver does the
 * central work: it finds the target under the pointer and turns a change of owner into DragLeave
 * on the old one and DragEnter on the new one. The data object is held from DragEnter until
 * DragLeave or Drop, because OLE does not pass it again with DragOver.
 */
#include "platform/kit/DropTarget.h"

#include "platform/kit/SHostWnd.h"

namespace kit {

SDropTargetDispatcher::~SDropTargetDispatcher() {
  for (auto& t : targets_) t.second->Release();
  if (data_) data_->Release();
}

bool SDropTargetDispatcher::RegisterDragDrop(SWND swnd, IDropTarget* target) {
  if (!swnd || !target) return false;
  // Take the new reference before dropping the old: registering the same target again could
  // otherwise free it in between.
  target->AddRef();
  UnregisterDragDrop(swnd);
  targets_[swnd] = target;
  return true;
}

bool SDropTargetDispatcher::UnregisterDragDrop(SWND swnd) {
  auto it = targets_.find(swnd);
  if (it == targets_.end()) return false;
  it->second->Release();
  targets_.erase(it);
  return true;
}

IDropTarget* SDropTargetDispatcher::GetDropTarget(SWND swnd) const {
  auto it = targets_.find(swnd);
  return it == targets_.end() ? nullptr : it->second;
}

HRESULT SDropTargetDispatcher::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
    *out = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG SDropTargetDispatcher::Release() {
  // The count is copied because refs_ is gone once the object deletes itself.
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

IDropTarget* SDropTargetDispatcher::TargetAt(POINTL screen, SWND& owner) {
  owner = 0;
  if (!host_ || !host_->m_hWnd) return nullptr;
  POINT pt{screen.x, screen.y};
  ScreenToClient(host_->m_hWnd, &pt);
  // Climbs from the deepest element, so the nearest registered ancestor wins. owner is the element
  // holding the registration, not the one under the pointer.
  for (SWindow* w = host_->GetRoot()->SwndFromPoint(pt); w; w = w->GetParent())
    if (IDropTarget* t = GetDropTarget(w->GetSwnd())) {
      owner = w->GetSwnd();
      return t;
    }
  return nullptr;
}

HRESULT SDropTargetDispatcher::DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) {
  if (data_) data_->Release();
  data_ = data;
  if (data_) data_->AddRef();
  // With no current owner, DragOver sees the first target as new and sends it DragEnter.
  current_ = 0;
  return DragOver(keys, pt, effect);
}

HRESULT SDropTargetDispatcher::DragOver(DWORD keys, POINTL pt, DWORD* effect) {
  SWND owner = 0;
  IDropTarget* t = TargetAt(pt, owner);
  if (owner != current_) {
    // The old target is looked up by its element instead of kept as a pointer, so one unregistered
    // during the drag is simply skipped. Element 0 cannot be registered and finds nothing.
    if (IDropTarget* old = GetDropTarget(current_)) old->DragLeave();
    current_ = owner;
    if (t) return t->DragEnter(data_, keys, pt, effect);
  } else if (t) {
    return t->DragOver(keys, pt, effect);
  }
  if (!t && effect) *effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT SDropTargetDispatcher::DragLeave() {
  if (IDropTarget* t = GetDropTarget(current_)) t->DragLeave();
  current_ = 0;
  if (data_) data_->Release();
  data_ = nullptr;
  return S_OK;
}

HRESULT SDropTargetDispatcher::Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) {
  SWND owner = 0;
  IDropTarget* t = TargetAt(pt, owner);
  HRESULT hr = S_OK;
  // The pointer may have reached a new element since the last DragOver, so that target still gets
  // its DragEnter before the Drop.
  if (t && owner != current_) {
    if (IDropTarget* old = GetDropTarget(current_)) old->DragLeave();
    t->DragEnter(data, keys, pt, effect);
  }
  if (t) hr = t->Drop(data, keys, pt, effect);
  else if (effect) *effect = DROPEFFECT_NONE;
  // OLE sends no DragLeave after a Drop, so the drag state is cleared here as well.
  current_ = 0;
  if (data_) data_->Release();
  data_ = nullptr;
  return hr;
}

}  // namespace kit
