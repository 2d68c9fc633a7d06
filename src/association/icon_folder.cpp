#include "association/icon_folder.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

namespace {

constexpr wchar_t kProgramFolder[] = L"TarnovaV1.0";
constexpr wchar_t kIconsFolder[] = L"icons";

// SYSTEM and Administrators full control, Users read and execute; nothing
// inherited from %ProgramData%, whose entries let every user add files.
constexpr wchar_t kMachineFolderSecurity[] =
    L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// Owns what ConvertStringSecurityDescriptorToSecurityDescriptorW and
// GetSecurityInfo hand back.
class LocalMemory {
 public:
  LocalMemory() = default;
  ~LocalMemory() { LocalFree(memory_); }
  LocalMemory(const LocalMemory&) = delete;
  LocalMemory& operator=(const LocalMemory&) = delete;
  PSECURITY_DESCRIPTOR* out() { return &memory_; }
  PSECURITY_DESCRIPTOR get() const { return memory_; }

 private:
  PSECURITY_DESCRIPTOR memory_ = nullptr;
};

std::wstring Parent(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

bool OwnerOf(HANDLE handle, LocalMemory* descriptor, PSID* owner) {
  return GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner, nullptr, nullptr, nullptr,
                         descriptor->out()) == ERROR_SUCCESS &&
         *owner;
}

// Administrators, SYSTEM, or the owner of the base folder itself (SYSTEM on
// Windows): a folder a standard user made is theirs and fails.
bool OwnerTrusted(HANDLE folder, const std::wstring& base) {
  LocalMemory descriptor;
  PSID owner = nullptr;
  if (!OwnerOf(folder, &descriptor, &owner)) return false;
  if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) || IsWellKnownSid(owner, WinLocalSystemSid)) return true;
  LocalMemory baseDescriptor;
  PSID baseOwner = nullptr;
  return GetNamedSecurityInfoW(base.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &baseOwner, nullptr,
                               nullptr, nullptr, baseDescriptor.out()) == ERROR_SUCCESS &&
         baseOwner && EqualSid(owner, baseOwner);
}

// *made: the folder did not exist and was made now.
bool MakeFolder(const std::wstring& path, IconScope scope, bool* made) {
  LocalMemory descriptor;
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
  if (scope == IconScope::kMachine) {
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kMachineFolderSecurity, SDDL_REVISION_1,
                                                              descriptor.out(), nullptr)) {
      return false;
    }
    security.lpSecurityDescriptor = descriptor.get();
  }
  *made = CreateDirectoryW(path.c_str(), scope == IconScope::kMachine ? &security : nullptr) != FALSE;
  return *made || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Opens one folder for checking and holding. Both the path's attributes and
// the opened handle's are looked at: Wine reports a link to a folder only in
// the former, Windows in both.
FolderState OpenChecked(const std::wstring& path, IconScope scope, const std::wstring& base,
                        std::optional<FileHandle>* held) {
  const DWORD pathAttributes = GetFileAttributesW(path.c_str());
  if (pathAttributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FolderState::kMissing
                                                                          : FolderState::kFailed;
  }
  if (!FolderIsSafe(pathAttributes, FILE_ATTRIBUTE_DIRECTORY, true)) return FolderState::kUnsafe;
  held->emplace(CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!(*held)->valid() || !GetFileInformationByHandle((*held)->get(), &info)) return FolderState::kFailed;
  const bool ownerTrusted = scope == IconScope::kUser || OwnerTrusted((*held)->get(), base);
  return FolderIsSafe(pathAttributes, info.dwFileAttributes, ownerTrusted) ? FolderState::kReady
                                                                           : FolderState::kUnsafe;
}

}  // namespace

bool IconFolderPath(IconScope scope, std::wstring* folder) {
  PWSTR base = nullptr;
  const KNOWNFOLDERID& which = scope == IconScope::kUser ? FOLDERID_LocalAppData : FOLDERID_ProgramData;
  const bool found = SUCCEEDED(SHGetKnownFolderPath(which, KF_FLAG_DONT_VERIFY, nullptr, &base)) && base && *base;
  if (found) *folder = std::wstring(base) + L"\\" + kProgramFolder + L"\\" + kIconsFolder;
  CoTaskMemFree(base);
  return found;
}

bool FolderIsSafe(DWORD pathAttributes, DWORD handleAttributes, bool ownerTrusted) {
  for (DWORD attributes : {pathAttributes, handleAttributes}) {
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  }
  return ownerTrusted;
}

FolderState IconFolder::Open(IconScope scope, bool create) {
  std::wstring icons;
  if (!IconFolderPath(scope, &icons)) return FolderState::kFailed;
  const std::wstring program = Parent(icons);
  const std::wstring base = Parent(program);
  // The program's folder first: the icons folder is made only inside a
  // checked one.
  const struct {
    const std::wstring& path;
    std::optional<FileHandle>* held;
  } levels[] = {{program, &programHandle_}, {icons, &iconsHandle_}};
  for (const auto& level : levels) {
    bool made = false;
    if (create && !MakeFolder(level.path, scope, &made)) {
      problem_ = level.path;
      return FolderState::kFailed;
    }
    if (made) made_.insert(made_.begin(), level.path);
    const FolderState state = OpenChecked(level.path, scope, base, level.held);
    if (state != FolderState::kReady) {
      problem_ = level.path;
      return state;
    }
  }
  icons_ = icons;
  return FolderState::kReady;
}

std::wstring IconFolder::FileIn(const std::string& name) const {
  // Our names are ASCII.
  return icons_ + L"\\" + std::wstring(name.begin(), name.end());
}

void RemoveEmptyFolders(const std::vector<std::wstring>& folders) {
  for (const std::wstring& folder : folders) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    // Goes only when empty; one that still holds something stays.
    RemoveDirectoryW(folder.c_str());
  }
}

void RemoveEmptyIconFolders(IconScope scope) {
  std::wstring icons;
  if (IconFolderPath(scope, &icons)) RemoveEmptyFolders({icons, Parent(icons)});
}
