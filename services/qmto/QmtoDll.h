// The partner module loader: qmto.dll from the program's folder, its
// "GetExport" and "FreeExport". A module that cannot be loaded ends the
// process (exit code -1) after its message.
#pragma once

#include <windows.h>

#include <string>

#include "platform/modules/include/QmtoInterfaces.h"

class CQmtoDll {
 public:
  CQmtoDll();
  explicit CQmtoDll(const std::u16string& module_path);
  ~CQmtoDll();
  CQmtoDll(const CQmtoDll&) = delete;
  CQmtoDll& operator=(const CQmtoDll&) = delete;

  // The module's interface, asked anew on every call; null when the module
  // or its "GetExport" is missing.
  IQmtoExport* GetExport();
  // Shuts the partner service down, calls "FreeExport" and frees the module.
  void Unload();
  bool IsLoaded() const { return module_ != nullptr; }

 private:
  void Load(const std::u16string& module_path);

  HMODULE module_ = nullptr;
  GetQmtoExportFn get_export_ = nullptr;
  FreeQmtoExportFn free_export_ = nullptr;
  bool looked_up_ = false;
};
