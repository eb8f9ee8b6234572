// What the three load jobs share: the check that refuses a file before it is
// read, and the file name published to the progress dialog's timer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Refuses files of another type (14) and files already listed (15). Paths
// accepted earlier in the same run count as listed, so a folder and a file
// inside it give one row. Extensions and paths compare exactly.
class LoadInputGate {
 public:
  LoadInputGate(const std::vector<std::u16string>& known, std::initializer_list<const char16_t*> extensions);
  // 0 when the file is to be read; it is then remembered as listed.
  int32_t Check(const std::u16string& path);

 private:
  std::set<std::u16string> listed_;
  std::vector<std::u16string> extensions_;
};

// A text written by the worker and read by the user-interface thread.
class SharedText {
 public:
  void Set(const std::u16string& text);
  std::u16string Get() const;

 private:
  mutable std::mutex lock_;
  std::u16string text_;
};

// The file name with its extension, for the dialog.
std::u16string LoadFileName(const std::u16string& path);
