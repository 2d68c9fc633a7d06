// What Add keeps of the values it overwrites, and what Remove puts back.
//
// Before Add writes over one of an association's default values, it leaves
// a record beside it in the same key, under kPreviousValueName: a copy of
// the value that was there (its own type and bytes, so a REG_EXPAND_SZ
// command still expands once it is back), or, when there was none, the
// absence marker (REG_NONE, no bytes). A value that already holds what Add
// writes needs no record. Only the first Add leaves a record; a later one
// keeps it, so the record always tells what was there before the program
// touched the value. Remove acts only where it finds a record:
// it puts the copy back, or deletes the value when the marker says there
// was none, and deletes the record. A value without a record was never
// written by Add and is left alone.
//
// Plain data and decisions only; association.cpp makes the registry calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kPreviousValueName[] = "TarnovaV1.0.Previous";

// Registry value types, as winnt.h numbers them.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;

// One registry value as stored: its type and raw bytes (a string's NUL
// included).
struct StoredValue {
  bool exists = false;
  uint32_t type = kRegNone;
  std::string bytes;

  static StoredValue Text(std::string_view text);  // REG_SZ with its NUL
  bool operator==(const StoredValue& other) const {
    return exists == other.exists && (!exists || (type == other.type && bytes == other.bytes));
  }
};

// The item text of the record beside a default-value item ("key\").
std::string PreviousItem(std::string_view defaultValueItem);

// The record Add leaves before it writes `written` over current, or nothing
// (a value with exists == false) when a record is there already or current
// holds `written` already.
StoredValue RecordBeforeWrite(const StoredValue& current, const StoredValue& record, const StoredValue& written);

enum class RestoreStep {
  kLeave,         // no record: the value is not ours to touch
  kPutBack,       // write the record's copy as the value, delete the record
  kDeleteValue,   // the value was absent before Add: delete it and the record
  kForgetRecord,  // someone else has taken the value since: delete the record only
};

// takenByOthers: the value no longer holds what Add wrote there, as far as
// the caller can tell (for the extension: it names another program type).
RestoreStep RestoreStepFor(const StoredValue& record, bool takenByOthers);

// The text of a REG_SZ or REG_EXPAND_SZ value, up to its first NUL. False,
// *text untouched, for an absent value or one of another type.
bool StoredText(const StoredValue& value, std::string* text);
