// The host's OLE drop target: it hands drags and drops to the drop target
// registered for the element under the cursor (or its nearest registered
// ancestor). The host window registers it with RegisterDragDrop.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <map>

#include "platform/kit/KitTypes.h"

namespace kit {

class SHostWnd;

class SDropTargetDispatcher : public IDropTarget {
 public:
  explicit SDropTargetDispatcher(SHostWnd* host) : host_(host) {}
  // Takes a reference on target; a second registration replaces the first.
  bool RegisterDragDrop(SWND swnd, IDropTarget* target);
  bool UnregisterDragDrop(SWND swnd);
  IDropTarget* GetDropTarget(SWND swnd) const;
  size_t Count() const { return targets_.size(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;

 private:
  virtual ~SDropTargetDispatcher();
  IDropTarget* TargetAt(POINTL pt, SWND& owner);
  SHostWnd* host_;
  ULONG refs_ = 1;
  std::map<SWND, IDropTarget*> targets_;
  SWND current_ = 0;
  IDataObject* data_ = nullptr;
};

}  // namespace kit
