#include "association/association.h"

#include <windows.h>

#include "association/association_layout.h"
#include "association/association_rules.h"
#include "association/kept_value.h"
#include "association/made_icons.h"
#include "association/messages.h"
#include "association/program_command.h"
#include "association/registry_item.h"
#include "association/shell_notification.h"
#include "association/wide_text.h"
#include "association/windows_choice.h"
#include "text/ansi_text.h"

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

// The Open With entry: the type's name as a value with no data.
const StoredValue kOpenWithEntry{true, kRegNone, ""};

// Writes the association's values in one scope: the extension's type, the
// icon, the open command, then the Open With entry. Stops at the first
// failure and returns its error; what was done until then is on undo.
// *unsafeFolder: the icons folder that stopped the Add, when one did.
LONG AddIn(const Scope& scope, const std::string& ext, const std::string& command, const std::string& icon,
           UndoLog* undo, std::string* unsafeFolder) {
  LONG result = WriteKeepingPrevious(
      scope, {ExtensionItem(ext), AnsiTextValue(ProgramTypeName(ext)), Sameness::kProgramType}, undo);
  if (result != ERROR_SUCCESS) return result;
  // The icon the type shows, decided here for this scope. Without an icon
  // the type keeps whatever DefaultIcon it already has.
  if (!icon.empty()) {
    // The shell shows only icon files as a type's icon: a picture gets one
    // made in this scope's folder, recorded before DefaultIcon names it. A
    // folder that cannot be written fails the Add (not a refusal that the
    // user's classes could mend); a refused record does, like any refused
    // write.
    StoredValue defaultIcon;
    result = IconForType(scope, ext, icon, undo, &defaultIcon, unsafeFolder);
    if (result != ERROR_SUCCESS) return result;
    result = WriteKeepingPrevious(scope, {DefaultIconItem(ext), defaultIcon, Sameness::kBytes}, undo);
    if (result != ERROR_SUCCESS) return result;
  }
  result = WriteKeepingPrevious(scope, {OpenCommandItem(ext), AnsiTextValue(command), Sameness::kBytes}, undo);
  if (result != ERROR_SUCCESS) return result;
  return WriteKeepingPrevious(scope, {OpenWithProgidsItem(ext), kOpenWithEntry, Sameness::kBytes}, undo);
}

// The success text, and what keeps the association from taking effect for
// this user, if anything does.
ActionResult AddedResult(const Scope& scope, const std::string& ext) {
  ActionResult result{ActionOutcome::kDone, messages::kAddSucceeded};
  std::string& message = result.message;
  if (scope.perUser) {
    message += "\n";
    message += messages::kPerUserNote;
  } else if (std::string tie = PerUserTypeOtherThanOurs(ext); !tie.empty()) {
    message += "\n" + messages::PerUserTieNote(ext, tie);
  }
  if (std::string choice = WindowsChoiceOtherThanOurs(ext); !choice.empty()) {
    message += "\n" + messages::WindowsChoiceNote(ext, choice);
    result.windowsChoiceElsewhere = true;
  }
  return result;
}

// Undoes what the records of one scope say, each item on its own, then
// deletes the keys Add created there that hold nothing else. False when a
// step failed; the others are done all the same.
bool RemoveIn(const Scope& scope, const std::string& ext, bool* changed) {
  const struct {
    std::string item;
    Sameness sameness;
  } items[] = {
      {OpenWithProgidsItem(ext), Sameness::kBytes},
      {OpenCommandItem(ext), Sameness::kBytes},
      {DefaultIconItem(ext), Sameness::kBytes},
      {ExtensionItem(ext), Sameness::kProgramType},
  };
  bool ok = true;
  for (const auto& kept : items) ok = PutBackPrevious(scope, kept.item, kept.sameness, changed) == ERROR_SUCCESS && ok;
  // Made icon files go once DefaultIcon is back to what it was; while a
  // value could not be put back, DefaultIcon may still name one, so the
  // files and their record stay for the retry.
  ok = ok && TidyMadeIcons(scope, ext, true, changed);
  // While every step so far went well, a key Add created that still holds
  // things holds someone else's: it keeps them and loses only the marker.
  // After a failure it may hold what a retry will take away: it stays marked.
  for (const std::string& key : AssociationKeysDeepestFirst(ext)) {
    bool deleted = false;
    ok = DeleteMarkedKey(scope.key, key, KeyRule::kMarkedOnly, ok, &deleted) == ERROR_SUCCESS && ok;
    *changed = *changed || deleted;
  }
  return ok;
}

}  // namespace

