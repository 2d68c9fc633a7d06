#include "association/association.h"

#include <windows.h>
#include <shlobj.h>

#include "association/association_rules.h"
#include "association/messages.h"
#include "association/registry_item.h"
#include "ui/information_box.h"

namespace {

// The refusal text for an extension that cannot make a working association,
// or null when the extension is usable.
const char* RefusalFor(const std::string& ext) {
  switch (CheckExtension(ext)) {
    case ExtensionCheck::kUsable: return nullptr;
    case ExtensionCheck::kInvalid: return messages::kInvalidExtension;
    case ExtensionCheck::kExecutableType: return messages::kExecutableType;
  }
  return messages::kInvalidExtension;
}

bool NamesExistingFile(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Lets Explorer refresh its icons and verbs without a log-off.
void TellShellAssociationsChanged() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }

// Writes value over the default-value item after leaving the record of what
// was there (previous_value.h). When the record cannot be left, nothing is
// written: the value it would replace would be lost.
bool WriteKeepingPrevious(const std::string& item, const std::string& value) {
  std::string previousItem = PreviousItem(item);
  StoredValue record = RecordBeforeWrite(ReadStoredValue(kClassesRoot, item), ReadStoredValue(kClassesRoot, previousItem),
                                         StoredValue::Text(value));
  if (record.exists && !WriteStoredValue(kClassesRoot, previousItem, record)) return false;
  return WriteRegistryItem(kClassesRoot, item, value);
}

bool HasPreviousRecord(const std::string& item) { return ReadStoredValue(kClassesRoot, PreviousItem(item)).exists; }

// Puts back what Add replaced in the default-value item, as its record says.
// The record goes last, so a failed step can be retried. False when a
// registry call failed.
bool PutBackPrevious(const std::string& item, bool takenByOthers) {
  std::string previousItem = PreviousItem(item);
  StoredValue record = ReadStoredValue(kClassesRoot, previousItem);
  switch (RestoreStepFor(record, takenByOthers)) {
    case RestoreStep::kLeave:
      return true;
    case RestoreStep::kPutBack:
      if (!WriteStoredValue(kClassesRoot, item, record)) return false;
      break;
    case RestoreStep::kDeleteValue:
      if (!DeleteRegistryValue(kClassesRoot, item)) return false;
      break;
    case RestoreStep::kForgetRecord:
      break;
  }
  return DeleteRegistryValue(kClassesRoot, previousItem);
}

// Another program has tied the extension to a type of its own since Add.
bool ExtensionTakenByOthers(const std::string& ext) {
  StoredValue current = ReadStoredValue(kClassesRoot, ExtensionItem(ext));
  std::string type;
  return current.exists && !(StoredText(current, &type) && NamesProgramTypeOf(type, ext));
}

}  // namespace

const char* ApplyAddAssociation(const std::string& ext, const std::string& program, const std::string& icon) {
  if (const char* refusal = RefusalFor(ext)) return refusal;
  bool ok = WriteKeepingPrevious(ExtensionItem(ext), ProgramTypeName(ext));
  // Without an icon the type keeps whatever DefaultIcon it already has.
  if (!icon.empty()) ok = WriteKeepingPrevious(DefaultIconItem(ext), icon) && ok;
  ok = WriteKeepingPrevious(OpenCommandItem(ext), OpenCommand(program, NamesExistingFile(program))) && ok;
  if (!ok) return messages::kAddFailed;
  TellShellAssociationsChanged();
  return messages::kAddSucceeded;
}

const char* ApplyRemoveAssociation(const std::string& ext) {
  if (const char* refusal = RefusalFor(ext)) return refusal;
  // Without a record Add never wrote here: whatever is there belongs to
  // someone else (the system's own txtfile, say) and stays as it is.
  if (!HasPreviousRecord(OpenCommandItem(ext)) && !HasPreviousRecord(DefaultIconItem(ext)) &&
      !HasPreviousRecord(ExtensionItem(ext))) {
    return messages::kRemoveSucceeded;
  }
  // From the deepest key up. A key goes only once it is empty, so keys that
  // hold values or subkeys of others stay.
  bool ok = PutBackPrevious(OpenCommandItem(ext), false);
  DeleteEmptyRegistryKey(kClassesRoot, OpenCommandItem(ext));
  DeleteEmptyRegistryKey(kClassesRoot, OpenKeyItem(ext));
  DeleteEmptyRegistryKey(kClassesRoot, ShellKeyItem(ext));
  ok = PutBackPrevious(DefaultIconItem(ext), false) && ok;
  DeleteEmptyRegistryKey(kClassesRoot, DefaultIconItem(ext));
  DeleteEmptyRegistryKey(kClassesRoot, ProgramTypeItem(ext));
  ok = PutBackPrevious(ExtensionItem(ext), ExtensionTakenByOthers(ext)) && ok;
  DeleteEmptyRegistryKey(kClassesRoot, ExtensionItem(ext));
  if (!ok) return messages::kRemoveFailed;
  TellShellAssociationsChanged();
  return messages::kRemoveSucceeded;
}

void AddAssociation(const std::string& ext, const std::string& program, const std::string& icon) {
  ShowInformation(ApplyAddAssociation(ext, program, icon));
}

void RemoveAssociation(const std::string& ext) { ShowInformation(ApplyRemoveAssociation(ext)); }
