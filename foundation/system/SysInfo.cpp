/*
 * Answers questions about the running Windows from system calls, the registry's version key and
 * the file version of kernel32, and carries out small actions such as saving shortcuts or shutting
 * down. The version structure and the file version are cached in statics under one shared mutex.
 * The naming rule takes plain values, while its caller gathers them from the system. The
 * text-shortening functions share a scoped device context that measures in a window's font.
 */
#include "foundation/system/SysInfo.h"

#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wininet.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "foundation/system/Elide.h"
#include "foundation/system/RegistryEx.h"
#include "platform/core/Seams.h"

namespace {

constexpr char16_t kVersionKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr char16_t kRunKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr DWORD kWindows11Build = 21996;

// A system function looked up by name (null when the system lacks it).
template <typename Fn>
Fn LookUp(const char16_t* module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(module), name)));
}

std::mutex& CacheLock() {
  // One lock serves both caches. It is not recursive, so nothing that runs while it is held may
  // call GetVersionInfo or GetOsVersion. Never destroyed, it can still be used during static
  // destruction.
  static auto* lock = new std::mutex;  // left for the process on purpose
  return *lock;
}

// Measures texts in a window's font; the client width is the room there is.
class WindowMeasure {
 public:
  // A null window gets the screen's device context from GetDC, and width_ stays 0.
  explicit WindowMeasure(HWND window) : window_(window), dc_(GetDC(window)) {
    RECT rect{};
    if (window) GetClientRect(window, &rect);
    width_ = rect.right - rect.left;
    if (!dc_) return;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    if (font) old_font_ = SelectObject(dc_, font);
  }
  ~WindowMeasure() {
    if (!dc_) return;
    // The window's font must be out of the context before release, as it belongs to the window.
    if (old_font_) SelectObject(dc_, old_font_);
    ReleaseDC(window_, dc_);
  }
  WindowMeasure(const WindowMeasure&) = delete;
  WindowMeasure& operator=(const WindowMeasure&) = delete;

  int width() const { return width_; }
  HDC dc() const { return dc_; }
  elide::MeasureFn Fn() const {
    // The lambda copies the context handle, not this object, so it may be used only while this
    // WindowMeasure lives.
    return [dc = dc_](std::u16string_view text) {
      SIZE size{};
      if (dc) GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
      return static_cast<int>(size.cx);
    };
  }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_font_ = nullptr;
  int width_ = 0;
};

}  // namespace

