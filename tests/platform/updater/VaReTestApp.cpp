// Stands in for the program the updater starts again: notes each start in
// "started.txt" beside itself.
#include <windows.h>

#include <string>

int main() {
  char16_t self[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::u16string path(self, n < MAX_PATH ? n : 0);
  path = path.substr(0, path.find_last_of(u"\\/") + 1) + u"started.txt";
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, "started\n", 8, &written, nullptr);
  CloseHandle(file);
  return 0;
}
