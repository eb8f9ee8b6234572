// CBLLAppSelfCheck: the start-up check that the program's data folder is
// complete (the folder ZAVRO in the all-users application data and its
// settings file).
#pragma once

class CBLLAppSelfCheck {
 public:
  virtual ~CBLLAppSelfCheck() = default;
  // The folder test comes first; a missing folder (or a file of that name)
  // skips the file test.
  virtual bool Check();
};
