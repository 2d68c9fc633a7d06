#include "association/made_icons.h"

#include <algorithm>
#include <vector>

#include "association/association_layout.h"
#include "association/association_rules.h"
#include "association/icon_file.h"
#include "association/icon_file_name.h"
#include "association/icon_folder.h"
#include "association/item_path.h"
#include "association/kept_value.h"
#include "association/made_icon_record.h"
#include "association/registry_item.h"
#include "association/registry_key.h"
#include "association/wide_text.h"
#include "text/ansi_text.h"

// Order of one made icon, and why a process cut off anywhere loses nothing:
//   1. the icon is written to a temporary file of its own;
//   2. the record in the type's DefaultIcon key gains the file's final name
//      and hash;
//   3. the temporary file is moved to that name (never replacing anything);
//   4. DefaultIcon names the file (association.cpp, after this).
// Every made file under its final name is recorded from step 3 on, and a
// recorded name whose file is missing or holds other bytes is only dropped
// from the record; so Remove, or the tidying after a later Add, finds every
// file of ours and only those. A cut during step 1 or 2 can leave a ".part"
// file, which no record names and nothing deletes: a name is no proof.

namespace {

IconScope IconScopeOf(const Scope& scope) { return scope.perUser ? IconScope::kUser : IconScope::kMachine; }

std::string RecordKeyPath(const std::string& ext) { return SplitItemPath(DefaultIconItem(ext)).key; }

StoredValue WideTextValue(const std::wstring& text) {
  StoredValue value{true, kRegSz, std::string()};
  value.bytes.assign(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
  return value;
}

// The extension folded as the registry folds key names (every script, not
// ASCII alone), so that αzq and Αzq, one key, get one file name. Falls back
// to the text as typed when the folded text has no ANSI form.
std::string FoldedAsKeyName(const std::string& ext) {
  std::wstring wide = WideFromAnsi(ext);
  if (wide.empty()) return ext;
  std::wstring upper(wide.size(), L'\0');
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), static_cast<int>(wide.size()),
                    upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0) != static_cast<int>(wide.size())) {
    return ext;
  }
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, upper.c_str(), static_cast<int>(upper.size()), nullptr, 0, nullptr,
                                    &lossy);
  if (n <= 0 || lossy) return ext;
  std::string folded(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, upper.c_str(), static_cast<int>(upper.size()), folded.data(), n, nullptr, nullptr);
  return folded;
}

LONG WriteRecord(HKEY key, const std::vector<MadeIconEntry>& entries) {
  return entries.empty() ? DeleteStoredValue(key, kMadeIconsValueName)
                         : SetStoredValue(key, kMadeIconsValueName, MadeIconsValue(entries));
}

LONG RestoreRecordValue(HKEY key, const StoredValue& value) {
  return value.exists ? SetStoredValue(key, kMadeIconsValueName, value) : DeleteStoredValue(key, kMadeIconsValueName);
}

