#include "association/association.h"

#include <windows.h>

#include "association/association_rules.h"
#include "association/icon_file.h"
#include "association/messages.h"
#include "association/program_command.h"
#include "association/registry_item.h"
#include "association/shell_notification.h"
#include "text/ansi_text.h"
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

// Lets Explorer refresh its icons and verbs without a log-off.
void TellShellAssociationsChanged() { NotifyShellAssociationsChanged(); }

// Writes value over the default-value item after leaving the record of what
// was there (previous_value.h). When the record cannot be left, nothing is
// written: the value it would replace would be lost.
bool WriteKeepingPrevious(const std::string& item, const std::string& value) {
  std::string previousItem = PreviousItem(item);
  StoredValue current, kept;
  if (!ReadStoredValueOrFail(kClassesRoot, item, &current) ||
      !ReadStoredValueOrFail(kClassesRoot, previousItem, &kept)) {
    return false;  // what is there is not known, so it cannot be kept
  }
  StoredValue record = RecordBeforeWrite(current, kept, StoredValue::Text(value));
  if (record.exists && !WriteStoredValue(kClassesRoot, previousItem, record)) return false;
  return WriteRegistryItem(kClassesRoot, item, value);
}

// Whether the item has a record, in *has; false when that cannot be read.
bool HasPreviousRecord(const std::string& item, bool* has) {
  StoredValue record;
  if (!ReadStoredValueOrFail(kClassesRoot, PreviousItem(item), &record)) return false;
  *has = record.exists;
  return true;
}

// Another program has tied the extension to a type of its own since Add.
// False when the extension's value cannot be read.
bool ExtensionTakenByOthers(const std::string& ext, bool* taken) {
  StoredValue current;
  if (!ReadStoredValueOrFail(kClassesRoot, ExtensionItem(ext), &current)) return false;
  std::string type;
  *taken = current.exists && !(StoredText(current, &type) && NamesProgramTypeOf(type, ext));
  return true;
}

// Puts back what Add replaced in the default-value item, as its record says.
// The record goes last, so a failed step can be retried. False when a
// registry call failed.
bool PutBackPrevious(const std::string& item, bool takenByOthers) {
  std::string previousItem = PreviousItem(item);
  StoredValue record;
  if (!ReadStoredValueOrFail(kClassesRoot, previousItem, &record)) return false;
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

// The extension's value as its record says, unless it cannot be told whether
// another program has taken it since.
bool PutBackExtension(const std::string& ext) {
  bool taken = false;
  return ExtensionTakenByOthers(ext, &taken) && PutBackPrevious(ExtensionItem(ext), taken);
}

// From the deepest key up, those keys of the association that hold nothing
// (no value, no subkey); keys that hold values or subkeys of others stay.
// Also when no record is left, so that a retry after a Remove that failed
// half-way takes away the keys it left empty.
bool DeleteEmptyKeys(const std::string& ext) {
  bool ok = DeleteEmptyRegistryKey(kClassesRoot, OpenCommandItem(ext));
  ok = DeleteEmptyRegistryKey(kClassesRoot, OpenKeyItem(ext)) && ok;
  ok = DeleteEmptyRegistryKey(kClassesRoot, ShellKeyItem(ext)) && ok;
  ok = DeleteEmptyRegistryKey(kClassesRoot, DefaultIconItem(ext)) && ok;
  ok = DeleteEmptyRegistryKey(kClassesRoot, ProgramTypeItem(ext)) && ok;
  return DeleteEmptyRegistryKey(kClassesRoot, ExtensionItem(ext)) && ok;
}

// The icon file made for ext that the type's DefaultIcon names now, or empty.
std::string MadeIconNamed(const std::string& ext) {
  std::string value;
  return ReadRegistryItem(kClassesRoot, DefaultIconItem(ext), &value) && IsMadeIconFileOf(ext, value) ? value : "";
}

// A made icon file goes once DefaultIcon no longer names it.
void DeleteIconNoLongerNamed(const std::string& ext, const std::string& made) {
  if (!made.empty() && !text::EqualsIgnoringAsciiCase(MadeIconNamed(ext), made)) DeleteMadeIconFile(made);
}

}  // namespace

const char* ApplyAddAssociation(const std::string& ext, const std::string& program, const std::string& icon) {
  if (const char* refusal = RefusalFor(ext)) return refusal;
  std::string command;
  if (const char* refusal = BuildOpenCommand(program, &command)) return refusal;
  // The shell shows only icon files as a type's icon: a picture gets one made
  // first, and when that cannot be written nothing is written at all.
  std::string defaultIcon;
  if (!icon.empty() && !IconForType(ext, icon, IconScope::kMachine, &defaultIcon)) return messages::kAddFailed;
  const std::string madeBefore = MadeIconNamed(ext);
  bool ok = WriteKeepingPrevious(ExtensionItem(ext), ProgramTypeName(ext));
  // Without an icon the type keeps whatever DefaultIcon it already has.
  if (!icon.empty()) ok = WriteKeepingPrevious(DefaultIconItem(ext), defaultIcon) && ok;
  ok = WriteKeepingPrevious(OpenCommandItem(ext), command) && ok;
  DeleteIconNoLongerNamed(ext, madeBefore);
  if (defaultIcon != icon) DeleteIconNoLongerNamed(ext, defaultIcon);
  if (!ok) return messages::kAddFailed;
  TellShellAssociationsChanged();
  return messages::kAddSucceeded;
}

const char* ApplyRemoveAssociation(const std::string& ext) {
  if (const char* refusal = RefusalFor(ext)) return refusal;
  // Without a record Add never wrote here: whatever is there belongs to
  // someone else (the system's own txtfile, say) and stays as it is; only
  // keys that hold nothing at all go.
  bool command = false, icon = false, extension = false;
  if (!HasPreviousRecord(OpenCommandItem(ext), &command) || !HasPreviousRecord(DefaultIconItem(ext), &icon) ||
      !HasPreviousRecord(ExtensionItem(ext), &extension)) {
    return messages::kRemoveFailed;
  }
  const std::string madeIcon = MadeIconNamed(ext);
  bool ok = true;
  if (command || icon || extension) {
    ok = PutBackPrevious(OpenCommandItem(ext), false);
    ok = PutBackPrevious(DefaultIconItem(ext), false) && ok;
    ok = PutBackExtension(ext) && ok;
  }
  ok = DeleteEmptyKeys(ext) && ok;
  DeleteIconNoLongerNamed(ext, madeIcon);
  if (!ok) return messages::kRemoveFailed;
  TellShellAssociationsChanged();
  return messages::kRemoveSucceeded;
}

void AddAssociation(const std::string& ext, const std::string& program, const std::string& icon) {
  ShowInformation(ApplyAddAssociation(ext, program, icon));
}

void RemoveAssociation(const std::string& ext) { ShowInformation(ApplyRemoveAssociation(ext)); }
