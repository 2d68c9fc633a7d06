// The icon files this program makes for associations, one at a time, inside
// an icons folder that has been checked and is held open (icon_folder.h).
// The shell takes a type's icon only from icon resources (ICO and CUR
// files, EXE and DLL icon groups), so a BMP, JPEG, GIF or PCX picture chosen
// as the icon is turned into an ICO file of our own.
//
// No call here follows a link: files are created new under names of their
// own (CREATE_NEW), moved into place without replacing anything, and opened
// for checking or deleting with FILE_FLAG_OPEN_REPARSE_POINT, refusing
// whatever turns out to be a reparse point or a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "association/icon_folder.h"

// The ICO file made from the picture at iconPath. False when no file is to
// be made; *named then holds what DefaultIcon names instead: "iconPath,0"
// for a program or library with an icon group (the shell reads it from the
// file), else iconPath itself (an icon or cursor file, a file that holds no
// picture we can show, or one that cannot be read).
bool IconFromPictureFile(const std::string& iconPath, std::vector<uint8_t>* ico, std::string* named);

// The SHA-256 of bytes as 64 lower-case hex digits; empty when the system's
// hash provider fails.
std::string Sha256Hex(const std::vector<uint8_t>& bytes);

enum class FileCheck {
  kAbsent,  // nothing under the name
  kSame,    // a plain file holding exactly the bytes of sha256
  kOther,   // anything else: other bytes, a link, a folder, unreadable
};
FileCheck CheckFile(const IconFolder& folder, const std::string& name, const std::string& sha256);

// Writes bytes, complete and flushed, into a new file beside name under a
// temporary name of its own (name + ".part", or with a number when that is
// taken); *temp: its path. False, nothing left, when it cannot.
bool WriteTemporary(const IconFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes,
                    std::wstring* temp);

// Gives the temporary file the final name; never replaces what is there.
bool MoveIntoPlace(const std::wstring& temp, const IconFolder& folder, const std::string& name);

// Deletes a temporary file this process wrote.
void DeleteTemporary(const std::wstring& temp);

enum class Deletion {
  kDeleted,
  kGone,     // nothing under the name
  kNotOurs,  // other bytes, a link or a folder: left alone
  kFailed,   // ours, but it could not be deleted
};

// Deletes the file under name while it is a plain file holding exactly the
// bytes of sha256; checked and deleted through one handle that nobody can
// write through meanwhile. A read-only attribute does not keep our own file.
Deletion DeleteMadeFile(const IconFolder& folder, const std::string& name, const std::string& sha256);
