// CRegistryEx: one open registry key and one value name. Reads check the
// value's type; every failure except a missing value throws a
// std::runtime_error whose text begins "Err:".
//
// With the 64-bit view flag set on a 64-bit system, a path that names
// wow6432node opens the 32-bit view and any other path the 64-bit view.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CRegistryEx {
 public:
  // Opens sub_key under root when it is not empty (may throw).
  CRegistryEx(HKEY root, const std::u16string& sub_key, const std::u16string& value_name, bool use_64_view = true);
  virtual ~CRegistryEx();
  CRegistryEx(const CRegistryEx&) = delete;
  CRegistryEx& operator=(const CRegistryEx&) = delete;

  // Opens sub_key of the root for reading and writing, else for reading only.
  void Key(const std::u16string& sub_key);
  void SetValueName(const std::u16string& name) { value_name_ = name; }
  const std::u16string& GetValueName() const { return value_name_; }
  void SetRoot(HKEY root);
  // Adopts key (closed by this object).
  void AttachKey(HKEY key);
  HKEY GetKey() const { return key_; }
  void SetUse64View(bool use) { use_64_view_ = use; }
  bool GetUse64View() const { return use_64_view_; }

  // REG_SZ, REG_EXPAND_SZ (not expanded) or the first string of a
  // REG_MULTI_SZ; def when the value does not exist.
  std::u16string GetSz(const std::u16string& def = u"");
  // REG_DWORD as its number; REG_SZ or REG_EXPAND_SZ as the text's leading
  // integer (def for an empty text); def when the value does not exist.
  int32_t GetDword(int32_t def = 0);
  // REG_BINARY bytes, owned by this object until the next call; null when
  // the value does not exist.
  const uint8_t* GetBinary(DWORD* count = nullptr);

  void SetRegData(std::u16string_view text, DWORD type = REG_SZ);
  void SetRegData(const uint8_t* data, DWORD count);  // REG_BINARY
  void SetRegData(DWORD value);                        // REG_DWORD

  // True when the value was deleted or did not exist.
  bool DeleteValue();
  // Delete an empty sub-key / a sub-key with everything under it. Return 0 or
  // ERROR_FILE_NOT_FOUND; an empty name (which would mean this key itself) or
  // any other failure throws.
  LONG DelSubHKey(const std::u16string& sub_key);
  LONG DelSubHKeyRecurse(const std::u16string& sub_key);

  // The view flag the rule above adds to an access mask.
  static REGSAM ViewFlagFor(std::u16string_view path, bool use_64_view, bool is_64_bit_os);
  // The leading integer of a text, as _wtoi reads it (clamped to 32 bits).
  static int32_t LeadingInteger(std::u16string_view text);

 private:
  void CloseKey();
  [[noreturn]] void ThrowCode(LONG code, const std::u16string& name, const char* method) const;
  void QueryType(const char* method, LONG& code, DWORD& type, DWORD& size);

  HKEY key_ = nullptr;
  HKEY root_ = nullptr;
  std::u16string value_name_;
  std::vector<uint8_t> value_buffer_;
  bool use_64_view_ = true;
};
