// How the icon files this program makes are named: one file per extension,
// and a name that no other extension gets. Plain functions over texts; the
// folders and file calls live in icon_file.cpp.
#pragma once

#include <string>
#include <string_view>

// "ext-" + the extension encoded + ".ico". The extension is folded as the
// registry folds key names we compare (ASCII letters to lower case, see
// NamesProgramTypeOf); lower-case letters and digits stay as they are and
// every other byte becomes "_" and two hex digits, so the name is safe in
// any folder (no reserved device name, no character a file name cannot
// carry) and two extensions that are different keys get different names. An
// encoding longer than kMaxEncodedLength keeps its first part and ends in
// "~" and a 64-bit hash of the whole extension, so the path stays short.
std::string IconFileNameFor(std::string_view ext);

// True when name has the form IconFileNameFor gives (ASCII letter case
// aside): the test that a file was made by this program.
bool IsIconFileName(std::string_view name);

inline constexpr size_t kMaxEncodedLength = 96;