// Walks the separators from the left and creates each prefix in turn. The search starts at index 3
// to step over a drive root: C:\a\b gives C:\a, then C:\a\b. Errors of single levels are ignored
// because existing folders fail too; the attribute check at the end decides.
bool MakeFolderLevels(const std::u16string& folder) {
  for (size_t at = folder.find_first_of(u"\\/", 3); ; at = folder.find_first_of(u"\\/", at + 1)) {
    const std::u16string level = folder.substr(0, at);
    if (!level.empty()) CreateDirectoryW(level.c_str(), nullptr);
    if (at == std::u16string::npos) break;
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CSysInfo::GetVersionInfo(OSVERSIONINFOEXW& info) {
  static OSVERSIONINFOEXW cached{};
  static bool have = false;
  std::lock_guard<std::mutex> guard(CacheLock());
  if (!have) {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    auto fn = LookUp<RtlGetVersionFn>(u"ntdll", "RtlGetVersion");
    OSVERSIONINFOEXW fresh{};
    // RtlGetVersion needs the size set beforehand and returns 0 on success. Unlike GetVersionEx,
    // its answer does not depend on the program's manifest. A failure is not cached, so the next
    // call tries again.
    fresh.dwOSVersionInfoSize = sizeof(fresh);
    if (fn && fn(&fresh) == 0) {
      cached = fresh;
      have = true;
    }
  }
  info = have ? cached : OSVERSIONINFOEXW{};
  return have;
}

// Uses the product type where a client and a server share version numbers: 6.1 is Windows 7 on a
// workstation, otherwise Server 2008 R2. Pairs without a case fall through to "unknown". The IsWin
// and IsServer helpers compare these texts exactly, so a reworded name must change there too.
std::u16string CSysInfo::SysNameFor(const OSVERSIONINFOEXW& info, bool x64_processor, bool server_r2) {
  // Windows 11 still reports version 10.0, so the build is tested first: build 22631 ends here,
  // while a workstation with build 19045 goes on to Windows 10.
  if (info.dwBuildNumber >= kWindows11Build) return u"Microsoft Windows 11";
  const bool workstation = info.wProductType == VER_NT_WORKSTATION;
  const DWORD major = info.dwMajorVersion;
  const DWORD minor = info.dwMinorVersion;
  if (major == 4) {
    if (minor == 0 && info.dwPlatformId == VER_PLATFORM_WIN32_NT) return u"Microsoft Windows NT 4.0";
    if (minor == 0 && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return u"Microsoft Windows 95";
    if (minor == 10) return u"Microsoft Windows 98";
    if (minor == 90) return u"Microsoft Windows Me";
  } else if (major == 5) {
    if (minor == 0) return u"Microsoft Windows 2000";
    if (minor == 1) return u"Microsoft Windows XP";
    if (minor == 2) {
      if (workstation && x64_processor) return u"Microsoft Windows XP Professional x64 Edition";
      return server_r2 ? u"Microsoft Windows Server 2003 R2" : u"Microsoft Windows Server 2003";
    }
  } else if (major == 6) {
    if (minor == 0) return workstation ? u"Microsoft Windows Vista" : u"Microsoft Windows Server 2008";
    if (minor == 1) return workstation ? u"Microsoft Windows 7" : u"Microsoft Windows Server 2008 R2";
    if (minor == 2) return workstation ? u"Microsoft Windows 8" : u"Microsoft Windows Server 2012";
    if (minor == 3) return workstation ? u"Microsoft Windows 8.1" : u"Microsoft Windows Server 2012 R2";
  } else if (major == 10 && minor == 0) {
    return workstation ? u"Microsoft Windows 10" : u"Microsoft Windows Server 2016 Technical Preview";
  }
  return u"unknown";
}

std::u16string CSysInfo::GetSysName() {
  OSVERSIONINFOEXW info;
  if (!GetVersionInfo(info)) return u"unknown";
  SYSTEM_INFO system{};
  GetNativeSystemInfo(&system);
  return SysNameFor(info, system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64,
                    GetSystemMetrics(SM_SERVERR2) != 0);
}

std::u16string CSysInfo::GetProductName() {
  try {
    CRegistryEx reg(HKEY_LOCAL_MACHINE, kVersionKey, u"CurrentBuild", true);
    // CurrentBuild is stored as text, which GetDword turns into a number: "22631" becomes 22631. A
    // missing value gives 0 and takes the ProductName branch.
    const int32_t build = reg.GetDword(0);
    if (build < static_cast<int32_t>(kWindows11Build)) {
      reg.SetValueName(u"ProductName");
      return reg.GetSz();
    }
    // ProductName still says Windows 10 on Windows 11, so the name is put together from the
    // edition instead.
    reg.SetValueName(u"EditionID");
    return u"Windows 11 " + reg.GetSz();
  } catch (const std::exception&) {
    return u"unknown";
  }
}

int CSysInfo::GetOsBits() {
  SYSTEM_INFO system{};
  GetNativeSystemInfo(&system);
  switch (system.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64:
    case PROCESSOR_ARCHITECTURE_IA64:
    case PROCESSOR_ARCHITECTURE_ARM64:
      return 64;
    default:
      return 32;
  }
}

void CSysInfo::GetScreenSize(int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}

// Combines the version resource of kernel32.dll with the registry's UBR value. The key is opened
// even for versions where UBR is not read, so failing to open it gives nothing and leaves the
// cache unfilled.
std::optional<OsFileVersion> CSysInfo::GetOsVersion() {
  static OsFileVersion cached;
  static bool have = false;
  std::lock_guard<std::mutex> guard(CacheLock());
  if (have) return cached;
  OsFileVersion version;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(u"kernel32.dll", &ignored);
  if (size) {
    std::vector<BYTE> data(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoW(u"kernel32.dll", 0, size, data.data()) &&
        VerQueryValueW(data.data(), u"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
      // Each DWORD packs two 16-bit parts: 0x000A0000 gives major 10 and minor 0.
      version.major = HIWORD(fixed->dwFileVersionMS);
      version.minor = LOWORD(fixed->dwFileVersionMS);
      version.build = HIWORD(fixed->dwFileVersionLS);
      version.revision = LOWORD(fixed->dwFileVersionLS);
    }
  }
  try {
    CRegistryEx reg(HKEY_LOCAL_MACHINE, kVersionKey, u"UBR", true);
    if (version.major > 9) {
      const int32_t ubr = reg.GetDword(0);
      // The registry's revision is taken only when larger: file revision 1 with UBR 3570 gives
      // 3570, and a missing UBR changes nothing.
      if (ubr > version.revision) version.revision = ubr;
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  cached = version;
  have = true;
  return cached;
}

bool CSysInfo::CreateShortcut(const ShortcutDesc& shortcut) {
  const std::u16string& link = shortcut.link_path;
  std::u16string folder;
  if (link.size() > 3) {
    const size_t slash = link.find_last_of(u"\\/");
    if (slash != std::u16string::npos) folder = link.substr(0, slash);
  }
  if (!folder.empty() && !MakeFolderLevels(folder)) return false;

  // S_FALSE, for COM already set up on this thread, is a success and needs its own CoUninitialize.
  // If the thread uses another mode the call fails, but COM works there, so creation is still
  // tried.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool saved = false;
  IShellLinkW* shell_link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&shell_link)))) {
    shell_link->SetPath(shortcut.target_path.c_str());
    shell_link->SetWorkingDirectory(folder.c_str());
    shell_link->SetArguments(shortcut.arguments.c_str());
    shell_link->SetDescription(shortcut.description.c_str());
    shell_link->SetIconLocation(shortcut.icon_path.c_str(), shortcut.icon_index);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      saved = SUCCEEDED(file->Save(link.c_str(), TRUE));
      file->Release();
    }
    shell_link->Release();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return saved;
}

bool CSysInfo::SetAutorun(bool enable, const std::u16string& value_name, const std::u16string& command) {
  if (value_name.empty()) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  LONG code;
  if (enable) {
    // The stored size includes the terminating null.
    code = RegSetValueExW(key, value_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                          static_cast<DWORD>((command.size() + 1) * sizeof(char16_t)));
  } else {
    code = RegDeleteValueW(key, value_name.c_str());
    // A value already gone is the wanted end state, so disabling twice succeeds both times.
    if (code == ERROR_FILE_NOT_FOUND) code = ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return code == ERROR_SUCCESS;
}

bool CSysInfo::IsAutorun(const std::u16string& value_name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // Asking for the size alone: a long command still counts as present.
  DWORD size = 0;
  const LONG code = RegQueryValueExW(key, value_name.c_str(), nullptr, nullptr, nullptr, &size);
  RegCloseKey(key);
  return code == ERROR_SUCCESS;
}

bool CSysInfo::EnablePrivilege(const std::u16string& name) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool granted = false;
  if (LookupPrivilegeValueW(nullptr, name.c_str(), &privileges.Privileges[0].Luid)) {
    SetLastError(ERROR_SUCCESS);
    // AdjustTokenPrivileges succeeds even when the token lacks the privilege;
    // only the last error tells.
    granted = AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS;
  }
  CloseHandle(token);
  return granted;
}

bool CSysInfo::ShutdownSystem(int mode, bool force) {
  UINT flags;
  switch (mode) {
    case 0:
      flags = EWX_LOGOFF;
      break;
    case 1:
      flags = EWX_SHUTDOWN;
      break;
    case 2:
      flags = EWX_REBOOT;
      break;
    default:
      return false;
  }
  // Logging off needs no privilege, so a failure here does not stop the call below.
  EnablePrivilege(u"SeShutdownPrivilege");
  flags |= force ? EWX_FORCE : EWX_FORCEIFHUNG;
  return seams::ShutdownSystem(flags, 0) != FALSE;
}

DWORD CSysInfo::GetLogicalDrivesElevated(DWORD length, char16_t* buffer) {
  HANDLE token = nullptr;
  HANDLE linked = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    // Full marks the elevated half of a split UAC token, which has an unelevated one linked to it.
    // In other cases linked stays null and the drives are read as the process itself.
    if (GetTokenInformation(token, TokenElevationType, &type, sizeof(type), &size) && type == TokenElevationTypeFull) {
      TOKEN_LINKED_TOKEN link{};
      if (GetTokenInformation(token, TokenLinkedToken, &link, sizeof(link), &size)) linked = link.LinkedToken;
    }
    CloseHandle(token);
  }
  // Mapped drives belong to the unelevated session, which the linked token is.
  const bool impersonating = linked && ImpersonateLoggedOnUser(linked);
  const DWORD result = GetLogicalDriveStringsW(length, buffer);
  if (impersonating) RevertToSelf();
  if (linked) CloseHandle(linked);
  return result;
}

bool CSysInfo::IsWow64() {
  using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, BOOL*);
  static const auto fn = LookUp<IsWow64ProcessFn>(u"kernel32", "IsWow64Process");
  BOOL wow64 = FALSE;
  return fn && fn(GetCurrentProcess(), &wow64) && wow64;
}

