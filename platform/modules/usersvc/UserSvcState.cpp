/*
 * Answers settings from usersvc.ini and sends events as POSTs. SetSettingsFile must come first,
 * since without a path every read is empty. The path is the only state kept, guarded by
 * StateMutex.
 */
#include "platform/modules/usersvc/UserSvcState.h"

#include "platform/modules/common/ModuleCommon.h"
#include "platform/modules/usersvc/UserSvcPost.h"

#include <windows.h>

#include <mutex>

namespace usersvc {
namespace {

// Never deleted, so it is still usable while the process shuts down.
std::mutex& StateMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::u16string& IniPath() {
  static std::u16string* path = new std::u16string;
  return *path;
}

std::u16string ReadIni(const char16_t* section, const std::u16string& key) {
  std::u16string path;
  {
    // Copies the path so that the file is read outside the lock.
    std::lock_guard<std::mutex> lock(StateMutex());
    path = IniPath();
  }
  if (path.empty() || key.empty()) return {};
  // Longer values are cut to 2047 characters.
  char16_t buffer[2048] = {};
  GetPrivateProfileStringW(reinterpret_cast<LPCWSTR>(section), reinterpret_cast<LPCWSTR>(key.c_str()), reinterpret_cast<LPCWSTR>(u""),
                           reinterpret_cast<LPWSTR>(buffer), ARRAYSIZE(buffer), reinterpret_cast<LPCWSTR>(path.c_str()));
  return buffer;
}

}  // namespace

void SetSettingsFile(const std::u16string& path) {
  std::u16string folder = path;
  size_t slash = folder.find_last_of(u"\\/");
  folder = slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash + 1);
  std::lock_guard<std::mutex> lock(StateMutex());
  IniPath() = folder.empty() ? std::u16string() : folder + u"usersvc.ini";
}

std::u16string ReadSetting(const std::u16string& key) { return ReadIni(u"usersvc", key); }
std::u16string ReadValue(const std::u16string& key) { return ReadIni(u"values", key); }

bool PostEvent(const std::u16string& url, const std::u16string& event_name, const std::u16string& json_text) {
  std::string address = modules::ToUtf8(url);
  // An address that already has a query gets "&event=" instead.
  address += address.find('?') == std::string::npos ? '?' : '&';
  address += "event=" + modules::UrlEncode(modules::ToUtf8(event_name));
  return PostJson(address, modules::ToUtf8(json_text));
}

}  // namespace usersvc
