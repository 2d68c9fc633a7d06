// Reading the real registry back, and a fixture that gives each test fresh
// extensions and removes whatever they left under HKEY_CLASSES_ROOT.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct RegistryValue {
  bool keyExists = false;
  bool valueExists = false;
  DWORD type = 0;
  std::vector<unsigned char> bytes;  // raw data, NUL included
  std::string AsText() const { return bytes.empty() ? std::string() : std::string(bytes.begin(), bytes.end() - (bytes.back() == 0 ? 1 : 0)); }
};

RegistryValue ReadValue(HKEY root, const std::string& key, const std::string& name = "");
// The same through the wide calls: the bytes exactly as stored.
RegistryValue ReadWide(HKEY root, const std::wstring& key, const std::wstring& name = L"");
// Stores bytes as they are, with the wide call (creating the key).
void SetWide(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type, const std::string& bytes);
// Every key, value name, type and byte below root\path, read with the
// wide calls, in a stable order; nothing when the key does not exist.
void DumpKey(HKEY root, const std::wstring& path, std::string* out);
std::string Utf8(const std::wstring& wide);
// A text as UTF-16LE bytes with its NUL, as a REG_SZ holds it.
std::string WideSz(const std::wstring& text);
std::wstring Wide(const std::string& ansi);
bool KeyExists(HKEY root, const std::string& key);
void SetText(HKEY root, const std::string& key, const std::string& name, const std::string& value);
void DeleteTree(HKEY root, const std::string& key);

// Output of a console command run in this prefix (e.g. Wine's reg.exe).
std::string CommandOutput(const std::string& command);

class RegistryTest : public ::testing::Test {
 protected:
  // A fresh extension (letters only) that this test may write; its keys
  // ("." ext and ext "file") are removed after the test.
  std::string FreshExtension();
  // Any other key under HKEY_CLASSES_ROOT or HKEY_CURRENT_USER to remove.
  void Cleanup(HKEY root, const std::string& key) { cleanup_.push_back({root, key}); }
  // The same extension's keys in the user's own classes too.
  void CleanupPerUser(const std::string& ext) {
    Cleanup(HKEY_CURRENT_USER, "Software\\Classes\\." + ext);
    Cleanup(HKEY_CURRENT_USER, "Software\\Classes\\" + ext + "file");
  }

  void TearDown() override;

 private:
  struct Key { HKEY root; std::string path; };
  std::vector<Key> cleanup_;
};
