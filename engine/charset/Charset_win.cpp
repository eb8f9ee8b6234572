#include <windows.h>

#include <string>

#include "engine/charset/Charset.h"

const std::string& SystemCodePageName() {
  // The code page cannot change while the process runs.
  static const std::string name = [] {
    const UINT code_page = GetACP();
    if (code_page == CP_UTF8) return std::string("UTF-8");
    return "CP" + std::to_string(code_page);
  }();
  return name;
}
