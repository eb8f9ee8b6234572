// CSysInfo: facts about the running system (version name and numbers, bit
// width, screen) and a few system actions (shortcuts, the per-user autorun
// entry, privileges, shutting down). A holder of static operations only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

// What a shell shortcut points at.
struct ShortcutDesc {
  std::u16string link_path;
  std::u16string target_path;
  std::u16string arguments;
  std::u16string description;
  std::u16string icon_path;
  int32_t icon_index = 0;
};

// The file version of kernel32 with the update build revision.
struct OsFileVersion {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t build = 0;
  int32_t revision = 0;
};

// Creates every missing level of a folder path; true when the folder exists
// afterwards.
bool MakeFolderLevels(const std::u16string& folder);

class CSysInfo {
 public:
  CSysInfo() = delete;
  virtual ~CSysInfo() = default;

  // The cached version structure; false (structure zeroed) when the system
  // cannot give it.
  static bool GetVersionInfo(OSVERSIONINFOEXW& info);
  // "Microsoft Windows 10" and so on; "unknown" when it cannot be told.
  static std::u16string GetSysName();
  // The naming rule itself: x64_processor is whether the native processor is
  // x64, server_r2 whether the system reports the Server 2003 R2 metric.
  static std::u16string SysNameFor(const OSVERSIONINFOEXW& info, bool x64_processor, bool server_r2);
  // "Windows 11 <edition>" from build 21996 on, else the registry's product
  // name; "unknown" on any registry failure.
  static std::u16string GetProductName();
  static int GetOsBits();
  static bool Is64BitOs() { return GetOsBits() == 64; }
  // The width of this process's pointers.
  static int GetProcessBits() { return static_cast<int>(sizeof(void*) * 8); }
  static void GetScreenSize(int& width, int& height);

  static bool IsWinXp() { return GetSysName() == u"Microsoft Windows XP"; }
  static bool IsWinXpX64() { return GetSysName() == u"Microsoft Windows XP Professional x64 Edition"; }
  static bool IsWin7() { return GetSysName() == u"Microsoft Windows 7"; }
  static bool IsWin8() { return GetSysName() == u"Microsoft Windows 8"; }
  static bool IsWin81() { return GetSysName() == u"Microsoft Windows 8.1"; }
  static bool IsWin10() { return GetSysName() == u"Microsoft Windows 10"; }
  static bool IsServer2003() { return GetSysName() == u"Microsoft Windows Server 2003"; }
  static bool IsServer2003R2() { return GetSysName() == u"Microsoft Windows Server 2003 R2"; }
  static bool IsServer2008() { return GetSysName() == u"Microsoft Windows Server 2008"; }
  static bool IsServer2008R2() { return GetSysName() == u"Microsoft Windows Server 2008 R2"; }

  // Cached after the first success; nothing when the version key cannot be
  // opened.
  static std::optional<OsFileVersion> GetOsVersion();

  // True only when the shortcut was saved; its folder is created as needed.
  static bool CreateShortcut(const ShortcutDesc& shortcut);
  // Writes (enable) or deletes the value under the per-user Run key. False
  // for an empty name or when the key cannot be opened or written.
  static bool SetAutorun(bool enable, const std::u16string& value_name, const std::u16string& command);
  static bool IsAutorun(const std::u16string& value_name);
  // True only when the token really holds the privilege enabled afterwards.
  static bool EnablePrivilege(const std::u16string& name);
  // mode 0 log off, 1 shut down, 2 restart (through the shutdown seam); any
  // other mode does nothing and gives false.
  static bool ShutdownSystem(int mode, bool force);
  // GetLogicalDriveStringsW, with the linked token when the process runs
  // fully elevated.
  static DWORD GetLogicalDrivesElevated(DWORD length, char16_t* buffer);
  static bool IsWow64();
  static bool IsInternetConnected(DWORD& flags);
  // Releases a semaphore, retrying every 20 ms while it is at its maximum,
  // for at most max_tries attempts.
  static bool ReleaseSemaphoreRetry(HANDLE semaphore, LONG count, LONG* previous, int max_tries = 100);

  // Shorten a text to the client width of a window, measured in its font.
  static std::u16string ElideMiddle(const std::u16string& text, HWND window);
  static std::u16string ElideBeforeExtension(const std::u16string& text, HWND window);
  static std::u16string ElideEnd(const std::u16string& text, HWND window);
  static std::u16string CompactPath(const std::u16string& text, HWND window);
};
