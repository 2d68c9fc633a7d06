// The icon file Add makes for a type from a picture, and the tidying that
// deletes made files once no DefaultIcon names them: the registry side
// (DefaultIcon, the record of made files) over the file side (icon_file.h).
#pragma once

#include <windows.h>

#include <string>

#include "association/previous_value.h"
#include "association/scope.h"
#include "association/undo_log.h"

// What DefaultIcon is to hold in scope for the icon the user picked at
// iconPath (ANSI), into *defaultIcon:
// - an icon or cursor file, a file that holds no picture we can show, or one
//   that cannot be read: iconPath itself;
// - a picture: the full path (wide) of an icon file made from it in the
//   scope's icons folder, under a name that changes with its content; a
//   file of ours with those very bytes is used again, a file under that
//   name that is not ours is never touched (another name is taken).
// What it does is pushed on undo: a rolled-back Add leaves every file as it
// was. ERROR_SUCCESS; the registry's error; ERROR_CANNOT_MAKE when the file
// cannot be written; or ERROR_BAD_PATHNAME with *unsafeFolder (ANSI, for
// the message) when the folder is not one to write in.
LONG IconForType(const Scope& scope, const std::string& ext, const std::string& iconPath, UndoLog* undo,
                 StoredValue* defaultIcon, std::string* unsafeFolder);

// Deletes the made files of ext's type in scope that no DefaultIcon of either
// scope names (and that still hold what Add wrote), then the icon folders if
// they are empty. After an Add (removing false) a made file still named stays
// in the record; for Remove (removing true) one that another type names is
// left to it and leaves the record. False when a made file or the record
// could not be dealt with: it stays recorded, so a retry can finish.
// *changed: a file was deleted.
bool TidyMadeIcons(const Scope& scope, const std::string& ext, bool removing, bool* changed);

// True when a DefaultIcon text names a file of the form Add gives the icon
// files it makes for ext (in any folder). Says nothing of whether the file
// is ours: for comparing what is there with what Add would leave.
bool NamesMadeIconFormOf(const std::string& ext, const std::wstring& defaultIconText);
