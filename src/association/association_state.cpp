#include "association/association_state.h"

#include "association/association_rules.h"
#include "association/item_path.h"
#include "association/kept_value.h"
#include "association/previous_value.h"
#include "association/registry_item.h"
#include "association/registry_key.h"
#include "association/scope.h"
#include "association/wide_text.h"
#include "association/windows_choice.h"

namespace {

// The machine's own classes, opened by their full name: on Windows
// HKEY_CLASSES_ROOT is the merged view, in which the user's values would
// pass for the machine's.
constexpr char kMachineClassesPath[] = "Software\\Classes";

// A missing key is no failure: the scope then holds nothing.
LONG OpenForReading(HKEY root, RegistryKey* key, bool* open) {
  LONG result = key->Open(root, kMachineClassesPath, KEY_READ);
  *open = result == ERROR_SUCCESS;
  return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

LONG ReadItem(HKEY base, const std::string& item, Sameness sameness, ItemState* state) {
  *state = ItemState{};
  if (!base) return ERROR_SUCCESS;
  StoredValue value, recordValue;
  if (LONG read = ReadStoredValue(base, item, &value)) return read;
  if (!value.exists) return ERROR_SUCCESS;
  state->exists = true;
  StoredWideText(value, &state->text);
  const ItemPath path = SplitItemPath(item);
  if (LONG read = ReadStoredValue(base, path.key + "\\" + PreviousValueName(path.valueName), &recordValue)) return read;
  Record record;
  state->ours = ParseRecord(recordValue, &record) &&
                (value == record.written ||
                 (sameness == Sameness::kProgramType && NameSameProgramType(value, record.written)));
  return ERROR_SUCCESS;
}

LONG ReadLayered(HKEY user, HKEY machine, const std::string& item, Sameness sameness, LayeredItem* layered) {
  if (LONG read = ReadItem(user, item, sameness, &layered->user)) return read;
  return ReadItem(machine, item, sameness, &layered->machine);
}

}  // namespace

LONG ReadAssociationState(const std::string& ext, AssociationState* state) {
  *state = AssociationState{};
  RegistryKey userKey, machineKey;
  bool userOpen = false, machineOpen = false;
  if (LONG opened = OpenForReading(HKEY_CURRENT_USER, &userKey, &userOpen)) return opened;
  if (LONG opened = OpenForReading(HKEY_LOCAL_MACHINE, &machineKey, &machineOpen)) return opened;
  const HKEY user = userOpen ? userKey.get() : nullptr;
  const HKEY machine = machineOpen ? machineKey.get() : nullptr;
  if (LONG read = ReadLayered(user, machine, ExtensionItem(ext), Sameness::kProgramType, &state->type)) return read;
  state->typeName = state->type.effective().text;
  if (state->present()) {
    // The type's own keys, looked up as the shell does: the user's first.
    // A type name outside the ANSI code page is not found (it reads as not there).
    const std::string type = AnsiFromWide(state->typeName);
    if (LONG read = ReadLayered(user, machine, type + "\\shell\\open\\command\\", Sameness::kBytes, &state->command))
      return read;
    if (LONG read = ReadLayered(user, machine, type + "\\DefaultIcon\\", Sameness::kBytes, &state->icon)) return read;
  }
  state->windowsChoice = WindowsChoiceOtherThanOurs(ext);
  return ERROR_SUCCESS;
}
