// The fuzz build runs without Win32: the code page of a Chinese system.
#include <string>

#include "engine/charset/Charset.h"

const std::string& SystemCodePageName() {
  static const std::string name = "CP936";
  return name;
}
