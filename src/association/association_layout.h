// The keys and items of one association beyond those of association_rules.h:
// the Open With entry, and the keys Add may create, as plain functions over
// texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// "." ext "\OpenWithProgids\" ext "file": the type offered in Open With.
std::string OpenWithProgidsItem(std::string_view ext);

// The key path and each of its parents, the outermost first:
// "a\b\c" gives "a", "a\b", "a\b\c". Splits where SplitItemPath would.
std::vector<std::string> KeyLevels(std::string_view keyPath);

// Every key of the association, each after its subkeys: the order in which
// the keys that Add created can be deleted.
std::vector<std::string> AssociationKeysDeepestFirst(std::string_view ext);
