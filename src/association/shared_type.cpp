#include "association/shared_type.h"

#include <algorithm>

#include "association/association_rules.h"
#include "association/previous_value.h"
#include "association/read_only_key.h"
#include "association/wide_text.h"

namespace {

// A type key that exists only because an Add of ours created it was no
// other extension's type before; listing every key of the classes costs a
// round trip to the registry for each, so it is spared then.
bool TypeMayBeShared(const std::wstring& type, const std::vector<HKEY>& roots) {
  for (HKEY root : roots) {
    ReadOnlyKey key(root, type);
    if (key.open() && !IsCreatedKeyMarker(key.Value(WideFromAnsi(kCreatedKeyValueName)))) return true;
  }
  return false;
}

// The names of the classes' subkeys, listed on the handle itself: a 32-bit
// process that opened it again by an empty path would be sent to its
// Wow6432Node, which holds no extensions.
std::vector<std::wstring> SubkeyNamesOf(HKEY classes) {
  std::vector<std::wstring> names;
  wchar_t name[256];  // a key name is at most 255 characters
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name / sizeof name[0];
    const LONG result = RegEnumKeyExW(classes, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  return names;
}

}  // namespace

SharedType ExtensionsSharingTypeOf(const std::string& ext, const std::vector<HKEY>& roots, size_t limit) {
  const std::wstring type = WideFromAnsi(ProgramTypeName(ext));
  if (!TypeMayBeShared(type, roots)) return SharedType();
  const std::wstring own = WideFromAnsi("." + ext);
  std::vector<std::wstring> found;
  SharedType shared;
  for (HKEY root : roots) {
    for (const std::wstring& name : SubkeyNamesOf(root)) {
      if (name.size() < 2 || name[0] != L'.' || NamesSameKey(name, own)) continue;
      if (std::any_of(found.begin(), found.end(), [&](const std::wstring& f) { return NamesSameKey(f, name); }))
        continue;
      if (!NamesSameKey(ReadOnlyKey(root, name).DefaultText(), type)) continue;
      if (found.size() == limit) {
        shared.more = true;
        return shared;
      }
      found.push_back(name);
      shared.extensions.push_back(AnsiFromWide(name));
    }
  }
  return shared;
}
