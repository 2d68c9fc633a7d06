// The folders that hold the icon files made for associations:
// %ProgramData%\TarnovaV1.0\icons for machine-wide associations (every user
// reads them), %LOCALAPPDATA%\TarnovaV1.0\icons for per-user ones.
//
// Every user may create folders under %ProgramData% and owns what they
// create there, so a folder found in place is not trusted as it is: a
// machine-wide icon is written or deleted only in folders that are no links
// (junctions, symbolic links, any reparse point) and are owned by
// Administrators or SYSTEM (or by whoever owns %ProgramData% itself). The
// folders made for machine-wide icons get a protected DACL of their own.
//
// Paths are wide throughout: a profile path may hold characters that code
// page 936 lacks.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "association/file_handle.h"

enum class IconScope { kMachine, kUser };

// The scope's icons folder, from SHGetKnownFolderPath; false when the
// system does not say where the base folder is.
bool IconFolderPath(IconScope scope, std::wstring* folder);

enum class FolderState {
  kReady,    // checked, and held open until the object goes
  kMissing,  // not there (and not to be made)
  kUnsafe,   // a link, not a folder, or owned by someone else: not to be used
  kFailed,   // cannot be made or examined
};

// The scope's icons folder and the program's folder above it, checked and
// held open (without FILE_SHARE_DELETE, so that neither can be renamed or
// swapped for a link while files are written or deleted in it).
class IconFolder {
 public:
  IconFolder() = default;
  IconFolder(const IconFolder&) = delete;
  IconFolder& operator=(const IconFolder&) = delete;

  // create: make the folders that are missing.
  FolderState Open(IconScope scope, bool create);

  const std::wstring& path() const { return icons_; }
  // The folder that made Open fail, for the message.
  const std::wstring& problem() const { return problem_; }
  std::wstring FileIn(const std::string& name) const;
  // The folders this Open made, the deepest first, so that an Add that is
  // undone can take them away again.
  const std::vector<std::wstring>& made() const { return made_; }
  // Lets the folders go (they cannot be removed while held).
  void Close() {
    iconsHandle_.reset();
    programHandle_.reset();
  }

 private:
  std::optional<FileHandle> programHandle_, iconsHandle_;
  std::wstring icons_, problem_;
  std::vector<std::wstring> made_;
};

// Removes each of the folders when it is empty and no link.
void RemoveEmptyFolders(const std::vector<std::wstring>& folders);

// Removes the scope's icons folder and then the program's folder, each only
// when it is empty and no link.
void RemoveEmptyIconFolders(IconScope scope);

// The decision about one folder, from what the file system says of it.
// pathAttributes: as GetFileAttributesW gives them for its path;
// handleAttributes: of the folder as opened without following a link.
bool FolderIsSafe(DWORD pathAttributes, DWORD handleAttributes, bool ownerTrusted);