bool CSysInfo::IsInternetConnected(DWORD& flags) {
  flags = 0;
  return InternetGetConnectedState(&flags, 0) != FALSE;
}

bool CSysInfo::ReleaseSemaphoreRetry(HANDLE semaphore, LONG count, LONG* previous, int max_tries) {
  if (!semaphore) return false;
  for (int attempt = 0; attempt < max_tries; ++attempt) {
    if (ReleaseSemaphore(semaphore, count, previous)) return true;
    // Only a count that would pass the maximum is worth a retry, as another thread's wait may make
    // room. With 100 tries the caller can be held for about two seconds.
    if (GetLastError() != ERROR_TOO_MANY_POSTS) return false;
    Sleep(20);
  }
  return false;
}

// The WindowMeasure must live until elide returns, because the function it hands over uses its
// context.
std::u16string CSysInfo::ElideMiddle(const std::u16string& text, HWND window) {
  WindowMeasure measure(window);
  return elide::Middle(text, measure.width(), measure.Fn());
}

std::u16string CSysInfo::ElideBeforeExtension(const std::u16string& text, HWND window) {
  WindowMeasure measure(window);
  return elide::BeforeExtension(text, measure.width(), measure.Fn());
}

std::u16string CSysInfo::ElideEnd(const std::u16string& text, HWND window) {
  WindowMeasure measure(window);
  return elide::End(text, measure.width(), measure.Fn());
}

std::u16string CSysInfo::CompactPath(const std::u16string& text, HWND window) {
  WindowMeasure measure(window);
  // PathCompactPathW wants room for at least MAX_PATH characters: a text of 10 gets 260, one of
  // 300 gets 301 with its null.
  std::vector<char16_t> buffer(std::max<size_t>(text.size() + 1, MAX_PATH), u'\0');
  std::copy(text.begin(), text.end(), buffer.begin());
  // The path is shortened in place in the buffer, so a failure can still return the untouched
  // text.
  if (!measure.dc() || !PathCompactPathW(measure.dc(), buffer.data(), static_cast<UINT>(std::max(measure.width(), 0))))
    return text;
  return std::u16string(buffer.data());
}
