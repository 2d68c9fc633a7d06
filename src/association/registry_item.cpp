#include "association/registry_item.h"

#include <vector>

#include "association/item_path.h"
#include "association/registry_key.h"
#include "association/wide_text.h"

namespace {

// The value named name (ANSI) of an open key.
LONG QueryValue(HKEY key, const std::string& name, StoredValue* value) {
  *value = StoredValue();
  std::wstring wideName = WideFromAnsi(name);
  DWORD type = 0;
  DWORD size = 0;
  LONG asked = Registry().queryValue(key, wideName.c_str(), nullptr, &type, nullptr, &size);
  if (asked == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (asked != ERROR_SUCCESS) return asked;
  std::vector<BYTE> data(size + 1);
  // The value may grow between the calls; then it counts as unreadable.
  LONG read = Registry().queryValue(key, wideName.c_str(), nullptr, &type, data.data(), &size);
  if (read != ERROR_SUCCESS) return read;
  value->exists = true;
  value->type = type;
  value->bytes.assign(reinterpret_cast<const char*>(data.data()), size);
  return ERROR_SUCCESS;
}

LONG SetValue(HKEY key, const std::string& name, const StoredValue& value) {
  static const BYTE kNothing = 0;
  const BYTE* data = value.bytes.empty() ? &kNothing : reinterpret_cast<const BYTE*>(value.bytes.data());
  return Registry().setValue(key, WideFromAnsi(name).c_str(), 0, value.type, data,
                             static_cast<DWORD>(value.bytes.size()));
}

// The key's subkeys and values, and whether its class is the one Add gives
// the keys it creates. A class too long for the buffer is someone else's.
LONG QueryCounts(HKEY key, DWORD* subkeys, DWORD* values, bool* ourClass) {
  char keyClass[sizeof kCreatedKeyClass + 1] = {};
  DWORD classLength = sizeof keyClass;
  LONG asked = Registry().queryInfoKey(key, keyClass, &classLength, nullptr, subkeys, nullptr, nullptr, values,
                                       nullptr, nullptr, nullptr, nullptr);
  if (asked == ERROR_MORE_DATA) {
    asked = Registry().queryInfoKey(key, nullptr, nullptr, nullptr, subkeys, nullptr, nullptr, values, nullptr,
                                    nullptr, nullptr, nullptr);
    classLength = 0;
  }
  *ourClass = asked == ERROR_SUCCESS && std::string(keyClass, classLength) == kCreatedKeyClass;
  return asked;
}

}  // namespace

HKEY RootKeyOf(RegistryRoot root) {
  switch (root) {
    case 1: return HKEY_CLASSES_ROOT;
    case 2: return HKEY_CURRENT_CONFIG;
    case 3: return HKEY_CURRENT_USER;
    case 4: return HKEY_LOCAL_MACHINE;
    case 5: return HKEY_USERS;
    default: return HKEY_CURRENT_USER;
  }
}

bool WriteRegistryItem(RegistryRoot root, const std::string& item, const std::string& value) {
  return WriteStoredValue(RootKeyOf(root), item, AnsiTextValue(value)) == ERROR_SUCCESS;
}

bool ReadRegistryItem(RegistryRoot root, const std::string& item, std::string* value) {
  StoredValue stored;
  return ReadStoredValue(RootKeyOf(root), item, &stored) == ERROR_SUCCESS && StoredText(stored, value);
}

LONG ReadStoredValue(HKEY base, const std::string& item, StoredValue* value) {
  *value = StoredValue();
  ItemPath path = SplitItemPath(item);
  RegistryKey key;
  LONG opened = key.Open(base, path.key.c_str(), KEY_QUERY_VALUE);
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (opened != ERROR_SUCCESS) return opened;
  return QueryValue(key.get(), path.valueName, value);
}

LONG WriteStoredValue(HKEY base, const std::string& item, const StoredValue& value) {
  ItemPath path = SplitItemPath(item);
  RegistryKey key;
  LONG opened = key.Open(base, path.key.c_str(), KEY_WRITE);
  if (opened != ERROR_SUCCESS) {
    bool created = false;
    opened = key.Create(base, path.key.c_str(), &created);
    if (opened != ERROR_SUCCESS) return opened;
  }
  return SetValue(key.get(), path.valueName, value);
}

LONG DeleteRegistryValue(HKEY base, const std::string& item) {
  ItemPath path = SplitItemPath(item);
  RegistryKey key;
  LONG opened = key.Open(base, path.key.c_str(), KEY_SET_VALUE);
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (opened != ERROR_SUCCESS) return opened;
  return DeleteStoredValue(key.get(), path.valueName);
}

LONG QueryStoredValue(HKEY key, const std::string& valueName, StoredValue* value) {
  return QueryValue(key, valueName, value);
}

LONG SetStoredValue(HKEY key, const std::string& valueName, const StoredValue& value) {
  return SetValue(key, valueName, value);
}

LONG DeleteStoredValue(HKEY key, const std::string& valueName) {
  LONG deleted = Registry().deleteValue(key, WideFromAnsi(valueName).c_str());
  return deleted == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : deleted;
}

LONG CreateMarkedKey(HKEY base, const std::string& keyPath, bool* created, RegistryKey* kept) {
  RegistryKey own;
  RegistryKey& key = kept ? *kept : own;
  // Wine gives a key that exists already the class named when it is
  // "created" again (Windows leaves its class alone): the class goes only to
  // a key that was not there a moment ago.
  LONG result = key.Open(base, keyPath.c_str(), KEY_WRITE | KEY_QUERY_VALUE);
  *created = false;
  if (result == ERROR_SUCCESS) return result;
  result = key.Create(base, keyPath.c_str(), created, result == ERROR_FILE_NOT_FOUND ? kCreatedKeyClass : nullptr);
  if (result != ERROR_SUCCESS || !*created) return result;
  return SetValue(key.get(), kCreatedKeyValueName, CreatedKeyMarker());
}

LONG DeleteMarkedKey(HKEY base, const std::string& keyPath, KeyRule rule, bool forgetMarker, bool* deleted) {
  *deleted = false;
  if (keyPath.empty()) return ERROR_SUCCESS;  // never the root itself
  // One handle for the check and the deletion: the key goes through the
  // handle it was checked on, with no second lookup of its path in between.
  // A key this user may only read is checked all the same (it may not be
  // ours at all); deleting it is then refused, as the registry would.
  RegistryKey key;
  LONG opened = key.Open(base, keyPath.c_str(), KEY_QUERY_VALUE | KEY_SET_VALUE | DELETE);
  const bool writable = opened != ERROR_ACCESS_DENIED;
  if (!writable) opened = key.Open(base, keyPath.c_str(), KEY_QUERY_VALUE);
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (opened != ERROR_SUCCESS) return opened;
  StoredValue marker;
  if (LONG read = QueryValue(key.get(), kCreatedKeyValueName, &marker)) return read;
  const bool marked = IsCreatedKeyMarker(marker);
  // Checked last, right before the deletion, to keep the window in which
  // another program's new value would go with the key as short as it can be.
  DWORD subkeys = 0, values = 0;
  bool ourClass = false;
  if (LONG asked = QueryCounts(key.get(), &subkeys, &values, &ourClass)) return asked;
  const bool empty = subkeys == 0 && values == (marked ? 1u : 0u);
  // Without the marker, only an empty key of Add's class is ours: one whose
  // Add ended between making it and marking it.
  if (!marked && rule == KeyRule::kMarkedOnly && !(ourClass && empty)) return ERROR_SUCCESS;  // not ours
  if (empty) {
    if (!writable) return ERROR_ACCESS_DENIED;
    // An empty subkey name deletes the key the handle is open on.
    LONG result = Registry().deleteKey(key.get(), "");
    *deleted = result == ERROR_SUCCESS;
    return result;
  }
  if (!marked || !forgetMarker) return ERROR_SUCCESS;
  return writable ? DeleteStoredValue(key.get(), kCreatedKeyValueName) : ERROR_ACCESS_DENIED;
}
