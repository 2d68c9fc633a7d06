#include "association/association.h"

#include <windows.h>

#include "association/association_layout.h"
#include "association/association_rules.h"
#include "association/kept_value.h"
#include "association/icon_source.h"
#include "association/made_icons.h"
#include "association/messages.h"
#include "association/our_traces.h"
#include "association/program_command.h"
#include "association/program_found.h"
#include "association/registry_item.h"
#include "association/shared_type.h"
#include "association/shell_notification.h"
#include "association/wide_text.h"
#include "association/windows_choice.h"
#include "text/ansi_text.h"

const char* ExtensionRefusal(const std::string& ext) {
  switch (CheckExtension(ext)) {
    case ExtensionCheck::kUsable: return nullptr;
    case ExtensionCheck::kEmpty: return messages::kExtensionEmpty;
    case ExtensionCheck::kLeadingDot: return messages::kExtensionLeadingDot;
    case ExtensionCheck::kNotText: return messages::kExtensionNotText;
    case ExtensionCheck::kForbiddenCharacter: return messages::kExtensionForbiddenCharacter;
    case ExtensionCheck::kTrailingSpaceOrDot: return messages::kExtensionTrailingSpaceOrDot;
    case ExtensionCheck::kTooLong: return messages::kExtensionTooLong;
    case ExtensionCheck::kExecutableType: return messages::kExecutableType;
  }
  return messages::kExtensionNotText;
}

namespace {

// A program text of blanks only would store an open command without a
// program: every double-click on such a file would fail.
bool NamesNoProgram(const std::string& program) { return program.find_first_not_of(" \t") == std::string::npos; }

// How many other extensions a shared type's note names.
constexpr size_t kSharedExtensionsNamed = 5;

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

void AddLine(std::string* message, const std::string& line) { *message += "\n" + line; }

// Whether the scope's DefaultIcon for ext names an icon file Add made.
bool NamesMadeIcon(const Scope& scope, const std::string& ext) {
  StoredValue value;
  std::wstring text;
  return ReadStoredValue(scope.key, DefaultIconItem(ext), &value) == ERROR_SUCCESS && StoredWideText(value, &text) &&
         NamesMadeIconFormOf(ext, text);
}

// The success text, and what keeps the association from working as the
// user expects, if anything does.
ActionResult AddedResult(const Scope& scope, const std::string& ext, const std::string& command,
                         const std::string& icon) {
  ActionResult result{ActionOutcome::kDone, messages::kAddSucceeded};
  std::string& message = result.message;
  if (scope.perUser) {
    AddLine(&message, messages::kPerUserNote);
  } else if (std::string tie = PerUserTypeOtherThanOurs(ext); !tie.empty()) {
    AddLine(&message, messages::PerUserTieNote(ext, tie));
  }
  if (std::string missing = MissingProgramOf(command); !missing.empty()) {
    AddLine(&message, messages::ProgramNotFoundNote(missing));
  }
  // A made icon file shows; only a file named as it is may not.
  if (!icon.empty() && !NamesMadeIcon(scope, ext) && !IsIconSource(icon)) {
    AddLine(&message, messages::IconNotShownNote(icon));
  }
  // For a per-user Add the machine's extensions that name the type follow
  // the user's type too.
  std::vector<HKEY> roots{scope.key};
  if (scope.perUser) roots.push_back(HKEY_CLASSES_ROOT);
  if (SharedType shared = ExtensionsSharingTypeOf(ext, roots, kSharedExtensionsNamed); !shared.extensions.empty()) {
    AddLine(&message, messages::SharedTypeNote(ProgramTypeName(ext), shared.extensions, shared.more));
  }
  const WindowsChoice choice = ReadWindowsChoice(ext);
  if (!choice.otherProgId.empty()) {
    AddLine(&message, messages::WindowsChoiceNote(ext, choice.otherProgId));
    result.windowsChoiceElsewhere = true;
  } else if (!choice.exists && OtherProgramsOfferedFor(ext)) {
    AddLine(&message, messages::WindowsMayAskNote(ext));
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
  if (const char* refusal = ExtensionRefusal(ext)) return {ActionOutcome::kRefused, refusal};
  if (NamesNoProgram(program)) return {ActionOutcome::kRefused, messages::kProgramEmpty};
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
  return AddedResult(scope, ext, command, icon);
}

ActionResult RemoveAssociationResult(const std::string& ext) {
  if (const char* refusal = ExtensionRefusal(ext)) return {ActionOutcome::kRefused, refusal};
  // Both scopes: an association may have gone to the user's classes once
  // and to the machine's another time. A scope without a trace of ours is
  // not touched: there is nothing of ours to put back, and a standard user
  // could not write the machine's classes anyway.
  RegistryKey userClasses;
  Scope userScope;
  const LONG opened = OpenUserScope(&userClasses, false, &userScope);
  // Classes that exist but cannot be opened may hold ours: that is a
  // failure, as it cannot be known.
  const bool userUnknown = opened != ERROR_SUCCESS && opened != ERROR_FILE_NOT_FOUND;
  const bool userHasOurs = opened == ERROR_SUCCESS && HoldsTracesOfOurs(userScope, ext);
  RegistryKey machineClasses;
  Scope machineScope;
  const bool machineUnknown = OpenMachineScope(&machineClasses, false, &machineScope) != ERROR_SUCCESS;
  const bool machineHasOurs = !machineUnknown && HoldsTracesOfOurs(machineScope, ext);
  if (!userUnknown && !machineUnknown && !userHasOurs && !machineHasOurs) {
    return {ActionOutcome::kDone, messages::NothingOfOursNote(ext)};
  }
  bool changed = false;
  const bool userOk = !userUnknown && (!userHasOurs || RemoveIn(userScope, ext, &changed));
  const bool machineOk = !machineUnknown && (!machineHasOurs || RemoveIn(machineScope, ext, &changed));
  if (changed) TellShellAssociationsChanged();
  if (userHasOurs && userOk && !machineOk) return {ActionOutcome::kFailed, messages::kRemoveMachinePartRefused};
  if (!userOk || !machineOk) return {ActionOutcome::kFailed, messages::kRemoveFailed};
  return {ActionOutcome::kDone, messages::kRemoveSucceeded};
}
