#include "association/kept_value.h"

#include "association/association_layout.h"
#include "association/item_path.h"
#include "association/registry_item.h"
#include "association/wide_text.h"

namespace {

std::string RecordItemFor(const std::string& item) {
  ItemPath path = SplitItemPath(item);
  return path.key + "\\" + PreviousValueName(path.valueName);
}

bool StillAsWritten(const StoredValue& current, const StoredValue& written, Sameness sameness) {
  return current == written || (sameness == Sameness::kProgramType && NameSameProgramType(current, written));
}

// Makes the item hold value again: writes it, or deletes the item when the
// value did not exist.
LONG Restore(HKEY base, const std::string& item, const StoredValue& value) {
  return value.exists ? WriteStoredValue(base, item, value) : DeleteRegistryValue(base, item);
}

}  // namespace

LONG WriteKeepingPrevious(const Scope& scope, const KeptItem& kept, UndoLog* undo) {
  const HKEY base = scope.key;
  for (const std::string& key : KeyLevels(SplitItemPath(kept.item).key)) {
    bool created = false;
    LONG result = CreateMarkedKey(base, key, &created);
    if (created) {
      undo->Push([base, key] {
        bool deleted = false;
        return DeleteMarkedKey(base, key, KeyRule::kMarkedOrEmpty, false, &deleted);
      });
    }
    if (result != ERROR_SUCCESS) return result;
  }

  const std::string& item = kept.item;
  const std::string recordItem = RecordItemFor(kept.item);
  StoredValue current, recordValue;
  if (LONG read = ReadStoredValue(base, item, &current)) return read;
  if (LONG read = ReadStoredValue(base, recordItem, &recordValue)) return read;
  Record earlier, next;
  const bool hasEarlier = ParseRecord(recordValue, &earlier);
  const bool still = hasEarlier && StillAsWritten(current, earlier.written, kept.sameness);
  if (RecordBeforeWrite(current, hasEarlier ? &earlier : nullptr, still, kept.written, &next)) {
    if (LONG written = WriteStoredValue(base, recordItem, RecordValue(next))) return written;
    undo->Push([base, recordItem, recordValue] { return Restore(base, recordItem, recordValue); });
  }
  if (LONG written = WriteStoredValue(base, item, kept.written)) return written;
  undo->Push([base, item, current] { return Restore(base, item, current); });
  return ERROR_SUCCESS;
}

LONG PutBackPrevious(const Scope& scope, const std::string& item, Sameness sameness, bool* changed) {
  const HKEY base = scope.key;
  const std::string recordItem = RecordItemFor(item);
  StoredValue recordValue, current;
  if (LONG read = ReadStoredValue(base, recordItem, &recordValue)) return read;
  Record record;
  if (!ParseRecord(recordValue, &record)) return ERROR_SUCCESS;  // nothing of ours, or not trusted
  if (LONG read = ReadStoredValue(base, item, &current)) return read;
  LONG result = ERROR_SUCCESS;
  switch (RestoreStepFor(&record, StillAsWritten(current, record.written, sameness))) {
    case RestoreStep::kLeave:
    case RestoreStep::kForgetRecord:
      break;
    case RestoreStep::kPutBack:
    case RestoreStep::kDeleteValue:
      result = Restore(base, item, record.previous);
      *changed = *changed || (result == ERROR_SUCCESS && current != record.previous);
      break;
  }
  if (result != ERROR_SUCCESS) return result;
  return DeleteRegistryValue(base, recordItem);
}
