#include "association/windows_choice.h"

#include "association/association_rules.h"
#include "association/read_only_key.h"
#include "association/registry_item.h"
#include "association/scope.h"
#include "association/wide_text.h"

namespace {

bool NamesOurType(const std::wstring& type, const std::string& ext) {
  return NamesSameKey(type, WideFromAnsi(ProgramTypeName(ext)));
}

// The text of a value when it names a type other than ext's own; a value
// that cannot be read says nothing.
std::string OtherTypeIn(const std::string& item, const std::string& ext) {
  StoredValue value;
  std::wstring type;
  if (ReadStoredValue(HKEY_CURRENT_USER, item, &value) != ERROR_SUCCESS || !StoredWideText(value, &type) || type.empty())
    return std::string();
  if (NamesOurType(type, ext)) return std::string();
  return AnsiFromWide(type);
}

std::string FileExtsKey(const std::string& ext) {
  return "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + ext;
}

// Our own values in an OpenWithProgids key: our type's entry, and the
// record and marker that keep what Add did there.
bool IsOurEntry(const std::wstring& name, const std::string& ext) {
  static const std::wstring ourPrefix = L"TarnovaV1.0.";
  return NamesOurType(name, ext) || name.compare(0, ourPrefix.size(), ourPrefix) == 0;
}

bool HoldsOtherProgIds(HKEY root, const std::string& key, const std::string& ext) {
  for (const std::wstring& name : ReadOnlyKey(root, key).ValueNames()) {
    if (!name.empty() && !IsOurEntry(name, ext)) return true;
  }
  return false;
}

}  // namespace

WindowsChoice ReadWindowsChoice(const std::string& ext) {
  const std::string fileExts = FileExtsKey(ext);
  const char* decisive = ReadOnlyKey(HKEY_CURRENT_USER, fileExts + "\\UserChoiceLatest").open() ? "\\UserChoiceLatest"
                                                                                                 : "\\UserChoice";
  const std::string item = fileExts + decisive + "\\ProgId";
  StoredValue value;
  std::wstring progId;
  WindowsChoice choice;
  if (ReadStoredValue(HKEY_CURRENT_USER, item, &value) != ERROR_SUCCESS || !StoredWideText(value, &progId) ||
      progId.empty()) {
    return choice;
  }
  choice.exists = true;
  choice.otherProgId = OtherTypeIn(item, ext);
  return choice;
}

std::string WindowsChoiceOtherThanOurs(const std::string& ext) { return ReadWindowsChoice(ext).otherProgId; }

bool OtherProgramsOfferedFor(const std::string& ext) {
  const std::string extensionKey = "." + ext;
  const std::string userExtensionKey = std::string(kUserClassesPath) + "\\" + extensionKey;
  const std::string fileExts = FileExtsKey(ext);
  if (HoldsOtherProgIds(HKEY_CLASSES_ROOT, extensionKey + "\\OpenWithProgids", ext) ||
      HoldsOtherProgIds(HKEY_CURRENT_USER, userExtensionKey + "\\OpenWithProgids", ext) ||
      HoldsOtherProgIds(HKEY_CURRENT_USER, fileExts + "\\OpenWithProgids", ext)) {
    return true;
  }
  // OpenWithList: one subkey a program in the classes; in FileExts, values
  // a, b, ... naming programs, with MRUList giving their order.
  if (!ReadOnlyKey(HKEY_CLASSES_ROOT, extensionKey + "\\OpenWithList").SubkeyNames().empty() ||
      !ReadOnlyKey(HKEY_CURRENT_USER, userExtensionKey + "\\OpenWithList").SubkeyNames().empty()) {
    return true;
  }
  for (const std::wstring& name : ReadOnlyKey(HKEY_CURRENT_USER, fileExts + "\\OpenWithList").ValueNames()) {
    if (!name.empty() && !NamesSameKey(name, L"MRUList")) return true;
  }
  return false;
}

std::string PerUserTypeOtherThanOurs(const std::string& ext) {
  return OtherTypeIn(std::string(kUserClassesPath) + "\\" + ExtensionItem(ext), ext);
}
