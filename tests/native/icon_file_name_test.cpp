// Names of the icon files made for extensions: one per extension, never
// shared, and recognised again as ours.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "association/icon_file_name.h"

namespace {

TEST(IconFileName, Examples) {
  struct Case { std::string ext, name; } cases[] = {
      {"txt", "ext-txt.ico"},
      {"TXT", "ext-txt.ico"},  // the same key, so the same file
      {"tar.gz", "ext-tar_2egz.ico"},
      {"a b", "ext-a_20b.ico"},
      {"con", "ext-con.ico"},  // never a device name: the prefix comes first
      {"x_1", "ext-x_5f1.ico"},
      {"\xCE\xC4\xBC\xFE", "ext-_ce_c4_bc_fe.ico"},  // 文件
      // A trail byte that looks like an upper-case letter is not folded.
      {"\x81\x41", "ext-_81_41.ico"},
      {"\x81\x61", "ext-_81a.ico"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IconFileNameFor(c.ext), c.name) << c.ext;
    EXPECT_TRUE(IsIconFileName(c.name)) << c.name;
  }
}

TEST(IconFileName, DifferentExtensionsNeverShare) {
  // Extensions that escaping could confuse, and long ones that share their
  // beginning.
  const std::string long_a(200, 'a');
  const std::string cases[] = {"a_20b", "a b", "a_", "_", "a", "_61", long_a, long_a + "b", long_a + "c",
                               std::string(40, '\xB0') + "x", std::string(40, '\xB0') + "y", "\x81\x41", "\x81\x61"};
  std::set<std::string> names;
  for (const std::string& ext : cases) {
    const std::string name = IconFileNameFor(ext);
    EXPECT_TRUE(names.insert(name).second) << "shared name " << name;
    EXPECT_TRUE(IsIconFileName(name)) << name;
    EXPECT_LE(name.size(), 4 + kMaxEncodedLength + 4) << name;
  }
}

TEST(IconFileName, OtherNamesAreNotOurs) {
  const char* names[] = {"", "ext-.ico", "txt.ico", "ext-txt.png", "ext-txt.ico.part", "ext-a_2.ico",
                         "ext-a_zz.ico", "ext-A B.ico", "ext-~0123456789abcdef.ico", "ext-a~0123.ico",
                         "..\\ext-txt.ico", "ext-a-b.ico"};
  for (const char* name : names) EXPECT_FALSE(IsIconFileName(name)) << name;
  EXPECT_TRUE(IsIconFileName("EXT-TXT.ICO"));  // as a file system may hand it back
  EXPECT_TRUE(IsIconFileName(IconFileNameFor(std::string(300, 'q'))));
}

}  // namespace
