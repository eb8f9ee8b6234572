// CSrvProduct: where the program's settings file lies. One instance is made
// before wWinMain runs and kept for the life of the process (it holds
// nothing of Win32's, so it is simply never deleted).
#pragma once

#include <string>

class CSrvProduct {
 public:
  virtual ~CSrvProduct() = default;

  // <all-users application data>\ZAVRO\config.ini: the same path the
  // settings are read from and written to.
  std::u16string GetConfigPath() const;
};

// The process-wide instance.
CSrvProduct* GetSrvProduct();
