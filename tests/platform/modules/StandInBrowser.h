// A stand-in for the web engine's browser program, for tests of a browser
// that answers late, never answers, ends at once or is killed. It is a small shell
// script written into a folder of its own and named through
// ZAVRO_WEB_ENGINE for the life of the object, so the module starts it as
// it starts chromium: the protocol pipe on its descriptors 3 and 4.
#pragma once

#include <string>

#include "tests/support/WinTestUtil.h"

namespace testsupport {

class StandInBrowser {
 public:
  enum class Kind {
    kLate,    // waits, then leaves the answered mark and becomes chromium
    kSilent,  // keeps the pipe open and never answers
    kEnds,    // ends after the wait without a word
    kKilled,  // chromium until End(), then killed
  };

  StandInBrowser(Kind kind, double wait_seconds = 0);
  ~StandInBrowser();  // ZAVRO_WEB_ENGINE as it was
  StandInBrowser(const StandInBrowser&) = delete;
  StandInBrowser& operator=(const StandInBrowser&) = delete;

  // False when the script could not be written.
  bool ok() const { return ok_; }
  // The late browser has started chromium (it then answers shortly).
  bool Answered() const;
  // The killed browser's chromium is killed now.
  void End();

 private:
  TempFolder folder_;
  std::u16string saved_;
  bool had_ = false;
  bool ok_ = false;
};

}  // namespace testsupport
