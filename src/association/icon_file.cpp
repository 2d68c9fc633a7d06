#include "association/icon_file.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <vector>

#include "association/file_handle.h"
#include "association/icon_file_name.h"
#include "association/picture_file.h"
#include "association/program_icon_value.h"
#include "picture/icon_from_picture.h"
#include "text/ansi_text.h"

namespace {

constexpr char kProgramFolder[] = "TarnovaV1.0";
constexpr char kIconsFolder[] = "icons";
// The temporary name beside the file being replaced; a crash can leave one
// behind, which the next write of that file or its deletion takes away.
constexpr char kPartSuffix[] = ".part";

// Where the last "\" of a path is, stepping over double-byte characters
// (their second byte may be 5C); npos when there is none.
size_t LastSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); i += text::CharLength(path, i)) {
    if (path[i] == '\\') last = i;
  }
  return last;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolder(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) || (GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(path));
}

// The program's folder, then the icons folder inside it.
bool MakeFolders(const std::string& icons) {
  const size_t separator = LastSeparator(icons);
  return separator != std::string::npos && MakeFolder(icons.substr(0, separator)) && MakeFolder(icons);
}

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && FlushFileBuffers(file);
}

// Writes bytes under a temporary name and moves that over path, so that path
// holds either the old file or the whole new one.
bool WriteReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string part = path + kPartSuffix;
  FileHandle file(CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
  if (!file.valid()) return false;
  const bool written = WriteAll(file.get(), bytes);
  if (file.Close() && written &&
      MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileA(part.c_str());
  return false;
}

bool DeleteIfThere(const std::string& path) {
  if (DeleteFileA(path.c_str())) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool IconFolder(IconScope scope, std::string* folder) {
  char base[MAX_PATH] = {};
  const int which = scope == IconScope::kUser ? CSIDL_LOCAL_APPDATA : CSIDL_COMMON_APPDATA;
  if (FAILED(SHGetFolderPathA(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, base)) || base[0] == '\0') return false;
  *folder = std::string(base) + "\\" + kProgramFolder + "\\" + kIconsFolder;
  return true;
}

bool IconForType(const std::string& ext, const std::string& iconPath, IconScope scope, std::string* defaultIcon) {
  std::vector<uint8_t> ico;
  {
    std::vector<uint8_t> bytes;
    const picture::IconMaking made = ReadPictureFile(iconPath, &bytes)
                                         ? picture::MakeIconFromPicture(bytes.data(), bytes.size(), &ico)
                                         : picture::IconMaking::kNoPicture;
    if (made != picture::IconMaking::kMade) {
      *defaultIcon = made == picture::IconMaking::kProgramIcon ? ProgramIconValue(iconPath) : iconPath;
      return true;
    }
  }
  std::string folder;
  if (!IconFolder(scope, &folder) || !MakeFolders(folder)) return false;
  const std::string path = folder + "\\" + IconFileNameFor(ext);
  if (!WriteReplacing(path, ico)) return false;
  *defaultIcon = path;
  return true;
}

bool IsMadeIconFile(const std::string& path) {
  const size_t separator = LastSeparator(path);
  if (separator == std::string::npos || !IsIconFileName(path.substr(separator + 1))) return false;
  const std::string inside = path.substr(0, separator);
  for (IconScope scope : {IconScope::kMachine, IconScope::kUser}) {
    std::string folder;
    if (IconFolder(scope, &folder) && text::EqualsIgnoringAsciiCase(inside, folder)) return true;
  }
  return false;
}

bool IsMadeIconFileOf(const std::string& ext, const std::string& path) {
  const size_t separator = LastSeparator(path);
  return IsMadeIconFile(path) && text::EqualsIgnoringAsciiCase(path.substr(separator + 1), IconFileNameFor(ext));
}

bool DeleteMadeIconFile(const std::string& path) {
  if (!IsMadeIconFile(path)) return true;
  const bool deleted = DeleteIfThere(path);
  DeleteIfThere(path + kPartSuffix);
  // Each goes only when empty; a folder that still holds something stays.
  const std::string icons = path.substr(0, LastSeparator(path));
  RemoveDirectoryA(icons.c_str());
  RemoveDirectoryA(icons.substr(0, LastSeparator(icons)).c_str());
  return deleted;
}
