// Pieces of the command line's output lines: one line per extension, each
// starting with the extension, so that a script can pick its own.
#pragma once

#include <string>
#include <string_view>

// ".txt: " for ext typed as txt (UTF-8).
std::wstring ExtensionLabel(std::string_view ext);

// A message of the association core (ANSI text, lines separated by "\n")
// on one line.
std::wstring OneLine(std::string_view ansiMessage);

// "C:\x.exe" or "(无)" for an absent value.
std::wstring ValueOrNone(bool exists, const std::wstring& text);
