#include "association/our_traces.h"

#include "association/association_layout.h"
#include "association/association_rules.h"
#include "association/item_path.h"
#include "association/made_icon_record.h"
#include "association/previous_value.h"
#include "association/read_only_key.h"
#include "association/wide_text.h"

namespace {

// The class Add gives a key in the very call that creates it: a key of that
// class is ours even where Add was cut off before it could mark it.
bool HasOurClass(const ReadOnlyKey& key) {
  if (!key.open()) return false;
  char keyClass[sizeof kCreatedKeyClass + 1] = {};
  DWORD classLength = sizeof keyClass;
  return RegQueryInfoKeyA(key.get(), keyClass, &classLength, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         std::string(keyClass, classLength) == kCreatedKeyClass;
}

}  // namespace

bool HoldsTracesOfOurs(const Scope& scope, const std::string& ext) {
  for (const std::string& item : {OpenWithProgidsItem(ext), OpenCommandItem(ext), DefaultIconItem(ext), ExtensionItem(ext)}) {
    const ItemPath path = SplitItemPath(item);
    Record record;
    // A value planted under the record's name is not ours, as Remove sees it.
    if (ParseRecord(ReadOnlyKey(scope.key, path.key).Value(WideFromAnsi(PreviousValueName(path.valueName))), &record))
      return true;
  }
  for (const std::string& key : AssociationKeysDeepestFirst(ext)) {
    const ReadOnlyKey opened(scope.key, key);
    if (IsCreatedKeyMarker(opened.Value(WideFromAnsi(kCreatedKeyValueName))) || HasOurClass(opened)) return true;
  }
  // Icon files Add made and could not delete yet stay recorded beside
  // DefaultIcon, also after every value was put back.
  std::vector<MadeIconEntry> made;
  if (ParseMadeIcons(ReadOnlyKey(scope.key, SplitItemPath(DefaultIconItem(ext)).key)
                         .Value(WideFromAnsi(kMadeIconsValueName)),
                     &made)) {
    return true;
  }
  return false;
}
