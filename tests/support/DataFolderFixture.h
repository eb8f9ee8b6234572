// The program's data folder (ZAVRO in the all-users application data of the
// test prefix) in a state a test chooses. What was there is moved aside
// first and moved back afterwards, whatever the test or the program made in
// the folder meanwhile; a folder that cannot be set aside or put back fails
// the test, naming it. The test program runs alone (RUN_SERIAL), so no other
// test sees the change.
#pragma once

#include <string>

class DataFolderFixture {
 public:
  enum class State { kComplete, kNoFolder, kFolderOnly, kZavroIsAFile };

  DataFolderFixture();
  ~DataFolderFixture();
  DataFolderFixture(const DataFolderFixture&) = delete;
  DataFolderFixture& operator=(const DataFolderFixture&) = delete;

  void Make(State state);
  // The all-users folder (no trailing separator) and ZAVRO inside it.
  const std::u16string& Root() const { return root_; }
  std::u16string DataFolder() const { return root_ + u"\\ZAVRO"; }
  std::u16string ConfigFile() const { return DataFolder() + u"\\config.ini"; }

 private:
  // Removes whatever stands at the data folder's place; false when something
  // is left.
  bool RemoveMade();

  std::u16string root_;
  std::string unixFolder_;  // the data folder's Unix path; empty when unusable
  std::u16string keep_;     // where the previous folder waits; empty when none
};
