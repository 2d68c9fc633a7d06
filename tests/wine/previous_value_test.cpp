// Add over an association that was there before, then Remove: what was there
// comes back byte for byte, read with RegQueryValueExA and exported by Wine's
// own reg.exe as an independent reader.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "association/association.h"
#include "association/messages.h"
#include "association/previous_value.h"
#include "support/registry_fixture.h"

namespace {

void SetValue(const std::string& key, const std::string& name, DWORD type, const std::string& bytes) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(k, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()));
  RegCloseKey(k);
}

std::string Sz(const std::string& text) { return text + '\0'; }

class PreviousValueTest : public RegistryTest {
 protected:
  // An extension and its type as another program left them: the extension
  // names the very type Add writes, with values of its own on both keys;
  // icon and command are REG_EXPAND_SZ, as the system's are.
  std::string ExistingAssociation() {
    std::string ext = FreshExtension();
    std::string type = ext + "file";
    SetValue("." + ext, "", REG_SZ, Sz(type));
    SetValue("." + ext, "Content Type", REG_SZ, Sz("text/plain"));
    SetValue("." + ext, "PerceivedType", REG_SZ, Sz("text"));
    SetValue(type, "", REG_SZ, Sz("Text Document"));
    SetValue(type, "EditFlags", REG_DWORD, std::string("\0\0\1\0", 4));
    SetValue(type + "\\DefaultIcon", "", REG_EXPAND_SZ, Sz("%SystemRoot%\\system32\\imageres.dll,-102"));
    SetValue(type + "\\shell\\open\\command", "", REG_EXPAND_SZ, Sz("%SystemRoot%\\system32\\NOTEPAD.EXE %1"));
    SetValue(type + "\\shell\\print\\command", "", REG_SZ, Sz("print.exe \"%1\""));
    return ext;
  }

  // Both keys as Wine's reg.exe exports them (empty for a missing key).
  std::string Export(const std::string& ext) {
    return ExportKey("." + ext) + "\n" + ExportKey(ext + "file");
  }

  std::string ExportKey(const std::string& key) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string file = std::string(temp) + "tarnova-export.reg";
    DeleteFileA(file.c_str());
    CommandOutput("reg export \"HKEY_CLASSES_ROOT\\" + key + "\" \"" + file + "\" /y");
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileA(file.c_str());
    return bytes;
  }
};

TEST_F(PreviousValueTest, RemoveAfterAddGivesBackTheAssociationThatWasThere) {
  std::string ext = ExistingAssociation();
  std::string before = Export(ext);
  ASSERT_FALSE(before.empty());

  EXPECT_STREQ(ApplyAddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"), messages::kAddSucceeded);
  std::string type = ext + "file";
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command").AsText(), "C:\\Tools\\view.exe  \"%1\"");
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, type + "\\DefaultIcon").AsText(), "C:\\Icons\\t.ico");
  // What Add replaced waits beside it, with its own type.
  RegistryValue kept = ReadValue(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command", kPreviousValueName);
  EXPECT_EQ(kept.type, DWORD(REG_EXPAND_SZ));
  EXPECT_EQ(kept.AsText(), "%SystemRoot%\\system32\\NOTEPAD.EXE %1");

  EXPECT_STREQ(ApplyRemoveAssociation(ext), messages::kRemoveSucceeded);
  RegistryValue command = ReadValue(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command");
  EXPECT_EQ(command.type, DWORD(REG_EXPAND_SZ));
  EXPECT_EQ(command.AsText(), "%SystemRoot%\\system32\\NOTEPAD.EXE %1");
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext).AsText(), type);
  EXPECT_FALSE(ReadValue(HKEY_CLASSES_ROOT, "." + ext, kPreviousValueName).valueExists);
  EXPECT_EQ(Export(ext), before);
}

TEST_F(PreviousValueTest, AddTwiceKeepsWhatWasThereBeforeTheFirst) {
  std::string ext = ExistingAssociation();
  std::string before = Export(ext);
  ApplyAddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico");
  ApplyAddAssociation(ext, "C:\\Tools\\other.exe", "C:\\Icons\\u.ico");
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, ext + "file\\shell\\open\\command").AsText(), "C:\\Tools\\other.exe  \"%1\"");
  EXPECT_STREQ(ApplyRemoveAssociation(ext), messages::kRemoveSucceeded);
  EXPECT_EQ(Export(ext), before);
}

TEST_F(PreviousValueTest, AnExtensionNamingAnotherTypeIsNamedAgain) {
  std::string ext = ExistingAssociation();
  SetValue("." + ext, "", REG_SZ, Sz("OtherApp.Document"));
  std::string before = Export(ext);
  ApplyAddAssociation(ext, "C:\\Tools\\view.exe", "");
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext).AsText(), ext + "file");
  EXPECT_STREQ(ApplyRemoveAssociation(ext), messages::kRemoveSucceeded);
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext).AsText(), "OtherApp.Document");
  EXPECT_EQ(Export(ext), before);
}

TEST_F(PreviousValueTest, RemoveWithoutAddChangesNothing) {
  std::string ext = ExistingAssociation();
  std::string before = Export(ext);
  EXPECT_STREQ(ApplyRemoveAssociation(ext), messages::kRemoveSucceeded);
  EXPECT_STREQ(ApplyRemoveAssociation(ext), messages::kRemoveSucceeded);
  EXPECT_EQ(Export(ext), before);
}

TEST_F(PreviousValueTest, KeysThatHoldValuesOfOthersStay) {
  // A fresh extension, but after Add another program puts values of its own
  // beside ours: Remove takes back what Add wrote and leaves the rest.
  std::string ext = FreshExtension();
  ApplyAddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico");
  SetValue("." + ext, "Content Type", REG_SZ, Sz("text/plain"));
  SetValue(ext + "file\\shell\\open\\command", "DelegateExecute", REG_SZ, Sz("{0}"));
  EXPECT_STREQ(ApplyRemoveAssociation(ext), messages::kRemoveSucceeded);
  RegistryValue extension = ReadValue(HKEY_CLASSES_ROOT, "." + ext);
  EXPECT_TRUE(extension.keyExists);
  EXPECT_FALSE(extension.valueExists);
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext, "Content Type").AsText(), "text/plain");
  EXPECT_FALSE(ReadValue(HKEY_CLASSES_ROOT, ext + "file\\shell\\open\\command").valueExists);
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, ext + "file\\shell\\open\\command", "DelegateExecute").AsText(), "{0}");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file\\DefaultIcon"));
}

}  // namespace
