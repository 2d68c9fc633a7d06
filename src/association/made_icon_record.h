// The record of the icon files Add made for one type in one scope: a value
// of its own (kMadeIconsValueName) in the type's DefaultIcon key, beside
// DefaultIcon's own value and its TarnovaV1.0.Previous record, which it
// leaves alone. Each entry names a file in the scope's icons folder and the
// SHA-256 of the bytes Add wrote there.
//
// A file is Add's only while an entry names it and it still holds exactly
// those bytes; its name, folder or form never make it so. The record lists
// every made file that may still exist, so that an Add or Remove cut off at
// any point leaves nothing a later Remove cannot find (the order that keeps
// this is in made_icons.cpp).
//
// Plain data and decisions only; the registry and file calls are made
// elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "association/previous_value.h"

inline constexpr char kMadeIconsValueName[] = "TarnovaV1.0.MadeIcons";
inline constexpr size_t kSha256HexLength = 64;
inline constexpr uint32_t kRegMultiSz = 7;  // as winnt.h numbers it

struct MadeIconEntry {
  std::string name;    // a file name of IconFileNameFor's form
  std::string sha256;  // 64 lower-case hex digits

  bool operator==(const MadeIconEntry& other) const { return name == other.name && sha256 == other.sha256; }
};

// The entries as the value stored: a REG_MULTI_SZ (UTF-16LE) of one string
// an entry, "name|sha256" ('|' cannot be part of a file name).
StoredValue MadeIconsValue(const std::vector<MadeIconEntry>& entries);

// Reads the value back. False, *entries empty, for anything else: no value,
// another type, or one string that is not an entry of ours (a name of
// another form, a path, a hash of another length). Such a value is not
// trusted: nothing it names is deleted.
bool ParseMadeIcons(const StoredValue& value, std::vector<MadeIconEntry>* entries);

// True when a DefaultIcon text names the file called name (letter case
// aside, anywhere in the text: a quoted path, one with ",index", one of
// environment variables). Names are unique to the extension and the file's
// content, so a text that merely mentions one keeps the file: a kept file is
// the safe side.
bool TextNamesFile(std::wstring_view text, std::string_view name);
