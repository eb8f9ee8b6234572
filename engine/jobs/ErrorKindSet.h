// ErrorKindSet: the known error kinds and the ids raised against them since
// the last take. Raising runs on any thread; the known kinds change only while
// nothing raises.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct ErrorKind {
  int32_t id = 0;
  int32_t value = 0;  // carried along with the kind
  std::string text;
};

class ErrorKindSet {
 public:
  ErrorKindSet() = default;
  ErrorKindSet(const ErrorKindSet&) = delete;
  ErrorKindSet& operator=(const ErrorKindSet&) = delete;

  // False, nothing recorded, when no known kind has the id.
  bool Raise(int32_t id);
  // The kinds of the raised ids in raise order (once per raise), then clears
  // them; false with out untouched when nothing is known or raised.
  bool TakeRaised(std::vector<ErrorKind>& out);
  bool RemoveKind(int32_t id);
  // Ignored when a kind of the same id is known.
  void AddKind(const ErrorKind& kind);
  void Merge(const ErrorKindSet& other);

 private:
  const ErrorKind* Find(int32_t id) const;

  std::vector<ErrorKind> kinds_;
  std::vector<int32_t> raised_;
  mutable std::mutex lock_;
};