// File names as the file system compares them (ours are ASCII).
bool SameFileName(const std::string& a, const std::string& b) {
  return CompareStringOrdinal(WideFromAnsi(a).c_str(), -1, WideFromAnsi(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

const MadeIconEntry* Find(const std::vector<MadeIconEntry>& entries, const std::string& name) {
  for (const MadeIconEntry& entry : entries) {
    if (SameFileName(entry.name, name)) return &entry;
  }
  return nullptr;
}

// The DefaultIcon texts of every type in both scopes' classes that mention
// a file name of our form. Read straight from the registry, past the call
// table: only reads, and a type count's worth of them; when they cannot be
// read every made file counts as named, so nothing is deleted.
class DefaultIconTexts {
 public:
  bool Load() {
    return Collect(HKEY_LOCAL_MACHINE, L"Software\\Classes") && Collect(HKEY_CURRENT_USER, L"Software\\Classes");
  }
  bool Names(const std::string& name) const {
    return std::any_of(texts_.begin(), texts_.end(), [&](const std::wstring& t) { return TextNamesFile(t, name); });
  }

 private:
  bool Collect(HKEY root, const wchar_t* path) {
    HKEY classes = nullptr;
    LONG opened = RegOpenKeyExW(root, path, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &classes);
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) return false;
    bool ok = true;
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      DWORD length = 256;
      LONG listed = RegEnumKeyExW(classes, i, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (listed == ERROR_NO_MORE_ITEMS) break;
      if (listed != ERROR_SUCCESS) {
        ok = false;
        break;
      }
      std::wstring text(1024, L'\0');
      DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
      const std::wstring key = std::wstring(name, length) + L"\\DefaultIcon";
      LONG read = RegGetValueW(classes, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                               nullptr, text.data(), &size);
      if (read == ERROR_MORE_DATA) {
        text.assign(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        read = RegGetValueW(classes, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                            nullptr, text.data(), &size);
      }
      if (read == ERROR_SUCCESS) {
        text.resize(wcsnlen(text.c_str(), text.size()));
        if (TextNamesFile(text, "ext-")) texts_.push_back(text);
      } else if (read != ERROR_FILE_NOT_FOUND && read != ERROR_UNSUPPORTED_TYPE) {
        ok = false;
      }
    }
    RegCloseKey(classes);
    return ok;
  }

  std::vector<std::wstring> texts_;
};

// Picks the name for the icon with the hash sha256: the first of ours that
// already holds those bytes (*reuse), or the first under which nothing is.
// A name taken by anything else is passed over. False when none is left.
bool ChooseName(const IconFolder& folder, const std::string& ext, const std::string& sha256,
                const std::vector<MadeIconEntry>& entries, std::string* name, bool* reuse) {
  const std::string folded = FoldedAsKeyName(ext);
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    const std::string candidate = IconFileNameFor(folded, sha256.substr(0, kContentTagLength), attempt);
    const FileCheck check = CheckFile(folder, candidate, sha256);
    const MadeIconEntry* recorded = Find(entries, candidate);
    if (check == FileCheck::kAbsent || (check == FileCheck::kSame && recorded && recorded->sha256 == sha256)) {
      *name = candidate;
      *reuse = check == FileCheck::kSame;
      return true;
    }
  }
  return false;
}

}  // namespace

LONG IconForType(const Scope& scope, const std::string& ext, const std::string& iconPath, UndoLog* undo,
                 StoredValue* defaultIcon, std::string* unsafeFolder) {
  std::vector<uint8_t> ico;
  std::string named;
  if (!IconFromPictureFile(iconPath, &ico, &named)) {
    *defaultIcon = AnsiTextValue(named);
    return ERROR_SUCCESS;
  }
  const std::string sha256 = Sha256Hex(ico);
  if (sha256.size() != kSha256HexLength) return ERROR_CANNOT_MAKE;
  IconFolder folder;
  switch (folder.Open(IconScopeOf(scope), true)) {
    case FolderState::kReady: break;
    case FolderState::kUnsafe:
      *unsafeFolder = AnsiFromWide(folder.problem());
      folder.Close();
      RemoveEmptyFolders(folder.made());
      return ERROR_BAD_PATHNAME;
    case FolderState::kMissing:
    case FolderState::kFailed:
      folder.Close();
      RemoveEmptyFolders(folder.made());
      return ERROR_CANNOT_MAKE;
  }
  if (!folder.made().empty()) {
    // Runs last on undo: the folders go again once the file has.
    undo->Push([made = folder.made()] {
      RemoveEmptyFolders(made);
      return LONG{ERROR_SUCCESS};
    });
  }

  const HKEY base = scope.key;
  RegistryKey key;
  if (LONG opened = OpenOrCreateItemKey(base, RecordKeyPath(ext), &key, undo)) return opened;
  StoredValue recordValue;
  if (LONG read = QueryStoredValue(key.get(), kMadeIconsValueName, &recordValue)) return read;
  std::vector<MadeIconEntry> entries;
  ParseMadeIcons(recordValue, &entries);  // a value not ours is replaced, and put back on undo

  std::string name;
  bool reuse = false;
  if (!ChooseName(folder, ext, sha256, entries, &name, &reuse)) return ERROR_CANNOT_MAKE;
  *defaultIcon = WideTextValue(folder.FileIn(name));
  if (reuse) return ERROR_SUCCESS;

  std::wstring temp;
  if (!WriteTemporary(folder, name, ico, &temp)) return ERROR_CANNOT_MAKE;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const MadeIconEntry& e) { return SameFileName(e.name, name); }),
                entries.end());
  entries.push_back({name, sha256});
  if (LONG written = WriteRecord(key.get(), entries)) {
    DeleteTemporary(temp);
    return written;
  }
  if (!MoveIntoPlace(temp, folder, name)) {
    DeleteTemporary(temp);
    RestoreRecordValue(key.get(), recordValue);
    return ERROR_CANNOT_MAKE;
  }
  // One step: the record loses the file only once the file is gone, so a
  // rollback that cannot delete it leaves it for Remove to find.
  const IconScope iconScope = IconScopeOf(scope);
  const std::string keyPath = RecordKeyPath(ext);
  undo->Push([base, keyPath, iconScope, name, sha256, recordValue] {
    IconFolder again;
    if (again.Open(iconScope, false) != FolderState::kReady ||
        DeleteMadeFile(again, name, sha256) == Deletion::kFailed) {
      return LONG{ERROR_CANNOT_MAKE};
    }
    RegistryKey recordKey;
    if (LONG opened = recordKey.Open(base, keyPath.c_str(), KEY_QUERY_VALUE | KEY_SET_VALUE)) return opened;
    return RestoreRecordValue(recordKey.get(), recordValue);
  });
  return ERROR_SUCCESS;
}

