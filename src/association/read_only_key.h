// A key opened only to look at what other programs and Windows keep there.
// It goes straight to ADVAPI32 rather than through the call table: nothing
// is written through it, so a test that fails the table's calls one by one
// to find data loss has nothing to find here.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "association/previous_value.h"
#include "association/wide_text.h"

class ReadOnlyKey {
 public:
  ReadOnlyKey(HKEY parent, const std::string& path) : ReadOnlyKey(parent, WideFromAnsi(path)) {}
  // Names as the registry listed them, outside the ANSI code page too.
  ReadOnlyKey(HKEY parent, const std::wstring& path) {
    if (!parent || RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~ReadOnlyKey() {
    if (key_) RegCloseKey(key_);
  }
  ReadOnlyKey(const ReadOnlyKey&) = delete;
  ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;

  bool open() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

  bool HasValue(const std::wstring& name) const {
    return key_ && RegQueryValueExW(key_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  // A value as stored, type and raw bytes; exists is false when it cannot
  // be read.
  StoredValue Value(const std::wstring& name) const {
    StoredValue value;
    DWORD type = 0, size = 0;
    if (!key_ || RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return value;
    std::string bytes(size, '\0');
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&bytes[0]), &size) !=
        ERROR_SUCCESS) {
      return value;
    }
    bytes.resize(size);
    return StoredValue{true, type, bytes};
  }

  // The key's default value when it is a text, else empty.
  std::wstring DefaultText() const {
    wchar_t text[256] = {};
    DWORD type = 0, size = sizeof text - sizeof(wchar_t);
    if (!key_ || RegQueryValueExW(key_, L"", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return std::wstring();
    }
    return text;
  }

  // The names of its subkeys, or of its values (the default value's is
  // empty), as far as they can be listed.
  std::vector<std::wstring> SubkeyNames() const { return Names(true); }
  std::vector<std::wstring> ValueNames() const { return Names(false); }

 private:
  std::vector<std::wstring> Names(bool subkeys) const {
    std::vector<std::wstring> names;
    if (!key_) return names;
    wchar_t name[16384];  // the registry's limit for a value name; key names are shorter
    for (DWORD i = 0;; ++i) {
      DWORD size = sizeof name / sizeof name[0];
      LONG result = subkeys ? RegEnumKeyExW(key_, i, name, &size, nullptr, nullptr, nullptr, nullptr)
                            : RegEnumValueW(key_, i, name, &size, nullptr, nullptr, nullptr, nullptr);
      if (result == ERROR_MORE_DATA) continue;  // a value too long to list is skipped
      if (result != ERROR_SUCCESS) break;
      names.emplace_back(name, size);
    }
    return names;
  }

  HKEY key_ = nullptr;
};
