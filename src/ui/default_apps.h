// Windows' Default apps settings, where the user's own choice of a program
// for an extension is changed (a program may not write that choice).
#pragma once

#include <windows.h>
#include <shellapi.h>

inline constexpr char kDefaultAppsSettings[] = "ms-settings:defaultapps";

// Opens the settings page through the shell, without the shell's own error
// box: where the page is missing (older Windows, Wine) nothing more can be
// done, and the association is made all the same.
void OpenDefaultAppsSettings();

// Makes shellExecute what OpenDefaultAppsSettings calls instead of
// ShellExecuteExA (nullptr: ShellExecuteExA again). Only for tests, with no
// box up.
void UseShellExecute(decltype(&ShellExecuteExA) shellExecute);
