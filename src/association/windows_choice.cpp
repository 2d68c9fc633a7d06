#include "association/windows_choice.h"

#include "association/association_rules.h"
#include "association/registry_item.h"
#include "association/scope.h"
#include "association/wide_text.h"

namespace {

// The text of a value when it names a type other than ext's own; a value
// that cannot be read says nothing.
std::string OtherTypeIn(const std::string& item, const std::string& ext) {
  StoredValue value;
  std::wstring type;
  if (ReadStoredValue(HKEY_CURRENT_USER, item, &value) != ERROR_SUCCESS || !StoredWideText(value, &type) || type.empty())
    return std::string();
  if (NamesSameKey(type, WideFromAnsi(ProgramTypeName(ext)))) return std::string();
  return AnsiFromWide(type);
}

}  // namespace

std::string WindowsChoiceOtherThanOurs(const std::string& ext) {
  const std::string fileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + ext;
  for (const char* choice : {"\\UserChoice\\ProgId", "\\UserChoiceLatest\\ProgId"}) {
    std::string progId = OtherTypeIn(fileExts + choice, ext);
    if (!progId.empty()) return progId;
  }
  return std::string();
}

std::string PerUserTypeOtherThanOurs(const std::string& ext) {
  return OtherTypeIn(std::string(kUserClassesPath) + "\\" + ExtensionItem(ext), ext);
}
