// A profile: the associations a user wants, one section per extension, as a
// plain text file edited in Notepad:
//
//   ; my machine
//   [txt]
//   program=C:\Tools\view.exe
//   icon=C:\Icons\text.ico
//
// Keys are `program` (required) and `icon` (optional), in any letter case;
// spaces and tabs around keys, values and section names do not count; a line
// whose first character (after spaces) is `;` is a comment. Only whole-line
// comments: a program's path or arguments may hold a `;`.
//
// Texts are UTF-8 here (profile_text.h reads the file's encoding); the
// caller turns them into the program's ANSI texts. Pure code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/profile_text.h"

// Larger files are refused before they are read: a thousand associations
// take well under a tenth of this.
inline constexpr size_t kMaxProfileBytes = size_t{1} << 20;

struct ProfileEntry {
  std::string ext;      // as in the section's brackets, without spaces around
  std::string program;
  std::string icon;     // empty: no icon line (or an empty one)
  int line = 0;         // the section's line, for messages

  bool operator==(const ProfileEntry& other) const {
    return ext == other.ext && program == other.program && icon == other.icon;
  }
};

// A section that names an extension an earlier section named too (letter
// case aside): the later one is the one kept.
struct RepeatedSection {
  std::string ext;
  int earlierLine = 0;
  int laterLine = 0;
};

struct Profile {
  std::vector<ProfileEntry> entries;  // in the order of their sections' first appearance
  std::vector<RepeatedSection> repeated;
};

enum class ProfileFault {
  kNone,
  kTooLarge,           // over kMaxProfileBytes
  kNotText,            // a binary file, or bytes that are no text in any encoding read
  kNoSections,         // nothing to apply
  kOutsideSection,     // a key line before the first section
  kEmptySectionName,   // []
  kNotAKeyOrSection,   // a line that is none of comment, section, key=value
  kUnknownKey,
  kRepeatedKey,        // program= or icon= twice in one section
  kNoProgram,          // a section without program= (or with an empty one); line: the section's
};

struct ProfileError {
  ProfileFault fault = ProfileFault::kNone;
  int line = 0;  // 1-based; 0 where the whole file is meant
};

// Parses the file's bytes. False, with the first fault and its line, when
// any line is malformed: a profile is taken whole or not at all.
bool ParseProfile(std::string_view bytes, const Cp936ToUtf8& cp936, Profile* profile, ProfileError* error);

// The profile as a file that ParseProfile reads back to the same entries:
// UTF-8 with a BOM (Notepad then keeps the encoding when the user saves),
// CRLF line ends. False when an entry holds what a line cannot carry (a
// line break, a NUL, spaces that parsing would trim, an empty extension or
// program): nothing faithful could be written.
bool WriteProfile(const std::vector<ProfileEntry>& entries, std::string* bytes);

// Extension names compared as the registry compares key names, for the
// ASCII letters (the common case; other scripts compare exactly here).
bool SameExtension(std::string_view a, std::string_view b);
