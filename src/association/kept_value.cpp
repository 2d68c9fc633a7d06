#include "association/kept_value.h"

#include <vector>

#include "association/association_layout.h"
#include "association/item_path.h"
#include "association/registry_item.h"
#include "association/registry_key.h"
#include "association/wide_text.h"

namespace {

std::string RecordItemFor(const std::string& item) {
  ItemPath path = SplitItemPath(item);
  return path.key + "\\" + PreviousValueName(path.valueName);
}

bool Same(const StoredValue& current, const StoredValue& written, Sameness sameness) {
  return current == written || (sameness == Sameness::kProgramType && NameSameProgramType(current, written));
}

// The value holds what the record says an Add of ours wrote.
bool StillAsWritten(const StoredValue& current, const Record& record, Sameness sameness) {
  return Same(current, record.written, sameness) ||
         (record.alsoWritten.exists && Same(current, record.alsoWritten, sameness));
}

// Makes the item hold value again: writes it, or deletes the item when the
// value did not exist.
LONG Restore(HKEY base, const std::string& item, const StoredValue& value) {
  return value.exists ? WriteStoredValue(base, item, value) : DeleteRegistryValue(base, item);
}

}  // namespace

// Opens the item's key for reading and writing values. A missing key is
// created with its missing parents, each key this makes marked as Add's and
// its deletion pushed on undo. An existing key is opened in one call: its
// parents exist too, so there is nothing to create or mark.
LONG OpenOrCreateItemKey(HKEY base, const std::string& keyPath, RegistryKey* key, UndoLog* undo) {
  LONG opened = key->Open(base, keyPath.c_str(), KEY_QUERY_VALUE | KEY_SET_VALUE);
  if (opened != ERROR_FILE_NOT_FOUND || !undo) return opened;
  const std::vector<std::string> levels = KeyLevels(keyPath);
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string& level = levels[i];
    bool created = false;
    LONG result = CreateMarkedKey(base, level, &created, i + 1 == levels.size() ? key : nullptr);
    if (created) {
      undo->Push([base, level] {
        bool deleted = false;
        return DeleteMarkedKey(base, level, KeyRule::kMarkedOrEmpty, false, &deleted);
      });
    }
    if (result != ERROR_SUCCESS) return result;
  }
  return ERROR_SUCCESS;
}

// The item's key is opened once; the value and its record beside it are read
// and written through that one handle (each registry call is a round trip to
// the registry's keeper, and Add makes many of them).
LONG WriteKeepingPrevious(const Scope& scope, const KeptItem& kept, UndoLog* undo) {
  const HKEY base = scope.key;
  const ItemPath path = SplitItemPath(kept.item);
  RegistryKey key;
  if (LONG opened = OpenOrCreateItemKey(base, path.key, &key, undo)) return opened;

  const std::string& item = kept.item;
  const std::string recordItem = RecordItemFor(kept.item);
  const std::string recordName = PreviousValueName(path.valueName);
  StoredValue current, recordValue;
  if (LONG read = QueryStoredValue(key.get(), path.valueName, &current)) return read;
  if (LONG read = QueryStoredValue(key.get(), recordName, &recordValue)) return read;
  Record earlier, next;
  const bool hasEarlier = ParseRecord(recordValue, &earlier);
  const bool still = hasEarlier && StillAsWritten(current, earlier, kept.sameness);
  // The record goes first and names every value of ours the item may hold
  // until Add ends: the one there now (when an earlier Add wrote it) and the
  // one about to be written. So wherever Add stops, even with the process
  // ended, the value is either what was there before, or a value the record
  // knows as ours next to what to put back; and whatever rollback leaves
  // when it stops half-way is one of those two states as well.
  const bool recorded = RecordBeforeWrite(current, hasEarlier ? &earlier : nullptr, still, kept.written, &next);
  if (recorded) {
    if (LONG written = SetStoredValue(key.get(), recordName, RecordValue(next))) return written;
  }
  if (LONG written = SetStoredValue(key.get(), path.valueName, kept.written)) {
    if (recorded) undo->Push([base, recordItem, recordValue] { return Restore(base, recordItem, recordValue); });
    return written;
  }
  // One step for both, the value first: a value that cannot be put back
  // keeps the record that a later Remove needs to put it back.
  undo->Push([base, item, current, recorded, recordItem, recordValue] {
    if (LONG restored = Restore(base, item, current)) return restored;
    return recorded ? Restore(base, recordItem, recordValue) : LONG{ERROR_SUCCESS};
  });
  // The record keeps naming the earlier value after this one is in place:
  // an undo that puts the earlier value back and then fails to put the
  // earlier record back leaves the value still known as ours.
  return ERROR_SUCCESS;
}

LONG PutBackPrevious(const Scope& scope, const std::string& item, Sameness sameness, bool* changed) {
  const ItemPath path = SplitItemPath(item);
  RegistryKey key;
  LONG opened = key.Open(scope.key, path.key.c_str(), KEY_QUERY_VALUE | KEY_SET_VALUE);
  // A key this user may only read holds nothing of ours to put back as long
  // as it holds no record: that is no failure.
  const bool writable = opened != ERROR_ACCESS_DENIED;
  if (!writable) opened = key.Open(scope.key, path.key.c_str(), KEY_QUERY_VALUE);
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (opened != ERROR_SUCCESS) return opened;
  const std::string recordName = PreviousValueName(path.valueName);
  StoredValue recordValue, current;
  if (LONG read = QueryStoredValue(key.get(), recordName, &recordValue)) return read;
  Record record;
  if (!ParseRecord(recordValue, &record)) return ERROR_SUCCESS;  // nothing of ours, or not trusted
  if (!writable) return ERROR_ACCESS_DENIED;
  if (LONG read = QueryStoredValue(key.get(), path.valueName, &current)) return read;
  LONG result = ERROR_SUCCESS;
  switch (RestoreStepFor(&record, StillAsWritten(current, record, sameness))) {
    case RestoreStep::kLeave:
    case RestoreStep::kForgetRecord:
      break;
    case RestoreStep::kPutBack:
    case RestoreStep::kDeleteValue:
      result = record.previous.exists ? SetStoredValue(key.get(), path.valueName, record.previous)
                                      : DeleteStoredValue(key.get(), path.valueName);
      *changed = *changed || (result == ERROR_SUCCESS && current != record.previous);
      break;
  }
  if (result != ERROR_SUCCESS) return result;
  return DeleteStoredValue(key.get(), recordName);
}
