#include "support/machine_closed.h"

namespace {

LONG WINAPI DeniedCreate(HKEY parent, LPCSTR path, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                         LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  if (parent == HKEY_CLASSES_ROOT) return *result = nullptr, ERROR_ACCESS_DENIED;
  return RealRegistryCalls().createKey(parent, path, reserved, cls, options, access, security, result, disposition);
}

}  // namespace

const RegistryCalls& MachineClassesClosed() {
  static const RegistryCalls calls = [] {
    RegistryCalls c = RealRegistryCalls();
    c.createKey = DeniedCreate;
    return c;
  }();
  return calls;
}
