#include "association/our_traces.h"

#include "association/association_layout.h"
#include "association/association_rules.h"
#include "association/item_path.h"
#include "association/previous_value.h"
#include "association/read_only_key.h"
#include "association/wide_text.h"

bool HoldsTracesOfOurs(const Scope& scope, const std::string& ext) {
  for (const std::string& item : {OpenWithProgidsItem(ext), OpenCommandItem(ext), DefaultIconItem(ext), ExtensionItem(ext)}) {
    const ItemPath path = SplitItemPath(item);
    Record record;
    // A value planted under the record's name is not ours, as Remove sees it.
    if (ParseRecord(ReadOnlyKey(scope.key, path.key).Value(WideFromAnsi(PreviousValueName(path.valueName))), &record))
      return true;
  }
  for (const std::string& key : AssociationKeysDeepestFirst(ext)) {
    if (IsCreatedKeyMarker(ReadOnlyKey(scope.key, key).Value(WideFromAnsi(kCreatedKeyValueName)))) return true;
  }
  return false;
}
