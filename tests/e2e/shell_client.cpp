// A small independent Win32 client for the end-to-end tests: it does what
// another program or the shell does to an association, from outside the
// program under test.
//   shell_client readonly KEY   gives HKEY_CLASSES_ROOT\KEY a DACL that lets
//                               everyone read and nobody write, as the
//                               machine's classes are for a standard user
//                               (Wine keeps it while its server runs)
//   shell_client open DOCUMENT  ShellExecuteEx "open" on the document, as
//                               Explorer does on a double click; waits for
//                               the program it starts to end
// Arguments are ASCII: Wine passes them through a Unix locale that is not
// generated here.
#include <windows.h>
#include <aclapi.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

int MakeReadOnly(const char* path) {
  HKEY key = nullptr;
  LONG opened = RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, READ_CONTROL | WRITE_DAC | KEY_READ, &key);
  if (opened != ERROR_SUCCESS) return std::fprintf(stderr, "open: %ld\n", opened), 1;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
  EXPLICIT_ACCESSA access = {};
  access.grfAccessPermissions = KEY_READ;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = static_cast<LPSTR>(everyone);
  PACL acl = nullptr;
  DWORD made = SetEntriesInAclA(1, &access, nullptr, &acl);
  DWORD set = made == ERROR_SUCCESS ? SetSecurityInfo(key, SE_REGISTRY_KEY,
                                                      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                                      nullptr, nullptr, acl, nullptr)
                                    : made;
  if (acl) LocalFree(acl);
  FreeSid(everyone);
  RegCloseKey(key);
  if (set != ERROR_SUCCESS) return std::fprintf(stderr, "security: %lu\n", set), 1;
  // The proof: a write open is refused now.
  HKEY probe = nullptr;
  LONG write = RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_WRITE, &probe);
  if (probe) RegCloseKey(probe);
  return write == ERROR_ACCESS_DENIED ? 0 : (std::fprintf(stderr, "write open gave %ld\n", write), 1);
}

int Open(const char* document) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = document;
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExA(&info)) return std::fprintf(stderr, "ShellExecuteEx: %lu\n", GetLastError()), 1;
  if (info.hProcess) {
    WaitForSingleObject(info.hProcess, 10000);
    CloseHandle(info.hProcess);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string command = argv[1];
  if (command == "readonly") return MakeReadOnly(argv[2]);
  if (command == "open") return Open(argv[2]);
  return 2;
}
