// Where an association lives: the machine's classes (HKEY_CLASSES_ROOT) or
// the current user's own (HKEY_CURRENT_USER\Software\Classes), which needs no
// rights and, on Windows, takes precedence over the machine's for this user.
#pragma once

#include <string>
#include <string_view>

#include "association/registry_item.h"

struct Scope {
  RegistryRoot root;
  const char* prefix;  // before every item text of the association
};

inline constexpr Scope kMachineScope = {kClassesRoot, ""};
inline constexpr Scope kUserScope = {kCurrentUser, "Software\\Classes\\"};

// An item or key path of the association, as seen from the scope's root.
inline std::string In(const Scope& scope, std::string_view item) { return scope.prefix + std::string(item); }
