// What else decides, for this user, which program opens an extension's
// documents: Windows' own default-app choice, the other programs Windows
// may offer instead, and a per-user tie in the user's own classes. Read
// only: Windows protects the choice with a hash, and a program must never
// write it.
#pragma once

#include <string>

struct WindowsChoice {
  bool exists = false;      // Windows goes by a choice the user made
  std::string otherProgId;  // the ProgId it names when not ext + "file"; else empty
};

// The choice that counts: UserChoiceLatest where that key exists (newer
// Windows builds go by it alone, so a stale UserChoice beside it says
// nothing), else UserChoice.
WindowsChoice ReadWindowsChoice(const std::string& ext);

// ReadWindowsChoice(ext).otherProgId.
std::string WindowsChoiceOtherThanOurs(const std::string& ext);

// True when programs other than ours are registered for the extension
// (OpenWithProgids or OpenWithList entries in the classes or in Explorer's
// FileExts): without a choice, Windows then asks at the first double-click.
bool OtherProgramsOfferedFor(const std::string& ext);

// The type that HKEY_CURRENT_USER\Software\Classes\.ext names, when it names
// one other than ext + "file"; else empty.
std::string PerUserTypeOtherThanOurs(const std::string& ext);
