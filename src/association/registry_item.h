// Single registry items addressed by a root number and one item text that
// names a key and a value together ("key\\path\\value"; a trailing backslash
// names the key's default value). Every key opened is closed before return.
//
// Values move through the wide registry calls with their raw bytes and type
// (previous_value.h): nothing passes through the ANSI code page on its way
// back. The LONG results are the registry's own: ERROR_SUCCESS, or the error
// of the call that failed, so that a caller can tell a refusal
// (ERROR_ACCESS_DENIED) from other failures.
#pragma once

#include <windows.h>

#include <string>

#include "association/previous_value.h"
#include "association/registry_key.h"

// 1 HKEY_CLASSES_ROOT, 2 HKEY_CURRENT_CONFIG, 3 HKEY_CURRENT_USER,
// 4 HKEY_LOCAL_MACHINE, 5 HKEY_USERS; any other number HKEY_CURRENT_USER.
using RegistryRoot = int;
inline constexpr RegistryRoot kClassesRoot = 1;
inline constexpr RegistryRoot kCurrentUser = 3;

HKEY RootKeyOf(RegistryRoot root);

// Stores the ANSI text as REG_SZ (its characters and the NUL). Opens the
// key, or creates it with its missing parents. True when the value was stored.
bool WriteRegistryItem(RegistryRoot root, const std::string& item, const std::string& value);

// Reads a REG_SZ or REG_EXPAND_SZ value as ANSI text. False, *value
// untouched, when the key or value is missing, has another type, or cannot
// be read.
bool ReadRegistryItem(RegistryRoot root, const std::string& item, std::string* value);

// The value of any type with its raw bytes. A missing key or value is no
// failure: ERROR_SUCCESS with value->exists false. A read that failed must
// not pass for "nothing there", or Add would record an absence and lose the
// value.
LONG ReadStoredValue(HKEY base, const std::string& item, StoredValue* value);

// Stores the value with its own type and bytes, opening the key or creating
// it with its missing parents.
LONG WriteStoredValue(HKEY base, const std::string& item, const StoredValue& value);

// Deletes the value only, never the key. ERROR_SUCCESS when the value is gone
// afterwards: deleted now, or not there (nor its key) to begin with.
LONG DeleteRegistryValue(HKEY base, const std::string& item);

// The same three on a key that is open already (for reading, or for writing
// too), the value named by its ANSI name: one registry call each, where the
// item forms above open and close the key around it.
LONG QueryStoredValue(HKEY key, const std::string& valueName, StoredValue* value);
LONG SetStoredValue(HKEY key, const std::string& valueName, const StoredValue& value);
LONG DeleteStoredValue(HKEY key, const std::string& valueName);

// Opens or creates the key (with its missing parents) and, when this call
// created the key itself, leaves the created-key marker in it. *created
// says whether the key was created, also when the marker could not be left.
// kept, when given, holds the key open afterwards (for reading and writing
// values) on success.
LONG CreateMarkedKey(HKEY base, const std::string& keyPath, bool* created, RegistryKey* kept = nullptr);

enum class KeyRule {
  kMarkedOnly,       // delete only a key holding the marker and nothing else, or
                     // one of Add's class holding nothing at all
  kMarkedOrEmpty,    // also a key holding nothing at all (undoing a create)
};

// Deletes the key when the rule allows it: it holds no subkey and no value
// but the marker. *deleted says whether it went. A missing key is no
// failure. forgetMarker: a marked key that holds other things too loses the
// marker, since what it holds now is someone else's. Never the root itself.
//
// The registry cannot delete a key "only if empty" in one call: a value
// that another program stores between the emptiness check and the
// RegDeleteKeyA right after it goes with the key (the deletion goes through
// the handle the check was made on, which keeps that moment short, but a
// deleted key cannot be checked again). A subkey cannot: the registry
// refuses to delete a key that has subkeys.
LONG DeleteMarkedKey(HKEY base, const std::string& keyPath, KeyRule rule, bool forgetMarker, bool* deleted);
