// Names of the icon files made for extensions, and the record of the files
// Add made: a name per extension and content, never shared, and a record
// that trusts nothing but its own exact form.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "association/icon_file_name.h"
#include "association/made_icon_record.h"

namespace {

// A 16-character lower-case hex tag; with 15 characters or a non-hex letter a name is not
// recognised.
const std::string kTag = "0123456789abcdef";

// In these cases lower-case letters and digits stay, upper-case ASCII folds to lower case, and
// every other byte, '_' included, becomes '_' plus two lower-case hex digits, so '.' gives _2e;
// attempt 0 adds no suffix.
TEST(IconFileName, Examples) {
  struct Case { std::string ext; int attempt; std::string name; } cases[] = {
      {"txt", 0, "ext-txt-0123456789abcdef.ico"},
      {"TXT", 0, "ext-txt-0123456789abcdef.ico"},  // the same key, so the same name
      {"txt", 1, "ext-txt-0123456789abcdef-1.ico"},
      {"txt", 99, "ext-txt-0123456789abcdef-99.ico"},
      {"tar.gz", 0, "ext-tar_2egz-0123456789abcdef.ico"},
      {"a b", 0, "ext-a_20b-0123456789abcdef.ico"},
      {"a-b", 0, "ext-a_2db-0123456789abcdef.ico"},  // the dash before the tag stays the only one
      {"con", 0, "ext-con-0123456789abcdef.ico"},  // never a device name: the prefix comes first
      {"x_1", 0, "ext-x_5f1-0123456789abcdef.ico"},
      {"\xCE\xC4\xBC\xFE", 0, "ext-_ce_c4_bc_fe-0123456789abcdef.ico"},  // 文件
      // A trail byte that looks like an upper-case letter is not folded.
      {"\x81\x41", 0, "ext-_81_41-0123456789abcdef.ico"},
      {"\x81\x61", 0, "ext-_81a-0123456789abcdef.ico"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IconFileNameFor(c.ext, kTag, c.attempt), c.name) << c.ext;
    EXPECT_TRUE(IsIconFileName(c.name)) << c.name;
  }
}

TEST(IconFileName, DifferentExtensionsOrContentsNeverShare) {
  // Extensions that escaping could confuse, and long ones that share their
  // beginning.
  const std::string long_a(200, 'a');
  // 'a_20b' and 'a b' stay apart because the first one's '_' becomes _5f; the long ones differ
  // only in their 201st byte yet must still get distinct names.
  const std::string cases[] = {"a_20b", "a b", "a_", "_", "a", "_61", long_a, long_a + "b", long_a + "c",
                               std::string(40, '\xB0') + "x", std::string(40, '\xB0') + "y", "\x81\x41", "\x81\x61"};
  std::set<std::string> names;
  for (const std::string& ext : cases) {
    for (const std::string& tag : {kTag, std::string("fedcba9876543210")}) {
      for (int attempt : {0, 1}) {
        const std::string name = IconFileNameFor(ext, tag, attempt);
        EXPECT_TRUE(names.insert(name).second) << "shared name " << name;
        EXPECT_TRUE(IsIconFileName(name)) << name;
        // 4 for 'ext-', the capped encoding, a dash, the tag, 3 more characters and 4 for '.ico'.
        EXPECT_LE(name.size(), 4 + kMaxEncodedLength + 1 + kContentTagLength + 3 + 4) << name;
      }
    }
  }
}

TEST(IconFileName, OtherNamesAreNotOurs) {
  // Refused among others: '-0', a suffix attempt 0 does not produce; a 4-digit attempt; a cut
  // escape '_2'; raw upper case or space; any backslash.
  const char* names[] = {"", "ext-.ico", "txt.ico", "ext-txt.ico", "ext-txt-0123456789abcdef.png",
                         "ext-txt-0123456789abcdef.ico.part", "ext-txt-0123456789abcde.ico",
                         "ext-txt-0123456789abcdeg.ico", "ext-txt-0123456789abcdef-.ico",
                         "ext-txt-0123456789abcdef-0.ico", "ext-txt-0123456789abcdef-1000.ico",
                         "ext-txt-0123456789abcdef-1-2.ico", "ext-a_2-0123456789abcdef.ico",
                         "ext-A B-0123456789abcdef.ico", "..\\ext-txt-0123456789abcdef.ico",
                         "ext-txt\\..\\x-0123456789abcdef.ico", "ext--0123456789abcdef.ico"};
  for (const char* name : names) EXPECT_FALSE(IsIconFileName(name)) << name;
  EXPECT_TRUE(IsIconFileName("EXT-TXT-0123456789ABCDEF.ICO"));  // as a file system may hand it back
  // A 300-byte extension still yields a recognised name.
  EXPECT_TRUE(IsIconFileName(IconFileNameFor(std::string(300, 'q'), kTag)));
}

// ---- The record of made files ----------------------------------------------

std::string Utf16(const std::string& ascii) {
  // A zero byte after each char gives UTF-16LE units for ASCII input only.
  std::string bytes;
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

const std::string kHash(64, 'a');

TEST(MadeIconRecord, EntriesGoAndComeBack) {
  const std::vector<MadeIconEntry> entries = {{IconFileNameFor("txt", kTag), kHash},
                                              {IconFileNameFor("txt", kTag, 2), std::string(64, '0')}};
  // Each 'name|hash' string ends with a 2-byte NUL, and one more closes the list, hence 4 zero
  // bytes at the end.
  const StoredValue value = MadeIconsValue(entries);
  EXPECT_EQ(value.type, kRegMultiSz);
  EXPECT_EQ(value.bytes, Utf16(entries[0].name + "|" + kHash) + std::string(2, '\0') +
                             Utf16(entries[1].name + "|" + std::string(64, '0')) + std::string(4, '\0'));
  std::vector<MadeIconEntry> back;
  ASSERT_TRUE(ParseMadeIcons(value, &back));
  EXPECT_EQ(back, entries);
  // Parsing replaces what back held: the two earlier entries are gone.
  ASSERT_TRUE(ParseMadeIcons(MadeIconsValue({}), &back));
  EXPECT_TRUE(back.empty());
}

TEST(MadeIconRecord, AnythingElseIsNotTrusted) {
  const std::string name = IconFileNameFor("txt", kTag);
  const std::string good = Utf16(name + "|" + kHash) + std::string(4, '\0');
  const struct {
    const char* what;
    StoredValue value;
  } cases[] = {
      {"absent", StoredValue{}},
      {"REG_SZ", StoredValue{true, kRegSz, good}},
      {"odd length", StoredValue{true, kRegMultiSz, good + "x"}},
      {"a path", StoredValue{true, kRegMultiSz, Utf16("C:\\Windows\\" + name + "|" + kHash) + std::string(4, '\0')}},
      {"a name of another form", StoredValue{true, kRegMultiSz, Utf16("notes.ico|" + kHash) + std::string(4, '\0')}},
      {"no hash", StoredValue{true, kRegMultiSz, Utf16(name) + std::string(4, '\0')}},
      {"short hash", StoredValue{true, kRegMultiSz, Utf16(name + "|abc") + std::string(4, '\0')}},
      {"upper-case hash", StoredValue{true, kRegMultiSz, Utf16(name + "|" + std::string(64, 'A')) + std::string(4, '\0')}},
      {"not ASCII", StoredValue{true, kRegMultiSz, Utf16(name + "|") + "\xB1\x03" + std::string(4, '\0')}},
      {"no end", StoredValue{true, kRegMultiSz, Utf16(name + "|" + kHash)}},
  };
  // entries starts non-empty, so each refusal must also clear it.
  for (const auto& c : cases) {
    std::vector<MadeIconEntry> entries = {{name, kHash}};
    EXPECT_FALSE(ParseMadeIcons(c.value, &entries)) << c.what;
    EXPECT_TRUE(entries.empty()) << c.what;
  }
}

// Substring match with letter case ignored: a '-1' before '.ico' means the text does not contain
// this name.
TEST(MadeIconRecord, ATextNamesAFileAnywhereInItLetterCaseAside) {
  const std::string name = "ext-txt-0123456789abcdef.ico";
  EXPECT_TRUE(TextNamesFile(L"C:\\ProgramData\\TarnovaV1.0\\icons\\ext-txt-0123456789abcdef.ico", name));
  EXPECT_TRUE(TextNamesFile(L"\"C:\\x\\EXT-TXT-0123456789ABCDEF.ICO\",0", name));
  EXPECT_TRUE(TextNamesFile(L"%ProgramData%\\TarnovaV1.0\\icons\\ext-txt-0123456789abcdef.ico", name));
  EXPECT_FALSE(TextNamesFile(L"C:\\x\\ext-txt-0123456789abcdef-1.ico", name));
  EXPECT_FALSE(TextNamesFile(L"C:\\x\\ext-txt.ico", name));
  EXPECT_FALSE(TextNamesFile(L"", name));
}

}  // namespace
