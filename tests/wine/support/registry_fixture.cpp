/*
 * Helpers that read and write the registry through both ANSI and wide calls, print a key tree as
 * text, convert between code pages and run console commands. RegistryValue keeps a missing key
 * apart from a missing value: keyExists is set once the open succeeds, and valueExists once the
 * size query succeeds. RegistryTest collects keys through Cleanup and deletes each of them in
 * TearDown. A global gtest environment creates the program and icon files the tests name before
 * any test runs.
 */
#include "support/registry_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

RegistryValue ReadValue(HKEY root, const std::string& key, const std::string& name) {
  RegistryValue v;
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return v;
  v.keyExists = true;
  DWORD size = 0;
  // The first query passes no buffer and learns only the type and the size; the second query fills
  // the bytes.
  if (RegQueryValueExA(k, name.c_str(), nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
    v.valueExists = true;
    v.bytes.resize(size);
    if (size) RegQueryValueExA(k, name.c_str(), nullptr, &v.type, v.bytes.data(), &size);
    // The bytes are trimmed to the size the second read reports.
    v.bytes.resize(size);
  }
  RegCloseKey(k);
  return v;
}

RegistryValue ReadWide(HKEY root, const std::wstring& key, const std::wstring& name) {
  RegistryValue v;
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return v;
  v.keyExists = true;
  DWORD size = 0;
  if (RegQueryValueExW(k, name.c_str(), nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
    v.valueExists = true;
    // One spare byte is allocated past the reported size; the resize after the read trims bytes
    // back to what was stored.
    v.bytes.resize(size + 1);
    RegQueryValueExW(k, name.c_str(), nullptr, &v.type, v.bytes.data(), &size);
    v.bytes.resize(size);
  }
  RegCloseKey(k);
  return v;
}

void SetWide(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type, const std::string& bytes) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
  static const BYTE nothing = 0;
  // Empty data still passes a non-null pointer, with a length of 0.
  RegSetValueExW(k, name.c_str(), 0, type, bytes.empty() ? &nothing : reinterpret_cast<const BYTE*>(bytes.data()),
                 DWORD(bytes.size()));
  RegCloseKey(k);
}

std::string WideSz(const std::wstring& text) {
  // The terminating NUL is kept, so L"ab" gives 6 bytes on a 2-byte wchar_t.
  return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

std::wstring Wide(const std::string& ansi) {
  wchar_t buffer[1024];
  // CP_ACP makes the result depend on the system code page; a failed conversion gives an empty
  // string.
  int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), buffer, 1024);
  return std::wstring(buffer, n > 0 ? n : 0);
}

std::string Utf8(const std::wstring& wide) {
  char buffer[1024];
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), buffer, sizeof buffer, nullptr, nullptr);
  return std::string(buffer, n > 0 ? n : 0);
}

// Every key, value name, type and byte below root\key, read with the wide
// calls, in a stable order; nothing when the key does not exist.
void DumpKey(HKEY root, const std::wstring& path, std::string* out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  *out += "[" + Utf8(path) + "]\n";
  // The loop ends at the first status other than success, which includes running out of values.
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    BYTE data[4096];
    DWORD nameSize = 256, type = 0, size = sizeof data;
    if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    char head[32];
    std::snprintf(head, sizeof head, "\" type %lu:", static_cast<unsigned long>(type));
    *out += "  \"" + Utf8(std::wstring(name, nameSize)) + head;
    for (DWORD b = 0; b < size; ++b) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", data[b]);
      *out += hex;
    }
    *out += "\n";
  }
  // Subkey names are collected and the key is closed before recursing, so the recursion never
  // holds more than one handle at a time.
  std::vector<std::wstring> subkeys;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameSize = 256;
    if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.push_back(name);
  }
  RegCloseKey(key);
  for (const std::wstring& sub : subkeys) DumpKey(root, path + L"\\" + sub, out);
}

// Only whether the open succeeds matters; the default value need not exist.
bool KeyExists(HKEY root, const std::string& key) { return ReadValue(root, key, "").keyExists; }

void SetText(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS) << key;
  // The size counts the NUL, so REG_SZ data is stored terminated.
  RegSetValueExA(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
  RegCloseKey(k);
}

void DeleteTree(HKEY root, const std::string& key) {
  // RegDeleteTreeA empties the key, and RegDeleteKeyA then removes the key itself. An empty path
  // is skipped so that root itself is never emptied.
  if (!key.empty()) RegDeleteTreeA(root, key.c_str()), RegDeleteKeyA(root, key.c_str());
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = _popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  _pclose(pipe);
  return out;
}

std::string RegistryTest::FreshExtension() {
  // Seeding the counter from the tick count lets repeated runs in the same prefix get new names.
  // For example, pid 4321 and counter 57 give "tnv321x57".
  static unsigned counter = GetTickCount() % 100000;
  std::string ext = "tnv" + std::to_string(GetCurrentProcessId() % 1000) + "x" + std::to_string(counter++);
  // These keys are only queued here; they are deleted in TearDown, whether or not the test wrote
  // them.
  Cleanup(HKEY_CLASSES_ROOT, "." + ext);
  Cleanup(HKEY_CLASSES_ROOT, ext + "file");
  CleanupPerUser(ext);
  return ext;
}

void RegistryTest::TearDown() {
  // Deletion results are ignored, so keys that were never created do no harm.
  for (const Key& k : cleanup_) DeleteTree(k.root, k.path);
}

namespace {

// The program and icon the tests name (C:\Tools\view.exe, C:\Icons\t.ico)
// exist, as they would for a user: Add then has nothing to warn of, and a
// test that wants a missing program or icon names another path.
class StandInFiles : public ::testing::Environment {
 public:
  void SetUp() override {
    CreateDirectoryA("C:\\Tools", nullptr);
    if (FILE* program = std::fopen("C:\\Tools\\view.exe", "wb")) {
      std::fputs("MZ", program);
      std::fclose(program);
    }
    CreateDirectoryA("C:\\Icons", nullptr);
    const char* source = std::getenv("TARNOVA_SOURCE_DIR");
    // If TARNOVA_SOURCE_DIR is unset, the path begins "Z:\\tests".
    const std::string icon = std::string("Z:") + (source ? source : "") + "\\tests\\wine\\fixtures\\ico_16x16.ico";
    CopyFileA(icon.c_str(), "C:\\Icons\\t.ico", FALSE);
  }
};

// The initialiser registers the environment during static initialisation, before main runs the
// tests; gtest takes ownership of the object.
const bool kStandInFilesRegistered = (::testing::AddGlobalTestEnvironment(new StandInFiles), true);

}  // namespace
