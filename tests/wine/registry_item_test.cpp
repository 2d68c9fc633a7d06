// Writing and deleting single items on the real (Wine) registry, read back
// with the registry API.
#include <windows.h>

#include <gtest/gtest.h>

#include "association/registry_item.h"
#include "support/registry_fixture.h"

namespace {

class RegistryItemTest : public RegistryTest {};

TEST_F(RegistryItemTest, WriteThenReadBack) {
  struct Case {
    const char* what;
    std::string key, name;  // under "." ext or ext "file"; the item is key "\" name
    std::string text;
  } cases[] = {
      {"creates the key; the text with its NUL", ".EXT", "", "EXTfile"},
      {"creates missing parent keys", "EXTfile\\shell\\open\\command", "", "x.exe"},
      {"the empty text is one NUL", "EXTfile\\DefaultIcon", "", ""},
      {"a named value under a key", ".EXT", "PerceivedType", "text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ext = FreshExtension();
    std::string key = c.key;
    key.replace(key.find("EXT"), 3, ext);
    std::string text = c.text;
    if (text.find("EXT") != std::string::npos) text.replace(text.find("EXT"), 3, ext);
    ASSERT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key));
    EXPECT_TRUE(WriteRegistryItem(kClassesRoot, key + "\\" + c.name, text));
    RegistryValue v = ReadValue(HKEY_CLASSES_ROOT, key, c.name);
    ASSERT_TRUE(v.valueExists);
    EXPECT_EQ(v.type, DWORD(REG_SZ));
    EXPECT_EQ(v.bytes.size(), text.size() + 1) << "the text and its NUL";
    EXPECT_EQ(v.AsText(), text);
    if (!c.name.empty()) EXPECT_FALSE(ReadValue(HKEY_CLASSES_ROOT, key).valueExists) << "no default value";
  }
}

TEST_F(RegistryItemTest, WriteOverwritesAnExistingValueAndKeepsSiblings) {
  std::string ext = FreshExtension();
  SetText(HKEY_CLASSES_ROOT, "." + ext, "", "old");
  SetText(HKEY_CLASSES_ROOT, "." + ext, "Content Type", "text/plain");
  EXPECT_TRUE(WriteRegistryItem(kClassesRoot, "." + ext + "\\", "new"));
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext).AsText(), "new");
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext, "Content Type").AsText(), "text/plain");
}

TEST_F(RegistryItemTest, RootNumbersOutsideTheTableUseCurrentUser) {
  const std::string key = "Software\\TarnovaTest" + std::to_string(GetCurrentProcessId());
  Cleanup(HKEY_CURRENT_USER, key);
  struct Case { RegistryRoot root; const char* name; } cases[] = {{0, "zero"}, {6, "six"}, {-1, "minus"}, {3, "three"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(WriteRegistryItem(c.root, key + "\\" + c.name, c.name)) << c.root;
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, key, c.name).AsText(), c.name) << c.root;
  }
}

// The numbers of the table name the registry's roots: what is written
// through each number is found under that root by the registry itself (a
// number mapped to another root writes elsewhere, and the read finds nothing).
TEST_F(RegistryItemTest, RootNumbersWriteUnderTheirRoots) {
  const std::string name = "TarnovaRoot" + std::to_string(GetCurrentProcessId());
  struct Case { RegistryRoot root; HKEY key; std::string path; } cases[] = {
      {1, HKEY_CLASSES_ROOT, name},
      {2, HKEY_CURRENT_CONFIG, "Software\\" + name},
      {4, HKEY_LOCAL_MACHINE, "Software\\" + name},
      {5, HKEY_USERS, ".DEFAULT\\Software\\" + name},
  };
  for (const Case& c : cases) {
    Cleanup(c.key, c.path);
    const std::string text = "through root " + std::to_string(c.root);
    EXPECT_TRUE(WriteRegistryItem(c.root, c.path + "\\value", text)) << c.root;
    EXPECT_EQ(ReadValue(c.key, c.path, "value").AsText(), text) << c.root;
  }
}

TEST_F(RegistryItemTest, WriteThatTheRegistryRefusesGivesFalse) {
  // A key name longer than the registry's 255-character limit cannot be
  // opened or created.
  std::string longName(300, 'q');
  Cleanup(HKEY_CLASSES_ROOT, "." + longName);
  EXPECT_FALSE(WriteRegistryItem(kClassesRoot, "." + longName + "\\", "x"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "." + longName));
}

// Stored values move through the wide calls byte for byte, whatever their
// type and length.
TEST_F(RegistryItemTest, StoredValuesRoundTripByteForByte) {
  std::string ext = FreshExtension();
  const std::string item = ext + "file\\shell\\open\\command\\";
  const StoredValue cases[] = {
      {true, REG_EXPAND_SZ, WideSz(L"\"C:\\J\u00FCrgen\\\uD55C\\app.exe\" \"%1\"")},
      {true, REG_SZ, std::string("a\0b\0c", 5)},  // odd length
      {true, REG_NONE, ""},
      {true, REG_BINARY, std::string("\0\1\2", 3)},
  };
  for (const StoredValue& value : cases) {
    ASSERT_EQ(WriteStoredValue(HKEY_CLASSES_ROOT, item, value), ERROR_SUCCESS);
    RegistryValue wide = ReadWide(HKEY_CLASSES_ROOT, Wide(ext + "file\\shell\\open\\command"));
    EXPECT_EQ(wide.type, value.type);
    EXPECT_EQ(std::string(wide.bytes.begin(), wide.bytes.end()), value.bytes);
    StoredValue read;
    ASSERT_EQ(ReadStoredValue(HKEY_CLASSES_ROOT, item, &read), ERROR_SUCCESS);
    EXPECT_EQ(read, value);
  }
  StoredValue missing{true, REG_SZ, "x"};
  EXPECT_EQ(ReadStoredValue(HKEY_CLASSES_ROOT, "." + ext + "\\", &missing), ERROR_SUCCESS);
  EXPECT_FALSE(missing.exists) << "a missing key reads as no value, not as a failure";
}

