// The keys of an association that Add may create, and the order in which
// Remove may delete them.
#include <gtest/gtest.h>

#include <algorithm>

#include "association/association_layout.h"

namespace {

TEST(KeyLevels, EachParentThenTheKey) {
  struct Case { std::string path; std::vector<std::string> levels; } cases[] = {
      {"", {}},
      {".txt", {".txt"}},
      {"txtfile\\shell\\open", {"txtfile", "txtfile\\shell", "txtfile\\shell\\open"}},
      // 0x95 0x5C is one character whose second byte is a backslash.
      {"a\x95\x5C" "file\\DefaultIcon", {"a\x95\x5C" "file", "a\x95\x5C" "file\\DefaultIcon"}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyLevels(c.path), c.levels) << c.path;
}

TEST(AssociationKeysDeepestFirst, EveryKeyOnceAndAfterItsSubkeys) {
  std::vector<std::string> keys = AssociationKeysDeepestFirst("txt");
  std::vector<std::string> expected = {".txt\\OpenWithProgids", ".txt", "txtfile\\shell\\open\\command",
                                       "txtfile\\shell\\open", "txtfile\\shell", "txtfile\\DefaultIcon", "txtfile"};
  std::vector<std::string> sortedKeys = keys, sortedExpected = expected;
  std::sort(sortedKeys.begin(), sortedKeys.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(sortedKeys, sortedExpected);
  for (size_t i = 0; i < keys.size(); ++i) {
    for (size_t j = i + 1; j < keys.size(); ++j) {
      EXPECT_NE(keys[j].rfind(keys[i] + "\\", 0), 0u) << keys[j] << " is a subkey of " << keys[i] << " but comes after it";
    }
  }
}

}  // namespace
