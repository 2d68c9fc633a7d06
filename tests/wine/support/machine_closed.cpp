/*
 * Builds a copy of the real registry call table in which open and create refuse writes to
 * HKEY_LOCAL_MACHINE\Software\Classes with ERROR_ACCESS_DENIED, while every other call passes
 * through. The table is built once, on the first call, and handed out by reference, so its address
 * stays valid for MachineClassesClosedScope to install.
 */
#include "support/machine_closed.h"

namespace {

// Asking for any one of these rights counts as writing, so an open that asks only to read the
// machine's classes reaches the real registry.
constexpr REGSAM kWriting = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | WRITE_DAC | WRITE_OWNER | DELETE;

LONG WINAPI DeniedOpen(HKEY parent, LPCSTR path, DWORD options, REGSAM access, PHKEY result) {
  // The comma expression nulls the out handle before refusing, so the caller never gets a stale
  // key.
  if (IsMachineClasses(parent, path) && (access & kWriting)) return *result = nullptr, ERROR_ACCESS_DENIED;
  return RealRegistryCalls().openKey(parent, path, options, access, result);
}

LONG WINAPI DeniedCreate(HKEY parent, LPCSTR path, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                         LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  // A create directly under HKEY_CLASSES_ROOT is refused for any path and any access asked.
  if (parent == HKEY_CLASSES_ROOT || IsMachineClasses(parent, path)) return *result = nullptr, ERROR_ACCESS_DENIED;
  return RealRegistryCalls().createKey(parent, path, reserved, cls, options, access, security, result, disposition);
}

}  // namespace

bool IsMachineClasses(HKEY parent, LPCSTR path) {
  // The match ignores case but needs the whole path, so "Software\\Classes\\.txt" does not match.
  return parent == HKEY_LOCAL_MACHINE && path && lstrcmpiA(path, "Software\\Classes") == 0;
}

const RegistryCalls& MachineClassesClosed() {
  static const RegistryCalls calls = [] {
    RegistryCalls c = RealRegistryCalls();
    c.openKey = DeniedOpen;
    c.createKey = DeniedCreate;
    return c;
  }();
  return calls;
}
