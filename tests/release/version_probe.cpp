// Reads an executable's version resource from outside it, as Explorer's
// Properties › Details does, and prints it in UTF-8, one "name=value" a line:
//   translation=LLLL CCCC  each language and code page of VarFileInfo (hex)
//   fixed=a.b.c.d          the binary file version, then product=a.b.c.d
//   NAME=VALUE             each string of the first translation's block
// Exit code 1 when the file has no version resource.
// The wide API, since the strings are stored as UTF-16 and their exact text
// is what is checked.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string ToUtf8(const wchar_t* wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], n, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(n - 1));
  return utf8;
}

std::wstring ToWide(const char* ansi) {
  int n = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi, -1, &wide[0], n);
  wide.resize(static_cast<size_t>(n - 1));
  return wide;
}

struct Translation {
  WORD language;
  WORD code_page;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: version_probe FILE.exe\n");
    return 2;
  }
  std::wstring file = ToWide(argv[1]);
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return 1;
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return 1;

  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
      length < sizeof(Translation))
    return 1;
  const auto* translations = static_cast<const Translation*>(value);
  for (UINT i = 0; i < length / sizeof(Translation); ++i)
    std::printf("translation=%04X %04X\n", translations[i].language, translations[i].code_page);

  if (VerQueryValueW(data.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    auto print_version = [](const char* label, DWORD ms, DWORD ls) {
      std::printf("%s%u.%u.%u.%u", label, HIWORD(ms), LOWORD(ms), HIWORD(ls), LOWORD(ls));
    };
    print_version("fixed=", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    print_version(" product=", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    std::printf("\n");
  }

  static const wchar_t* const kNames[] = {L"CompanyName", L"FileDescription", L"FileVersion",
                                          L"InternalName", L"LegalCopyright", L"OriginalFilename",
                                          L"ProductName", L"ProductVersion"};
  wchar_t block[64];
  for (const wchar_t* name : kNames) {
    wsprintfW(block, L"\\StringFileInfo\\%04x%04x\\%s", translations[0].language,
              translations[0].code_page, name);
    if (VerQueryValueW(data.data(), block, &value, &length) && length > 0)
      std::printf("%s=%s\n", ToUtf8(name).c_str(), ToUtf8(static_cast<const wchar_t*>(value)).c_str());
  }
  return 0;
}
