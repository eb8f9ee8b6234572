/*
 * Holds a module's call log, its text helpers and the entry point that pins the module in memory.
 * RecordCall formats a call as one string and passes it to a single Hooks object, which tests
 * reach through GetTestHooks to read or clear the log. A mutex guards the log, so calls may be
 * recorded from several threads.
 */
#include "platform/modules/common/ModuleCommon.h"

#include <windows.h>

#include <mutex>
#include <vector>

namespace modules {
namespace {

class Hooks : public IModuleTestHooks {
 public:
  std::vector<std::u16string> Calls() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // The caller gets a copy made under the lock, so it can walk the list while other threads go
    // on recording.
    return calls_;
  }
  void ClearCalls() override {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }
  seams::ShellExecuteFn SetShellExecute(seams::ShellExecuteFn fn) override {
    return seams::SetShellExecuteForTesting(std::move(fn));
  }
  void Record(std::u16string entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(entry));
  }

 private:
  std::mutex mutex_;
  std::vector<std::u16string> calls_;
};

Hooks& TheHooks() {
  // Leaked on purpose: it may be used until the process ends.
  static Hooks* hooks = new Hooks;
  return *hooks;
}

}  // namespace

void RecordCall(std::u16string_view name, std::initializer_list<std::u16string_view> args) {
  std::u16string entry(name);
  entry += u'(';
  bool first = true;
  // The name "Raise" with "c0000005" and "1" becomes "Raise(c0000005|1)"; without arguments the
  // parentheses stay, as in "GetCatchManager()". Arguments are not escaped, so a '|' inside one
  // looks like a separator.
  for (std::u16string_view arg : args) {
    if (!first) entry += u'|';
    entry += arg;
    first = false;
  }
  entry += u')';
  TheHooks().Record(std::move(entry));
}

IModuleTestHooks* TestHooks() { return &TheHooks(); }

std::string ToUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  // The first call only measures. Because the length is passed explicitly, the result counts no
  // terminator and is the exact string size; a failed call gives 0 and so an empty string.
  int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWCH>(text.data()), static_cast<int>(text.size()),
                              nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWCH>(text.data()), static_cast<int>(text.size()), out.data(),
                        n, nullptr, nullptr);
  }
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(n > 0 ? n : 0, u'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), reinterpret_cast<LPWSTR>(out.data()),
                        n);
  }
  return out;
}

std::u16string Hex(uintptr_t value) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  std::u16string out;
  // The body runs before the test so that 0 yields "0" and not an empty string.
  do {
    out.insert(out.begin(), kDigits[value & 0xf]);
    value >>= 4;
  } while (value != 0);
  return out;
}

std::u16string Decimal(intptr_t value) {
  std::string narrow = std::to_string(value);
  // Digits and the minus sign are ASCII, so widening each char is a complete conversion.
  return std::u16string(narrow.begin(), narrow.end());
}

std::string UrlEncode(std::string_view utf8) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: 0xE4 then splits into 14 and 4 and gives "%E4", whereas a negative
  // char would index before the table.
  for (unsigned char c : utf8) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 0xf];
    }
  }
  return out;
}

}  // namespace modules

extern "C" IModuleTestHooks* WINAPI GetTestHooks() { return modules::TestHooks(); }

// A module stays loaded for the rest of the process once loaded: Wine cannot
// load a Winelib DLL again after its last FreeLibrary (the ELF object stays
// mapped), and callers hold its interfaces until the end anyway.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    HMODULE pinned = nullptr;
    // The address of a function in this DLL identifies the module without its file name. A pinned
    // module ignores later FreeLibrary calls, so the handle needs no release.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&DllMain), &pinned);
  }
  return TRUE;
}
