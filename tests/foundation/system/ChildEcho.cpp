// The child the launcher tests start: writes each argument after the
// program's as a UTF-8 line to standard output, then copies standard input
// to standard output. "--hang" as the first argument makes it wait forever
// instead (a child that never ends); "--exit=n" ends it with code n.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <string>

namespace {
void WriteAll(HANDLE out, const std::string& bytes) {
  DWORD written = 0;
  WriteFile(out, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

std::string Utf8(const char16_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}
}  // namespace

int main() {
  int count = 0;
  char16_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count > 1 && std::u16string(args[1]) == u"--hang") Sleep(INFINITE);
  if (count > 1 && std::u16string(args[1]).rfind(u"--exit=", 0) == 0) {
    int code = 0;
    for (const char16_t* c = args[1] + 7; *c >= u'0' && *c <= u'9'; ++c) code = code * 10 + (*c - u'0');
    return code;
  }
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  for (int i = 1; i < count; ++i) WriteAll(out, "arg:" + Utf8(args[i]) + "\n");
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[512];
  DWORD got = 0;
  while (in != INVALID_HANDLE_VALUE && ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0)
    WriteAll(out, std::string(buffer, got));
  return 7;
}
