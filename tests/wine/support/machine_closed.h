// A registry call table in which the machine's classes refuse every key
// creation with ERROR_ACCESS_DENIED, as HKEY_LOCAL_MACHINE\Software\Classes
// does for a standard user on Windows (RegCreateKeyEx under
// HKEY_CLASSES_ROOT); everything else is the real registry.
#pragma once

#include "association/registry_calls.h"

const RegistryCalls& MachineClassesClosed();

// Makes the table the one in use while it lives.
class MachineClassesClosedScope {
 public:
  MachineClassesClosedScope() { UseRegistryCalls(&MachineClassesClosed()); }
  ~MachineClassesClosedScope() { UseRegistryCalls(nullptr); }
  MachineClassesClosedScope(const MachineClassesClosedScope&) = delete;
  MachineClassesClosedScope& operator=(const MachineClassesClosedScope&) = delete;
};
