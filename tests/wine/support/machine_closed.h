// A registry call table in which the machine's classes refuse to be written
// with ERROR_ACCESS_DENIED, as HKEY_LOCAL_MACHINE\Software\Classes does for
// a standard user on Windows: opening it for writing, and creating keys
// under it or under HKEY_CLASSES_ROOT; everything else is the real registry.
#pragma once

#include "association/registry_calls.h"

const RegistryCalls& MachineClassesClosed();

// True when parent and path name the machine's classes key
// (HKEY_LOCAL_MACHINE\Software\Classes), as the association code opens it.
bool IsMachineClasses(HKEY parent, LPCSTR path);

// Makes the table the one in use while it lives.
class MachineClassesClosedScope {
 public:
  MachineClassesClosedScope() { UseRegistryCalls(&MachineClassesClosed()); }
  ~MachineClassesClosedScope() { UseRegistryCalls(nullptr); }
  MachineClassesClosedScope(const MachineClassesClosedScope&) = delete;
  MachineClassesClosedScope& operator=(const MachineClassesClosedScope&) = delete;
};
