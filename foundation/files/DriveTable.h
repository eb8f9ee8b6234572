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
  // The root of that type with the most free bytes; of equal ones the later.
  std::u16string GetMaxFreeDrive(int type) const;
  // True when no drive of that type has more free bytes than the path's.
  bool IsMaxFreeDrive(const std::u16string& path, int type) const;

 private:
  std::map<int, std::vector<std::u16string>> drives_;
};
