// What else decides, for this user, which program opens an extension's
// documents: Windows' own default-app choice, and a per-user tie in the
// user's own classes. Read only: Windows protects the choice with a hash,
// and a program must never write it.
#pragma once

#include <string>

// The ProgId that UserChoice (or, on newer builds, UserChoiceLatest) of the
// extension names, when it names a type other than ext + "file"; else empty.
std::string WindowsChoiceOtherThanOurs(const std::string& ext);

// The type that HKEY_CURRENT_USER\Software\Classes\.ext names, when it names
// one other than ext + "file"; else empty.
std::string PerUserTypeOtherThanOurs(const std::string& ext);
