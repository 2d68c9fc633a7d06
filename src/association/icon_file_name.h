// How the icon files this program makes are named: after the extension and
// the file's own content, so that a new picture gives a new path (the
// shell's icon cache is keyed by path and index, and would keep showing the
// old picture for a path it knows) and no other extension gets the name.
// Plain functions over texts; the folders and file calls live elsewhere.
//
// A name alone never makes a file ours: what Add made is known from its
// record (made_icon_record.h). The form only keeps records from naming
// anything outside the icons folder.
#pragma once

#include <string>
#include <string_view>

// "ext-" + the extension encoded + "-" + contentTag + ".ico", or, for a
// later attempt when that name is taken by a file that is not ours,
// "ext-" ... contentTag + "-" + attempt + ".ico".
//
// The caller folds the extension as the registry folds key names (in every
// script); here ASCII letters are folded once more, so that both case
// variants of a key get one name. Lower-case letters and digits stay as they
// are and every other byte becomes "_" and two hex digits, so the name is
// safe in any folder (no reserved device name, no character a file name
// cannot carry). An encoding longer than kMaxEncodedLength keeps its first
// part and ends in "~" and a 64-bit hash of the whole extension.
// contentTag: kContentTagLength lower-case hex digits of the file's hash.
std::string IconFileNameFor(std::string_view ext, std::string_view contentTag, int attempt = 0);

// True when name has the form IconFileNameFor gives (ASCII letter case
// aside): a plain name inside the icons folder, no separator, no "..".
bool IsIconFileName(std::string_view name);

inline constexpr size_t kMaxEncodedLength = 96;
inline constexpr size_t kContentTagLength = 16;
inline constexpr int kMaxNameAttempts = 100;
