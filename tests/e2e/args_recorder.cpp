// Stands in for the program an association opens documents with: writes the
// arguments it was started with, as Windows splits its command line, one a
// line in UTF-8, to the file named like itself with ".args" added.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  FILE* out = _wfopen((std::wstring(self) + L".args").c_str(), L"wb");
  if (!out || !args) return 1;
  for (int i = 1; i < count; ++i) {
    char utf8[4 * MAX_PATH];
    int n = WideCharToMultiByte(CP_UTF8, 0, args[i], -1, utf8, sizeof utf8, nullptr, nullptr);
    std::fprintf(out, "%s\n", n > 0 ? utf8 : "");
  }
  std::fclose(out);
  LocalFree(args);
  return 0;
}
