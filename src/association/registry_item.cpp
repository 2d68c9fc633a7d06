#include "association/registry_item.h"

#include <vector>

#include "association/item_path.h"
#include "association/registry_key.h"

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
  // The size counts the NUL, so the empty text stores one NUL byte.
  return WriteStoredValue(root, item, StoredValue::Text(value));
}

bool WriteStoredValue(RegistryRoot root, const std::string& item, const StoredValue& value) {
  HKEY rootKey = RootKeyOf(root);
  ItemPath path = SplitItemPath(item);
  RegistryKey key;
  if (key.Open(rootKey, path.key.c_str(), KEY_WRITE) != ERROR_SUCCESS &&
      key.Create(rootKey, path.key.c_str()) != ERROR_SUCCESS) {
    return false;
  }
  LONG stored = Registry().setValue(key.get(), path.valueName.c_str(), 0, value.type,
                               reinterpret_cast<const BYTE*>(value.bytes.data()),
                               static_cast<DWORD>(value.bytes.size()));
  return stored == ERROR_SUCCESS;
}

bool DeleteRegistryItem(RegistryRoot root, const std::string& item) {
  HKEY rootKey = RootKeyOf(root);
  ItemPath path = SplitItemPath(item);
  bool deleted = false;
  {
    RegistryKey key;
    if (key.Open(rootKey, path.key.c_str(), KEY_WRITE) == ERROR_SUCCESS) {
      deleted = Registry().deleteValue(key.get(), path.valueName.c_str()) == ERROR_SUCCESS;
    }
  }
  if (!deleted) deleted = Registry().deleteKey(rootKey, item.c_str()) == ERROR_SUCCESS;
  return deleted;
}

bool ReadRegistryItem(RegistryRoot root, const std::string& item, std::string* value) {
  return StoredText(ReadStoredValue(root, item), value);
}

StoredValue ReadStoredValue(RegistryRoot root, const std::string& item) {
  StoredValue value;
  if (!ReadStoredValueOrFail(root, item, &value)) return StoredValue();
  return value;
}

bool ReadStoredValueOrFail(RegistryRoot root, const std::string& item, StoredValue* value) {
  *value = StoredValue();
  ItemPath path = SplitItemPath(item);
  RegistryKey key;
  LONG opened = key.Open(RootKeyOf(root), path.key.c_str(), KEY_QUERY_VALUE);
  if (opened != ERROR_SUCCESS) return opened == ERROR_FILE_NOT_FOUND;
  DWORD type = 0;
  DWORD size = 0;
  LONG asked = Registry().queryValue(key.get(), path.valueName.c_str(), nullptr, &type, nullptr, &size);
  if (asked != ERROR_SUCCESS) return asked == ERROR_FILE_NOT_FOUND;
  std::vector<char> data(size);
  // The value may grow between the calls; then it counts as unreadable.
  if (Registry().queryValue(key.get(), path.valueName.c_str(), nullptr, &type,
                            reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS) {
    return false;
  }
  value->exists = true;
  value->type = type;
  value->bytes.assign(data.data(), size);
  return true;
}

bool DeleteRegistryValue(RegistryRoot root, const std::string& item) {
  ItemPath path = SplitItemPath(item);
  RegistryKey key;
  LONG opened = key.Open(RootKeyOf(root), path.key.c_str(), KEY_WRITE);
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  LONG deleted = Registry().deleteValue(key.get(), path.valueName.c_str());
  return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

bool DeleteEmptyRegistryKey(RegistryRoot root, const std::string& item) {
  HKEY rootKey = RootKeyOf(root);
  ItemPath path = SplitItemPath(item);
  if (path.key.empty()) return true;  // never the root itself
  {
    RegistryKey key;
    LONG opened = key.Open(rootKey, path.key.c_str(), KEY_QUERY_VALUE);
    if (opened != ERROR_SUCCESS) return opened == ERROR_FILE_NOT_FOUND;
    DWORD subkeys = 0;
    DWORD values = 0;
    if (Registry().queryInfoKey(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    if (subkeys != 0 || values != 0) return true;  // still holds something: it stays
  }
  return Registry().deleteKey(rootKey, path.key.c_str()) == ERROR_SUCCESS;
}
