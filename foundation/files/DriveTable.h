// The drives of the system by type (the system's drive-type numbers, -1 for
// every drive), in the order the system lists them; used to recommend an
// output drive.
#pragma once

#include <windows.h>
// winbase.h keeps a 16-bit GetFreeSpace macro that would eat the method name.
#undef GetFreeSpace

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CDriveTable {
 public:
  static constexpr int kAnyType = -1;

  // elevated: read the drives as the user's unelevated token sees them (the
  // mapped network drives of an elevated process live there).
  explicit CDriveTable(bool elevated = false) { Load(elevated); }

  void Load(bool elevated);
  // Roots such as "C:\" of that type; empty when none.
  std::vector<std::u16string> GetDrives(int type) const;
  // Total free bytes where the path lives (the folder itself is asked); 0
  // when the system cannot say.
  static uint64_t GetFreeSpace(const std::u16string& path);
  // The drive an output folder is recommended on: the root of that type with
  // the most free bytes, the earlier of equal ones. A root that maps to the
  // Unix root (Wine's Z:) or that takes no file is never chosen. Empty when
  // no root qualifies.
  std::u16string GetMaxFreeDrive(int type) const;
  // Of (root, free bytes) pairs, the root with the most bytes, the earlier of
  // equal ones; empty for none.
  static std::u16string PickMaxFree(const std::vector<std::pair<std::u16string, uint64_t>>& drives);
  // True when no drive of that type has more free bytes than the path's.
  bool IsMaxFreeDrive(const std::u16string& path, int type) const;

 private:
  std::map<int, std::vector<std::u16string>> drives_;
};
