// Writing one value of an association while keeping what it replaces
// (previous_value.h), and putting it back.
#pragma once

#include <string>

#include "association/previous_value.h"
#include "association/scope.h"
#include "association/undo_log.h"

// How Remove tells that a value still holds what Add wrote.
enum class Sameness {
  kBytes,        // type and every byte
  kProgramType,  // or a text naming the same program type, which the
                 // registry finds whatever the letter case
};

// One value that Add writes: its item text (relative to the scope's key), what
// it writes there, and how it is recognised again.
struct KeptItem {
  std::string item;
  StoredValue written;
  Sameness sameness;
};

// Opens a key of an association for reading and writing values. With undo,
// a missing key is created with its missing parents, each key this makes
// marked as Add's and its deletion pushed on undo; without, a missing key is
// only reported (ERROR_FILE_NOT_FOUND).
LONG OpenOrCreateItemKey(HKEY base, const std::string& keyPath, RegistryKey* key, UndoLog* undo);

// Creates the item's missing keys (marked as Add's), leaves the record of
// what the value held, then writes it. Every change that took place is
// pushed on undo. Nothing is written when the record cannot be left: the
// value it would replace would be lost.
LONG WriteKeepingPrevious(const Scope& scope, const KeptItem& item, UndoLog* undo);

// Puts back what an Add replaced in the item, as the record beside it says,
// and deletes the record; the record goes last, so that a failed step can
// be retried. An item without a record of ours is left alone. *changed is
// set when the value changed.
LONG PutBackPrevious(const Scope& scope, const std::string& item, Sameness sameness, bool* changed);
