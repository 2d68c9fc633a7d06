/*
 * Builds the Open With item text and lists every registry key an association occupies. KeyLevels
 * expands each item's key path into its parents, and AssociationKeysDeepestFirst gathers those
 * levels once each, then orders them by depth.
 */
#include "association/association_layout.h"

#include <algorithm>

#include "association/association_rules.h"
#include "association/item_path.h"

std::string OpenWithProgidsItem(std::string_view ext) {
  std::string item = "." + std::string(ext) + "\\OpenWithProgids\\";
  return item + ProgramTypeName(ext);
}

std::vector<std::string> KeyLevels(std::string_view keyPath) {
  std::vector<std::string> levels;
  // Collects the path and then each parent, innermost first, until nothing is left; the reverse
  // puts the outermost first.
  for (std::string path(keyPath); !path.empty(); path = SplitItemPath(path).key) levels.push_back(path);
  std::reverse(levels.begin(), levels.end());
  return levels;
}

std::vector<std::string> AssociationKeysDeepestFirst(std::string_view ext) {
  std::vector<std::string> keys;
  for (const std::string& item : {OpenWithProgidsItem(ext), ExtensionItem(ext), OpenCommandItem(ext), DefaultIconItem(ext)}) {
    for (const std::string& level : KeyLevels(SplitItemPath(item).key)) {
      // A shared parent such as ".ext" (under both the extension and Open With items) is kept
      // once.
      if (std::find(keys.begin(), keys.end(), level) == keys.end()) keys.push_back(level);
    }
  }
  // Deeper keys first: a key can go only once its subkeys have gone.
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    // Depth is the count of levels; "extfile\shell\open\command" has four.
    return KeyLevels(a).size() > KeyLevels(b).size();
  });
  return keys;
}
