// The drop target of a page's file area: accepts file lists (CF_HDROP)
// only, collects the dropped paths in the shell's order and, after the last
// one, posts one message to its window.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

class DropTargetBase : public IDropTarget {
 public:
  virtual ~DropTargetBase() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
  virtual void OnDropPath(const std::u16string& path, bool last) = 0;

 private:
  LONG refs_ = 1;
};

class DropHandler : public DropTargetBase {
 public:
  DropHandler(HWND window, UINT message) : window_(window), message_(message) {}
  void OnDropPath(const std::u16string& path, bool last) override;
  std::vector<std::u16string> TakeDroppedPaths();

 private:
  std::vector<std::u16string> paths_;
  HWND window_;
  UINT message_;
};