ActionResult AddAssociationResult(const std::string& ext, const std::string& program, const std::string& icon) {
  if (const char* refusal = RefusalFor(ext)) return {ActionOutcome::kRefused, refusal};
  std::string command;
  if (const char* refusal = BuildOpenCommand(program, &command)) return {ActionOutcome::kRefused, refusal};
  UndoLog undo;
  Scope scope;
  std::string unsafeFolder;
  RegistryKey machineClasses;
  LONG result = OpenMachineScope(&machineClasses, true, &scope);
  if (result == ERROR_SUCCESS) result = AddIn(scope, ext, command, icon, &undo, &unsafeFolder);
  RegistryKey userClasses;
  bool undone = true;
  if (result == ERROR_ACCESS_DENIED) {
    undone = undo.Rollback();
    // The machine's classes are closed to this user: the whole association
    // goes to the user's own classes, none of it (nor any icon file) stays
    // in the machine's. What could not be undone there stays recorded for
    // Remove, and this Add fails rather than leave the association in two
    // places.
    if (undone) {
      result = OpenUserScope(&userClasses, true, &scope);
      if (result == ERROR_SUCCESS) result = AddIn(scope, ext, command, icon, &undo, &unsafeFolder);
    }
  }
  if (result != ERROR_SUCCESS) {
    // All or nothing: what was written is undone. A step that failed leaves
    // its value with the record Remove needs; only then has something
    // changed that the shell should know of.
    undone = undo.Rollback() && undone;
    if (!undone) {
      TellShellAssociationsChanged();
      return {ActionOutcome::kFailed, messages::AddFailedUndoUnfinished()};
    }
    if (!unsafeFolder.empty()) return {ActionOutcome::kFailed, messages::UnsafeIconFolder(unsafeFolder)};
    return {ActionOutcome::kFailed, messages::kAddFailed};
  }
  undo.Keep();
  // The made file DefaultIcon named before goes now that nothing names it;
  // one that cannot go yet stays recorded for a later Remove.
  bool tidied = false;
  TidyMadeIcons(scope, ext, false, &tidied);
  TellShellAssociationsChanged();
  return AddedResult(scope, ext);
}

ActionResult RemoveAssociationResult(const std::string& ext) {
  if (const char* refusal = RefusalFor(ext)) return {ActionOutcome::kRefused, refusal};
  // Both scopes: an association may have gone to the user's classes once
  // and to the machine's another time.
  bool changed = false;
  bool ok = true;
  RegistryKey userClasses;
  Scope userScope;
  LONG opened = OpenUserScope(&userClasses, false, &userScope);
  if (opened == ERROR_SUCCESS) {
    ok = RemoveIn(userScope, ext, &changed);
  } else if (opened != ERROR_FILE_NOT_FOUND) {
    ok = false;  // what is there cannot be known
  }
  RegistryKey machineClasses;
  Scope machineScope;
  opened = OpenMachineScope(&machineClasses, false, &machineScope);
  if (opened == ERROR_SUCCESS) {
    ok = RemoveIn(machineScope, ext, &changed) && ok;
  } else {
    ok = false;
  }
  if (changed) TellShellAssociationsChanged();
  if (!ok) return {ActionOutcome::kFailed, messages::kRemoveFailed};
  return {ActionOutcome::kDone, messages::kRemoveSucceeded};
}
