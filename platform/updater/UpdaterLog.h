// What the updater did, line by line, in "VaRe.log" in the program's folder
// (UTF-8, appended, each line with its local time).
#pragma once

#include <string>

class CUpdaterLog {
 public:
  explicit CUpdaterLog(std::u16string path) : path_(std::move(path)) {}
  void Write(const std::u16string& line);
  const std::u16string& path() const { return path_; }

 private:
  std::u16string path_;
};
