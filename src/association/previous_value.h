// What Add keeps of the values it overwrites, and what Remove puts back.
//
// Before Add writes over one of an association's values, it leaves a record
// beside it in the same key (kPreviousValueName, or that name and the value's
// own name for a named value): the value that was there, with its own type
// and raw bytes (or the fact that there was none), and the value Add wrote.
// The record is a REG_BINARY value in a layout of its own, so that no value
// another program stored can pass for one, and "there was no value" is a
// flag inside it rather than a value of a special shape.
//
// Remove puts a value back only while the value is still what Add wrote;
// when another program has changed it since, the current value stays and
// only the record goes. A second Add over a value that still holds what the
// first one wrote keeps the first record's previous value; over a value that
// another program has changed since, it keeps the current value instead.
//
// Add leaves the record before it writes the value, and a second Add's
// record names both the value still there and the one it is about to
// write, so that whichever of the two the value holds when Add is cut off
// (a crash, a power cut, the process ended), the value is still known as
// ours and Remove puts back what was there before the first Add.
//
// A key that Add creates gets a marker value (kCreatedKeyValueName), so that
// Remove deletes only keys that Add created, and only while they hold
// nothing but the marker (or, still without it, nothing at all and the
// class of Add's keys).
//
// Plain data and decisions only; the registry calls are made elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kPreviousValueName[] = "TarnovaV1.0.Previous";
inline constexpr char kCreatedKeyValueName[] = "TarnovaV1.0.Created";
// The class Add gives the keys it creates. Unlike the marker value, it comes
// with the key in the one call that makes it: a key whose Add ended before
// the marker was written is still known as Add's, while it holds nothing.
inline constexpr char kCreatedKeyClass[] = "TarnovaV1.0.Created";

// Registry value types, as winnt.h numbers them.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;

// One registry value as stored: its type and raw bytes, as the wide registry
// calls give them (strings in UTF-16LE, their NUL included).
struct StoredValue {
  bool exists = false;
  uint32_t type = kRegNone;
  std::string bytes;

  bool operator==(const StoredValue& other) const {
    return exists == other.exists && (!exists || (type == other.type && bytes == other.bytes));
  }
  bool operator!=(const StoredValue& other) const { return !(*this == other); }
};

// What one Add found and wrote in one value.
struct Record {
  StoredValue previous;  // exists == false: there was no value
  StoredValue written;
  // What an earlier Add wrote and the value still held when this record
  // was left: ours too, whether `written` took its place or an undo put it
  // back. exists == false: nothing such.
  StoredValue alsoWritten;
};

// The record as the REG_BINARY value stored beside the item.
StoredValue RecordValue(const Record& record);

// Reads a record back. False for anything that is not a REG_BINARY value in
// exactly the layout RecordValue makes (a value planted under the record's
// name, a truncated or padded one): such a value is not trusted.
bool ParseRecord(const StoredValue& value, Record* record);

// The marker value of a key that Add created, and its test.
StoredValue CreatedKeyMarker();
bool IsCreatedKeyMarker(const StoredValue& value);

// The name of the record that sits beside a value named valueName (empty:
// the key's default value).
std::string PreviousValueName(std::string_view valueName);

// The record Add leaves before it writes `written` over current, into *next;
// false when none is needed (no earlier record, and current holds exactly
// what Add writes: there is nothing to put back). earlier: the record of an
// earlier Add, or null; stillAsWritten: current still holds what that record
// says Add wrote (its written or alsoWritten value).
bool RecordBeforeWrite(const StoredValue& current, const Record* earlier, bool stillAsWritten,
                       const StoredValue& written, Record* next);

enum class RestoreStep {
  kLeave,         // no record of ours: the value is not ours to touch
  kPutBack,       // write the record's previous value, delete the record
  kDeleteValue,   // there was no value before Add: delete it and the record
  kForgetRecord,  // someone else has changed the value since: delete the record only
};

// record: the parsed record, or null when there is none (or none of ours).
RestoreStep RestoreStepFor(const Record* record, bool stillAsWritten);
