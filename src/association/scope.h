// Where an association lives: the machine's classes
// (HKEY_LOCAL_MACHINE\Software\Classes) or the current user's own
// (HKEY_CURRENT_USER\Software\Classes), which needs no rights and, on
// Windows, takes precedence over the machine's for this user.
//
// Each is opened by its own path, never through HKEY_CLASSES_ROOT: that is
// a merged view of both, and on Windows a write through it to a key that
// already exists in the user's classes lands there, not in the machine's.
// (Wine has no merged view: its HKEY_CLASSES_ROOT is the machine's key.)
#pragma once

#include <windows.h>

#include "association/registry_key.h"

struct Scope {
  HKEY key;      // the association's items are relative to it; not owned
  bool perUser;
};

inline constexpr char kClassesPath[] = "Software\\Classes";
inline constexpr char kUserClassesPath[] = "Software\\Classes";

// Opens the machine's classes key into *key for one action: for reading and
// writing, or, when that is refused and reading is enough (writeOnly false),
// for reading. A standard user is refused the writing (ERROR_ACCESS_DENIED).
// The scope lives as long as *key.
inline LONG OpenMachineScope(RegistryKey* key, bool writeOnly, Scope* scope) {
  LONG result = key->Open(HKEY_LOCAL_MACHINE, kClassesPath, KEY_READ | KEY_WRITE);
  if (result == ERROR_ACCESS_DENIED && !writeOnly) result = key->Open(HKEY_LOCAL_MACHINE, kClassesPath, KEY_READ);
  *scope = {key->get(), false};
  return result;
}

// Opens the user's classes key into *key for one action, creating it when
// create is set. The scope lives as long as *key.
inline LONG OpenUserScope(RegistryKey* key, bool create, Scope* scope) {
  bool created = false;
  LONG result = create ? key->Create(HKEY_CURRENT_USER, kUserClassesPath, &created)
                       : key->Open(HKEY_CURRENT_USER, kUserClassesPath, KEY_READ | KEY_WRITE);
  *scope = {key->get(), true};
  return result;
}