bool TidyMadeIcons(const Scope& scope, const std::string& ext, bool removing, bool* changed) {
  RegistryKey key;
  LONG opened = OpenOrCreateItemKey(scope.key, RecordKeyPath(ext), &key, nullptr);
  // A key this user may only read: nothing to do as long as it holds no
  // record.
  const bool writable = opened != ERROR_ACCESS_DENIED;
  if (!writable) opened = key.Open(scope.key, RecordKeyPath(ext).c_str(), KEY_QUERY_VALUE);
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  StoredValue recordValue;
  if (QueryStoredValue(key.get(), kMadeIconsValueName, &recordValue) != ERROR_SUCCESS) return false;
  std::vector<MadeIconEntry> entries;
  if (!ParseMadeIcons(recordValue, &entries)) return true;  // nothing of ours, or not trusted
  if (!writable) return false;

  std::vector<MadeIconEntry> kept;
  bool ok = true;
  bool deleted = false;
  {
    IconFolder folder;
    const FolderState state = folder.Open(IconScopeOf(scope), false);
    if (state == FolderState::kUnsafe || state == FolderState::kFailed) return false;
    DefaultIconTexts named;
    if (state == FolderState::kReady && !entries.empty() && !named.Load()) return false;
    for (const MadeIconEntry& entry : entries) {
      if (state == FolderState::kMissing) continue;  // no folder, no file
      if (named.Names(entry.name)) {
        if (!removing) kept.push_back(entry);
        continue;
      }
      switch (DeleteMadeFile(folder, entry.name, entry.sha256)) {
        case Deletion::kDeleted: deleted = true; break;
        case Deletion::kGone:
        case Deletion::kNotOurs: break;
        case Deletion::kFailed:
          kept.push_back(entry);
          ok = false;
          break;
      }
    }
  }
  if (deleted) {
    *changed = true;
    RemoveEmptyIconFolders(IconScopeOf(scope));
  }
  if (kept != entries || kept.empty()) ok = WriteRecord(key.get(), kept) == ERROR_SUCCESS && ok;
  return ok;
}

bool NamesMadeIconFormOf(const std::string& ext, const std::wstring& defaultIconText) {
  const size_t slash = defaultIconText.find_last_of(L'\\');
  const std::string name = AnsiFromWide(slash == std::wstring::npos ? defaultIconText : defaultIconText.substr(slash + 1));
  if (!IsIconFileName(name)) return false;
  std::string prefix = IconFileNameFor(FoldedAsKeyName(ext), "");
  prefix.erase(prefix.size() - 4);  // ".ico": what is left ends in the "-" before the content tag
  return name.size() > prefix.size() && text::EqualsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix);
}
