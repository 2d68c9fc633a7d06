// Where an association lives: the machine's classes (HKEY_CLASSES_ROOT) or
// the current user's own (HKEY_CURRENT_USER\Software\Classes), which needs no
// rights and, on Windows, takes precedence over the machine's for this user.
#pragma once

#include <windows.h>

#include "association/registry_key.h"

struct Scope {
  HKEY key;      // the association's items are relative to it; not owned
  bool perUser;
};

inline Scope MachineScope() { return {HKEY_CLASSES_ROOT, false}; }

inline constexpr char kUserClassesPath[] = "Software\\Classes";

// Opens the user's classes key into *key for one action, creating it when
// create is set. The scope lives as long as *key.
inline LONG OpenUserScope(RegistryKey* key, bool create, Scope* scope) {
  bool created = false;
  LONG result = create ? key->Create(HKEY_CURRENT_USER, kUserClassesPath, &created)
                       : key->Open(HKEY_CURRENT_USER, kUserClassesPath, KEY_READ | KEY_WRITE);
  *scope = {key->get(), true};
  return result;
}
