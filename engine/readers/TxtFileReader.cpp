#include "engine/readers/TxtFileReader.h"

#include <cstdint>
#include <string_view>

#include "engine/charset/Charset.h"
#include "engine/readers/Utf8Candidate.h"
#include "foundation/files/FileHelpers.h"
#include "foundation/text/StringConvert.h"
#include "foundation/text/Utf8.h"

namespace {

// A UTF-8 file (the most common) straight to wide text, as the charset
// detection would decode it, so the load holds only the bytes and the text;
// false, text empty, for anything else.
bool DecodeUtf8Txt(std::string_view bytes, std::u16string& text) {
  if (!Utf8Candidate(bytes, bytes)) return false;
  if (bytes.empty() || bytes.size() > INT32_MAX || !IsValidUtf8(bytes)) return false;
  if (Utf82Unicode(bytes, text, nullptr)) return true;
  text.clear();
  return false;
}

}  // namespace

LoadResult ReadTxtFile(const std::u16string& path, const std::atomic<bool>& cancel, const std::function<void()>& step,
                    std::u16string& text) {
  // Binary: the splitter drops the CR of each CR LF itself.
  std::string bytes;
  if (!ReadFileToString(path, bytes)) return LoadResult::kCannotOpen;
  if (cancel.load()) return LoadResult::kCancelled;
  step();
  std::string utf16;
  if (bytes.empty()) return LoadResult::kEmpty;
  std::u16string decoded;
  const bool direct = DecodeUtf8Txt(bytes, decoded);
  if (!direct && !DetectAndConvertCharset(kCharsetUtf16Le, bytes, utf16)) return LoadResult::kCharsetFailed;
  bytes = {};
  step();
  if (cancel.load()) return LoadResult::kCancelled;
  if (!direct) Utf16LeBytes2Unicode(utf16, decoded);
  step();
  text = std::move(decoded);
  return LoadResult::kOk;
}
