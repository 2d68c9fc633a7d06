// The icon files this program makes for associations. The shell takes a
// type's icon only from icon resources (ICO and CUR files, EXE and DLL icon
// groups), so a BMP, JPEG, GIF or PCX picture chosen as the icon is turned
// into an ICO file of our own, and DefaultIcon names that file.
//
// Where they live depends on whose association it is: per-user ones under
// %LOCALAPPDATA%\TarnovaV1.0\icons, machine-wide ones under
// %ProgramData%\TarnovaV1.0\icons (readable by every user). One file per
// extension, named by IconFileNameFor.
#pragma once

#include <string>

enum class IconScope { kMachine, kUser };

// The folder of the scope's icon files, without a trailing backslash; false
// when the system does not say where the base folder is.
bool IconFolder(IconScope scope, std::string* folder);

// What DefaultIcon should name for ext when the user picked the file at
// iconPath:
// - a picture the preview shows that is not an icon or cursor: the icon file
//   made from it, written in the scope's folder (created when missing) under
//   a temporary name and then moved over the extension's file, so that no
//   half-written icon is ever in use;
// - a program or library with an icon group: "iconPath,0" (the shell reads
//   the icon from it; no file is made);
// - an icon or cursor file, a file that holds no picture we can show, or one
//   that cannot be read: iconPath itself, as before.
// False, *defaultIcon untouched, when a made icon could not be written (the
// folder cannot be made or written); nothing of ours is left half done.
bool IconForType(const std::string& ext, const std::string& iconPath, IconScope scope, std::string* defaultIcon);

// True when path names a file this program made: directly inside one of the
// two icon folders, with a name of our form. Nothing is asked of the disk
// beyond where the folders are.
bool IsMadeIconFile(const std::string& path);

// IsMadeIconFile, and the file is the one made for ext (not another
// extension's file that the user picked as this one's icon).
bool IsMadeIconFileOf(const std::string& ext, const std::string& path);

// Deletes the file at path when IsMadeIconFile(path), and then its icons
// folder and that folder's TarnovaV1.0 folder when they are empty. Any other
// path is left alone. True when no made file is left at path.
bool DeleteMadeIconFile(const std::string& path);
