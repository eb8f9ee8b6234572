/*
 * Reads, writes and deletes values and sub-keys under one open registry key. Key or AttachKey
 * supplies the key, and value_name_ selects the value that the value methods work on. Each reader
 * first asks QueryType for type and size, checks them and only then fetches the data; a missing
 * value yields the default or null, while other failures throw a runtime_error naming the code,
 * value and method. The object owns its key handle and closes it before taking another.
 */
#include "foundation/system/RegistryEx.h"

#include <shlwapi.h>

#include <climits>
#include <stdexcept>

#include "foundation/system/SysInfo.h"
#include "foundation/text/FormatString.h"
#include "foundation/text/StringConvert.h"

namespace {

// Both character types are 16 bits wide on Windows. The pointer is valid only while the string
// lives and stays unchanged.
LPCWSTR W(const std::u16string& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

[[noreturn]] void Throw(const std::string& text) { throw std::runtime_error(text); }

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace

CRegistryEx::CRegistryEx(HKEY root, const std::u16string& sub_key, const std::u16string& value_name,
                         bool use_64_view)
    : root_(root), use_64_view_(use_64_view) {
  // With an empty sub-key nothing is opened, and the readers throw until Key or AttachKey supplies
  // a key.
  if (!sub_key.empty()) Key(sub_key);
  value_name_ = value_name;
}

CRegistryEx::~CRegistryEx() { CloseKey(); }

void CRegistryEx::CloseKey() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

REGSAM CRegistryEx::ViewFlagFor(std::u16string_view path, bool use_64_view, bool is_64_bit_os) {
  // No flag leaves the choice of registry view to the system.
  if (!use_64_view || !is_64_bit_os) return 0;
  std::u16string lower(path);
  for (auto& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  // A path that names the 32-bit branch in any case, such as "Software\WOW6432Node\X", gets the
  // 32-bit view; "Software\X" gets the 64-bit one.
  return lower.find(u"wow6432node") != std::u16string::npos ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
}

void CRegistryEx::ThrowCode(LONG code, const std::u16string& name, const char* method) const {
  Throw(FormatAString("Err:%d,%s,%s", static_cast<int>(code), W2Acsi(name), method));
}

void CRegistryEx::Key(const std::u16string& sub_key) {
  // The old key is closed first, so after a failed open the object holds no key at all rather than
  // the previous one.
  CloseKey();
  const REGSAM view = ViewFlagFor(sub_key, use_64_view_, CSysInfo::Is64BitOs());
  HKEY key = nullptr;
  LONG code = RegOpenKeyExW(root_, W(sub_key), 0, KEY_READ | KEY_WRITE | view, &key);
  // An account without write access can often still read, so a second attempt asks for reading
  // only. Key then succeeds, and a later write throws instead. If both attempts fail, the second
  // one's code is reported.
  if (code != ERROR_SUCCESS) code = RegOpenKeyExW(root_, W(sub_key), 0, KEY_READ | view, &key);
  if (code != ERROR_SUCCESS) ThrowCode(code, sub_key, "CRegistryEx::Key");
  key_ = key;
}

void CRegistryEx::SetRoot(HKEY root) {
  // The open key belongs to the old root, so Key has to be called again after the root changes.
  CloseKey();
  root_ = root;
}

void CRegistryEx::AttachKey(HKEY key) {
  CloseKey();
  // Ownership passes to this object, which closes the handle later; the caller must not close it
  // too.
  key_ = key;
}

void CRegistryEx::QueryType(const char* method, LONG& code, DWORD& type, DWORD& size) {
  type = REG_NONE;
  size = 0;
  // A null data pointer asks only for the type and the size in bytes. A missing value is passed
  // back in code, so each reader can choose its own answer.
  code = RegQueryValueExW(key_, W(value_name_), nullptr, &type, nullptr, &size);
  if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND) ThrowCode(code, value_name_, method);
}

std::u16string CRegistryEx::GetSz(const std::u16string& def) {
  static const char* kMethod = "CRegistryEx::GetSz";
  if (!key_) Throw(FormatAString("Err:hKey is null,%s,%s", W2Acsi(value_name_), kMethod));
  LONG code;
  DWORD type, size;
  QueryType(kMethod, code, type, size);
  if (code == ERROR_FILE_NOT_FOUND) return def;
  if (!IsText(type)) Throw(FormatAString("Err:type not match(%d),%s,%s", static_cast<int>(type), W2Acsi(value_name_), kMethod));
  // The size is in bytes. The extra unit guarantees a terminator, since registry text may be
  // stored without one, and also leaves room for an odd size: 5 bytes get 3 units.
  std::u16string buffer(size / 2 + 1, u'\0');
  DWORD read = size;
  code = RegQueryValueExW(key_, W(value_name_), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &read);
  // A value that grew since the size query fails here with ERROR_MORE_DATA and throws.
  if (code != ERROR_SUCCESS) ThrowCode(code, value_name_, kMethod);
  // Copying up to the first NUL drops the stored terminator; for REG_MULTI_SZ this returns only
  // the first string.
  return std::u16string(buffer.c_str());
}

int32_t CRegistryEx::LeadingInteger(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Stopping here keeps value far from overflowing. 2147483648 itself may pass, because its
    // negative is exactly INT_MIN; anything beyond is clamped below.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int32_t>(value);
}

int32_t CRegistryEx::GetDword(int32_t def) {
  static const char* kMethod = "CRegistryEx::GetDword";
  if (!key_) Throw(FormatAString("Err:hKey is null,%s,%s", W2Acsi(value_name_), kMethod));
  LONG code;
  DWORD type, size;
  QueryType(kMethod, code, type, size);
  if (code == ERROR_FILE_NOT_FOUND) return def;
  // Numbers stored as text are accepted too: "42" gives 42, an empty text gives the default, and a
  // text without leading digits gives 0.
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    const std::u16string text = GetSz(u"");
    return text.empty() ? def : LeadingInteger(text);
  }
  if (type != REG_DWORD) {
    Throw(FormatAString("Err:type not match(%d),%s,%s", static_cast<int>(type), W2Acsi(value_name_), kMethod));
  }
  // The registry does not force the data to match its type, so a REG_DWORD may have another
  // length.
  if (size != 4) Throw(FormatAString("Err:%d != %d,%s,%s", static_cast<int>(size), 4, W2Acsi(value_name_), kMethod));
  DWORD value = 0;
  DWORD read = sizeof(value);
  code = RegQueryValueExW(key_, W(value_name_), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &read);
  if (code != ERROR_SUCCESS) ThrowCode(code, value_name_, kMethod);
  // Values above INT_MAX come back negative: 0xFFFFFFFF gives -1.
  return static_cast<int32_t>(value);
}

const uint8_t* CRegistryEx::GetBinary(DWORD* count) {
  static const char* kMethod = "CRegistryEx::GetBinary";
  // Swapping with an empty vector really frees the memory, which clear would keep. It also means
  // that a pointer from an earlier call is invalid from here on, even if this call throws.
  std::vector<uint8_t>().swap(value_buffer_);
  if (!key_) Throw(FormatAString("Err:hRegKey is null,%s,%s", W2Acsi(value_name_), kMethod));
  LONG code;
  DWORD type, size;
  QueryType(kMethod, code, type, size);
  if (code == ERROR_FILE_NOT_FOUND) return nullptr;
  if (type != REG_BINARY) {
    Throw(FormatAString("Err:type not match(%d),%s,%s", static_cast<int>(type), W2Acsi(value_name_), kMethod));
  }
  value_buffer_.assign(size + 1, 0);  // one spare byte keeps an empty value non-null
  DWORD read = size;
  code = RegQueryValueExW(key_, W(value_name_), nullptr, nullptr, value_buffer_.data(), &read);
  if (code != ERROR_SUCCESS) {
    std::vector<uint8_t>().swap(value_buffer_);
    ThrowCode(code, value_name_, kMethod);
  }
  // The count leaves out the spare byte. It is not written when the value is missing, so the
  // caller must check for null first.
  if (count) *count = read;
  return value_buffer_.data();
}

void CRegistryEx::SetRegData(std::u16string_view text, DWORD type) {
  // A string_view need not end in a NUL, so a terminated copy is made for the registry.
  const std::u16string value(text);
  // The byte count includes the terminator: "ab" takes 6 bytes. An empty text is stored with no
  // data, which GetSz reads back as an empty string, not as the default.
  const DWORD bytes = value.empty() ? 0 : static_cast<DWORD>((value.size() + 1) * 2);
  const LONG code = RegSetValueExW(key_, W(value_name_), 0, type, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  if (code != ERROR_SUCCESS) ThrowCode(code, value_name_, "CRegistryEx::SetRegData");
}

void CRegistryEx::SetRegData(const uint8_t* data, DWORD count) {
  const LONG code = RegSetValueExW(key_, W(value_name_), 0, REG_BINARY, data, count);
  if (code != ERROR_SUCCESS) ThrowCode(code, value_name_, "CRegistryEx::SetRegData");
}

void CRegistryEx::SetRegData(DWORD value) {
  const LONG code =
      RegSetValueExW(key_, W(value_name_), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  if (code != ERROR_SUCCESS) ThrowCode(code, value_name_, "CRegistryEx::SetRegData");
}

bool CRegistryEx::DeleteValue() {
  // An empty name would address the key's default value, so it is refused along with a missing
  // key.
  if (!key_ || value_name_.empty()) return false;
  const LONG code = RegDeleteValueW(key_, W(value_name_));
  // A value that is already gone counts as deleted.
  return code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND;
}

LONG CRegistryEx::DelSubHKey(const std::u16string& sub_key) {
  static const char* kMethod = "CRegistryEx::DelSubHKey";
  if (!key_) Throw(FormatAString("Err:hKey ==NULL,%s", kMethod));
  // An empty name would address this key itself.
  if (sub_key.empty()) Throw(FormatAString("Err:empty sub-key,%s", kMethod));
  // Removes the sub-key only when it is empty; otherwise the error code is thrown. A sub-key that
  // does not exist is returned as ERROR_FILE_NOT_FOUND instead of throwing.
  const LONG code = SHDeleteEmptyKeyW(key_, W(sub_key));
  if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND) ThrowCode(code, sub_key, kMethod);
  return code;
}

LONG CRegistryEx::DelSubHKeyRecurse(const std::u16string& sub_key) {
  static const char* kMethod = "CRegistryEx::DelSubHKeyRecurse";
  if (!key_) Throw(FormatAString("Err:hKey ==NULL,%s", kMethod));
  // An empty name would wipe everything under this key.
  if (sub_key.empty()) Throw(FormatAString("Err:empty sub-key,%s", kMethod));
  // Unlike DelSubHKey, this deletes the sub-key together with all its values and everything below
  // it.
  const LONG code = SHDeleteKeyW(key_, W(sub_key));
  if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND) ThrowCode(code, sub_key, kMethod);
  return code;
}
