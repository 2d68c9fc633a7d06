// An open registry key, closed when the owner goes out of scope.
#pragma once

#include <windows.h>

#include "association/registry_calls.h"

class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() {
    if (key_) Registry().closeKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Each returns the raw result of its call; on failure the object stays closed.
  LONG Open(HKEY parent, const char* path, REGSAM access) {
    return Adopt(Registry().openKey(parent, path, 0, access, &pending_));
  }
  // Opens the key for writing, creating it and any missing parents first;
  // *created tells whether this call made the key itself. keyClass, when
  // given, is the class of a key this call makes (a key made earlier keeps
  // its own).
  LONG Create(HKEY parent, const char* path, bool* created, const char* keyClass = nullptr) {
    DWORD disposition = 0;
    LONG result = Adopt(Registry().createKey(parent, path, 0, const_cast<char*>(keyClass), 0,
                                             KEY_WRITE | KEY_QUERY_VALUE, nullptr, &pending_, &disposition));
    *created = result == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
    return result;
  }

  HKEY get() const { return key_; }

 private:
  LONG Adopt(LONG result) {
    if (result == ERROR_SUCCESS) {
      if (key_) Registry().closeKey(key_);
      key_ = pending_;
    }
    pending_ = nullptr;
    return result;
  }

  HKEY key_ = nullptr;
  HKEY pending_ = nullptr;
};
