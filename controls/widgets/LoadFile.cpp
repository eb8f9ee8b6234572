#include "controls/widgets/LoadFile.h"

#include <windows.h>

#include <algorithm>

#include "foundation/net/UrlEscape.h"
#include "foundation/text/FormatString.h"
#include "foundation/text/StringConvert.h"
#include "platform/kit/KitTypes.h"

namespace {
constexpr std::u16string_view kFilePrefix = u"file:///";
}  // namespace

bool CLoadFile::Load(const std::u16string& path) {
  data_.clear();
  ClearErrorText();
  if (path.empty() || path.find(u'\0') != std::u16string::npos) {
    SetErrorText(u"无效的文件路径");
    return false;
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SetErrorText(u"无法打开文件:%s", path);
    return false;
  }
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) != 0;
  if (!ok || size.QuadPart <= 0 || uint64_t(size.QuadPart) > maxBytes_) {
    CloseHandle(file);
    if (ok && size.QuadPart > 0)
      SetErrorText(u"文件太大:%s", path);
    else
      SetErrorText(u"文件为空或无法读取:%s", path);
    return false;
  }
  std::string bytes(size_t(size.QuadPart), '\0');
  size_t at = 0;
  while (ok && at < bytes.size()) {
    DWORD got = 0;
    DWORD want = DWORD(std::min<size_t>(bytes.size() - at, 1 << 20));
    ok = ReadFile(file, &bytes[at], want, &got, nullptr) != 0 && got > 0;
    at += got;
  }
  CloseHandle(file);
  if (!ok) {
    SetErrorText(u"读取文件失败:%s", path);
    return false;
  }
  data_ = std::move(bytes);
  return true;
}

bool IsFileUrl(std::u16string_view source) {
  return source.size() >= kFilePrefix.size() && kit::EqualsNoCase(source.substr(0, kFilePrefix.size()), kFilePrefix);
}

bool FileUrlToPath(std::u16string_view url, std::u16string& path) {
  if (IsFileUrl(url)) url.remove_prefix(kFilePrefix.size());
  std::string utf8;
  if (!Unicode2Utf8(url, utf8)) return false;
  std::string decoded = urlescape::DecodePercent(utf8);
  if (decoded.find('\0') != std::string::npos) return false;
  // Strict: bytes that are not UTF-8 name no file we could find.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, decoded.data(), int(decoded.size()), nullptr, 0);
  if (n <= 0 && !decoded.empty()) return false;
  std::u16string out(size_t(n), u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, decoded.data(), int(decoded.size()), out.data(), n);
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  path = std::move(out);
  return true;
}