TEST_F(RegistryItemTest, DeleteRegistryValueKeepsTheKey) {
  std::string ext = FreshExtension();
  SetText(HKEY_CLASSES_ROOT, "." + ext, "", ext + "file");
  EXPECT_EQ(DeleteRegistryValue(HKEY_CLASSES_ROOT, "." + ext + "\\"), ERROR_SUCCESS);
  RegistryValue v = ReadValue(HKEY_CLASSES_ROOT, "." + ext);
  EXPECT_TRUE(v.keyExists);
  EXPECT_FALSE(v.valueExists);
  // Gone already, or no key at all: the value is gone, which is what was asked.
  EXPECT_EQ(DeleteRegistryValue(HKEY_CLASSES_ROOT, "." + ext + "\\"), ERROR_SUCCESS);
  EXPECT_EQ(DeleteRegistryValue(HKEY_CLASSES_ROOT, ext + "file\\nothing\\"), ERROR_SUCCESS);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file"));
}

TEST_F(RegistryItemTest, OnlyKeysThatAddCreatedAndHoldNothingElseGo) {
  struct Case {
    const char* what;
    bool created;       // made by CreateMarkedKey, else by another program
    const char* value;  // a value of another program's in it, or null
    bool subkey;
    KeyRule rule;
    bool deleted;
  } cases[] = {
      {"marked, nothing else", true, nullptr, false, KeyRule::kMarkedOnly, true},
      {"marked, with a value of others", true, "Other", false, KeyRule::kMarkedOnly, false},
      {"marked, with a subkey", true, nullptr, true, KeyRule::kMarkedOnly, false},
      {"empty, another program's", false, nullptr, false, KeyRule::kMarkedOnly, false},
      {"empty, undoing a create", false, nullptr, false, KeyRule::kMarkedOrEmpty, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ext = FreshExtension();
    std::string key = ext + "file\\shell";
    bool created = false;
    if (c.created) {
      ASSERT_EQ(CreateMarkedKey(HKEY_CLASSES_ROOT, key, &created), ERROR_SUCCESS);
      EXPECT_TRUE(created);
      ASSERT_EQ(CreateMarkedKey(HKEY_CLASSES_ROOT, key, &created), ERROR_SUCCESS);
      EXPECT_FALSE(created) << "opened, not created, the second time";
    } else {
      HKEY k = nullptr;
      RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
      RegCloseKey(k);
    }
    if (c.value) SetText(HKEY_CLASSES_ROOT, key, c.value, "theirs");
    if (c.subkey) SetText(HKEY_CLASSES_ROOT, key + "\\open", "", "theirs");
    bool deleted = false;
    EXPECT_EQ(DeleteMarkedKey(HKEY_CLASSES_ROOT, key, c.rule, true, &deleted), ERROR_SUCCESS);
    EXPECT_EQ(deleted, c.deleted);
    EXPECT_EQ(KeyExists(HKEY_CLASSES_ROOT, key), !c.deleted);
    // A key that stays keeps what it holds, and loses the marker.
    if (!c.deleted) EXPECT_FALSE(ReadValue(HKEY_CLASSES_ROOT, key, kCreatedKeyValueName).valueExists);
    if (c.value) EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, key, c.value).AsText(), "theirs");
  }
  // Never the root itself, nor a key that is not there.
  bool deleted = true;
  EXPECT_EQ(DeleteMarkedKey(HKEY_CLASSES_ROOT, "", KeyRule::kMarkedOrEmpty, true, &deleted), ERROR_SUCCESS);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(DeleteMarkedKey(HKEY_CLASSES_ROOT, FreshExtension() + "file", KeyRule::kMarkedOrEmpty, true, &deleted),
            ERROR_SUCCESS);
  EXPECT_FALSE(deleted);
}

TEST_F(RegistryItemTest, DoubleByteNamesRoundTrip) {
  // 文件 in GBK; 0x95 0x5C is a character whose second byte is a backslash.
  std::string ext = FreshExtension();
  std::string key = "." + ext + "\xCE\xC4\xBC\xFE\x95\x5C";
  Cleanup(HKEY_CLASSES_ROOT, key);
  EXPECT_TRUE(WriteRegistryItem(kClassesRoot, key + "\\", "\xCE\xC4"));
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, key).AsText(), "\xCE\xC4");
  std::string read;
  EXPECT_TRUE(ReadRegistryItem(kClassesRoot, key + "\\", &read));
  EXPECT_EQ(read, "\xCE\xC4");
}

TEST_F(RegistryItemTest, ReadMissingOrNonTextGivesFalse) {
  std::string ext = FreshExtension();
  std::string read = "untouched";
  EXPECT_FALSE(ReadRegistryItem(kClassesRoot, "." + ext + "\\", &read));
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, ("." + ext).c_str(), &k), ERROR_SUCCESS);
  DWORD number = 7;
  RegSetValueExA(k, "", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), sizeof number);
  RegCloseKey(k);
  EXPECT_FALSE(ReadRegistryItem(kClassesRoot, "." + ext + "\\", &read));
  EXPECT_EQ(read, "untouched");
}

}  // namespace
